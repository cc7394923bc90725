// kvxpack build: a distribution folder from a definition and a payload
// folder: the engine carrying the definition, and the payload beside it.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "packager/code_signing.h"

namespace kvx::packager {

class BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BuildRequest {
  std::filesystem::path definition, payload, out, engine;
  // One self-extracting Setup.exe in out: the stub program with the whole
  // distribution in its archive.
  bool single_file = false;
  std::filesystem::path stub;
  // Signs the engine copy and, for a single file, the file itself.
  SigningRequest signing;
};

// Writes the distribution into request.out, which must be absent or empty;
// on failure it is left empty. Returns notes for the vendor (files left out and why). Throws BuildError.
std::vector<std::string> BuildDistribution(const BuildRequest& request);

}  // namespace kvx::packager
