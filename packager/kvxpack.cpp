// kvxpack: the vendor's packaging tool.
//   kvxpack build DEFINITION --payload DIR --out DIR [--engine SETUP_EXE]
//                [--single-file [--stub STUB_EXE]]
//                [--sign PFX [--sign-pass-file FILE] [--sign-time UNIX_TIME]]
//   kvxpack lint DEFINITION [--payload DIR]
//   kvxpack encode PLAIN CONTAINER
//   kvxpack decode CONTAINER PLAIN
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/text.h"
#include "definition/definition_container.h"
#include "packager/build_distribution.h"
#include "packager/lint.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Arguments arrive as UTF-8 (on Windows the entry point converts them), while
// a path made from a plain char string reads it in the ANSI code page there.
std::filesystem::path Utf8Path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool ReadBytes(const std::string& path, Bytes& bytes) {
  std::ifstream in(Utf8Path(path), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(Utf8Path(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

int Usage() {
  std::fputs(
      "usage: kvxpack build DEFINITION --payload DIR --out DIR [--engine SETUP_EXE]\n"
      "                     [--single-file [--stub STUB_EXE]]\n"
      "                     [--sign PFX [--sign-pass-file FILE] [--sign-time UNIX_TIME]]\n"
      "       kvxpack lint DEFINITION [--payload DIR]\n"
      "       kvxpack encode PLAIN CONTAINER\n"
      "       kvxpack decode CONTAINER PLAIN\n",
      stderr);
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "kvxpack: %s\n", message.c_str());
  return 1;
}

// The engine beside kvxpack (an installed tool kit), else the one the build made.
std::filesystem::path DefaultEngine(const char* program) {
  const auto beside = Utf8Path(program).parent_path() / "Setup.exe";
  std::error_code error;
  if (std::filesystem::exists(beside, error)) return beside;
#ifdef KVX_DEFAULT_ENGINE
  return KVX_DEFAULT_ENGINE;
#else
  return beside;
#endif
}

// Prints the findings; the exit status is the report's (0 clean, 1 warnings, 2 errors).
int PrintLint(const std::string& definition, const std::filesystem::path& payload) {
  Bytes bytes;
  if (!ReadBytes(definition, bytes)) return Fail("cannot read " + definition);
  const auto report = kvx::packager::LintDefinition(bytes, payload);
  for (const auto& finding : report.findings)
    std::fprintf(stderr, "%s\n", kvx::packager::FormatFinding(definition, finding).c_str());
  return report.ExitStatus();
}

int Lint(int argc, char** argv) {
  if (argc == 3) return PrintLint(argv[2], {});
  if (argc == 5 && std::string(argv[3]) == "--payload") return PrintLint(argv[2], argv[4]);
  return Usage();
}

int Build(int argc, char** argv) {
  if (argc < 3) return Usage();
  kvx::packager::BuildRequest request;
  request.definition = Utf8Path(argv[2]);
  request.engine = DefaultEngine(argv[0]);
  for (int i = 3; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--single-file") {
      request.single_file = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    if (option == "--payload") request.payload = Utf8Path(argv[++i]);
    else if (option == "--out") request.out = Utf8Path(argv[++i]);
    else if (option == "--engine") request.engine = Utf8Path(argv[++i]);
    else if (option == "--stub") request.stub = Utf8Path(argv[++i]);
    else if (option == "--sign") request.signing.pfx = Utf8Path(argv[++i]);
    else if (option == "--sign-pass-file") request.signing.password_file = Utf8Path(argv[++i]);
    else if (option == "--sign-time") request.signing.time = std::atoll(argv[++i]);
    else return Usage();
  }
  if (request.payload.empty() || request.out.empty()) return Usage();
  // The stub comes with the engine.
  if (request.stub.empty()) request.stub = request.engine.parent_path() / "KVXStub.exe";
  // A definition the engine would refuse never becomes a distribution.
  const std::string definition = request.definition.string();
  if (PrintLint(definition, request.payload) == 2) {
    std::fprintf(stderr, "kvxpack: %s has errors; nothing was built\n", definition.c_str());
    return 2;
  }
  try {
    for (const std::string& note : kvx::packager::BuildDistribution(request))
      std::fprintf(stderr, "kvxpack: %s\n", note.c_str());
  } catch (const kvx::packager::BuildError& e) {
    return Fail(e.what());
  }
  return 0;
}

int Run(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "build") return Build(argc, argv);
  if (argc >= 2 && std::string(argv[1]) == "lint") return Lint(argc, argv);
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

}  // namespace

#ifdef _WIN32
// Windows gives the arguments as UTF-16, whatever the ANSI code page cannot hold.
int wmain(int argc, wchar_t** wide) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i)
    arguments.push_back(kvx::text::ToUtf8(std::u16string(wide[i], wide[i] + std::wcslen(wide[i]))));
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return Run(argc, argv.data());
}
#else
int main(int argc, char** argv) { return Run(argc, argv); }
#endif
