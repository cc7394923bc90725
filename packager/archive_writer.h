// Writing a single-file installer's archive (the format in archive_format.h).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvx::packager {

class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ArchiveFile {
  std::string path;  // relative, '/' between folders, UTF-8
  std::vector<uint8_t> data;
};

// The archive of files, in the order given. Throws ArchiveError for a path the
// extraction would refuse, so a vendor learns it when building, not when a
// user runs the installer.
std::vector<uint8_t> WriteArchive(const std::vector<ArchiveFile>& files);

}  // namespace kvx::packager
