// kvxpack: puts a plain setup definition into the engine's container, or takes
// it out again, for the builder's packaging step and for tests.
//   kvxpack encode PLAIN CONTAINER
//   kvxpack decode CONTAINER PLAIN
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "definition/definition_container.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool ReadBytes(const std::string& path, Bytes& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

int Usage() {
  std::fputs("usage: kvxpack encode PLAIN CONTAINER\n       kvxpack decode CONTAINER PLAIN\n",
             stderr);
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "kvxpack: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  const std::string mode = argv[1];
  if (mode != "encode" && mode != "decode") return Usage();
  Bytes input;
  if (!ReadBytes(argv[2], input)) return Fail(std::string("cannot read ") + argv[2]);
  Bytes output;
  if (mode == "encode") {
    output = kvx::definition::EncodeDefinitionContainer(input);
  } else {
    // Decoding a plain file would silently copy it; a packaging script wants to know.
    if (!kvx::definition::HasContainerHeader(input)) {
      return Fail(std::string(argv[2]) + " is not a definition container");
    }
    output = kvx::definition::DecByteArrayBinary(input);
  }
  if (!WriteBytes(argv[3], output)) return Fail(std::string("cannot write ") + argv[3]);
  return 0;
}
