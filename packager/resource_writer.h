// Replaces a program file's resources: the resource section is rebuilt and,
// when only the relocations follow it, rewritten in place (the relocations
// move behind it); otherwise a new section is added at the end. Sizes, the
// image size, the data directories and the checksum are fixed up. A file's
// Authenticode signature no longer matches once anything changes, so it is
// removed; the file is signed again afterwards if wanted.
#pragma once

#include <vector>

#include "packager/resource_tree.h"

namespace kvx::packager {

// The file with exactly these resources. Throws PeError for a file it cannot
// change safely.
Bytes WriteResources(const Bytes& file, const std::vector<Resource>& resources);

}  // namespace kvx::packager
