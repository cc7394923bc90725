// kvxpack build: a distribution folder from a definition and a payload
// folder: the engine carrying the definition, and the payload beside it.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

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
};

// Writes the distribution into request.out, which must be absent or empty.
// Returns notes for the vendor (files left out and why). Throws BuildError.
std::vector<std::string> BuildDistribution(const BuildRequest& request);

}  // namespace kvx::packager
