// A vendor's copy of the engine: the engine program with the definition as
// its resource 17 and the product's name and version in its version resource.
#pragma once

#include <string>

#include "packager/pe_file.h"

namespace kvx::packager {

struct ProductIdentity {
  std::u16string name, version;
};

// The NAME: and VERSION: of the definition's <PROGRAMINFO> section, read from
// the definition's bytes (plain or in its container, any of its encodings).
ProductIdentity ReadProductIdentity(const Bytes& definition);

// The engine with the definition (wrapped in its container, as the engine
// reads resource 17) and the version strings of the product. The engine's
// file version stays; every other resource stays as it was.
Bytes CarryDefinition(const Bytes& engine, const Bytes& definition, const ProductIdentity& product);

// A program of the project (the single-file stub) with the product's name and
// version in its version resource, like the engine copy it carries.
Bytes StampProduct(const Bytes& program, const ProductIdentity& product);

}  // namespace kvx::packager
