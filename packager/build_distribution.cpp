#include "packager/build_distribution.h"

#include <fstream>
#include <iterator>

#include "packager/engine_image.h"

namespace kvx::packager {
namespace fs = std::filesystem;
namespace {

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw BuildError("cannot read " + path.string());
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw BuildError("cannot read " + path.string());
  return bytes;
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw BuildError("cannot write " + path.string());
}

// Files the engine would read in place of what it carries, or that the
// distribution's own engine replaces: never copied from the payload.
bool LeftOut(const fs::path& relative) {
  if (relative.has_parent_path()) return false;
  std::string name = relative.filename().string();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name == "kvxset.dat" || name == "bp-kvxsetflag.dat" || name == "setup.exe";
}

void PrepareOut(const fs::path& out) {
  std::error_code error;
  if (fs::exists(out, error) && !fs::is_empty(out, error))
    throw BuildError(out.string() + " is not empty; give a new or empty folder");
  fs::create_directories(out, error);
  if (error) throw BuildError("cannot create " + out.string() + ": " + error.message());
}

std::vector<std::string> CopyPayload(const fs::path& payload, const fs::path& out) {
  std::vector<std::string> notes;
  std::error_code error;
  if (!fs::is_directory(payload, error)) throw BuildError(payload.string() + " is not a folder");
  for (auto it = fs::recursive_directory_iterator(payload, error); !error && it != fs::end(it);
       it.increment(error)) {
    const fs::path relative = fs::relative(it->path(), payload);
    if (it->is_symlink()) {
      notes.push_back("left out " + relative.string() + ": a link, not a file");
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (LeftOut(relative)) {
      notes.push_back("left out " + relative.string() + ": the distribution's own engine and definition replace it");
      continue;
    }
    const fs::path target = out / relative;
    if (it->is_directory()) {
      fs::create_directories(target, error);
    } else {
      fs::copy_file(it->path(), target, fs::copy_options::none, error);
    }
    if (error) throw BuildError("cannot copy " + it->path().string() + ": " + error.message());
  }
  if (error) throw BuildError("cannot read " + payload.string() + ": " + error.message());
  return notes;
}

}  // namespace

std::vector<std::string> BuildDistribution(const BuildRequest& request) {
  const Bytes definition = ReadFile(request.definition);
  const Bytes engine = ReadFile(request.engine);
  const ProductIdentity product = ReadProductIdentity(definition);
  Bytes carrying;
  try {
    carrying = CarryDefinition(engine, definition, product);
  } catch (const PeError& e) {
    throw BuildError(request.engine.string() + ": " + e.what());
  }
  PrepareOut(request.out);
  auto notes = CopyPayload(request.payload, request.out);
  WriteFile(request.out / "Setup.exe", carrying);
  return notes;
}

}  // namespace kvx::packager
