/*
 * Builds a distribution folder. It reads the definition and engine, embeds the definition in the
 * engine and lists the payload before touching the out folder. LayOut writes Setup.exe and signs
 * it if asked. It then either copies the payload beside it, or appends an archive of the signed
 * engine and the payload to the stamped stub and signs that result. Any failure after PrepareOut
 * removes the out folder and everything in it.
 */
#include "packager/build_distribution.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "packager/archive_format.h"
#include "packager/archive_writer.h"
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
  // Checking after close also catches errors that appear only when buffered data is flushed.
  if (!out) throw BuildError("cannot write " + path.string());
}

// Files the engine would read in place of what it carries, or that the
// distribution's own engine replaces: never copied from the payload.
bool LeftOut(const fs::path& relative) {
  // Only top-level names are left out, so a "setup.exe" inside a subfolder is copied. Matching
  // ignores ASCII case.
  if (relative.has_parent_path()) return false;
  std::string name = relative.filename().string();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name == "kvxset.dat" || name == "bp-kvxsetflag.dat" || name == "setup.exe";
}

// Because a non-empty folder is refused, the remove_all cleanup removes only what this build
// wrote, plus the folder itself.
void PrepareOut(const fs::path& out) {
  std::error_code error;
  if (fs::exists(out, error) && !fs::is_empty(out, error))
    throw BuildError(out.string() + " is not empty; give a new or empty folder");
  fs::create_directories(out, error);
  if (error) throw BuildError("cannot create " + out.string() + ": " + error.message());
}

// The payload's files in path order (the same on every file system, so the
// same inputs give the same archive), and the notes on what was left out.
struct PayloadFiles {
  std::vector<fs::path> files;  // relative to the payload folder
  std::vector<std::string> notes;
};

PayloadFiles ListPayload(const fs::path& payload) {
  PayloadFiles listed;
  std::error_code error;
  if (!fs::is_directory(payload, error)) throw BuildError(payload.string() + " is not a folder");
  // An iteration error ends the loop and is reported after it.
  for (auto it = fs::recursive_directory_iterator(payload, error); !error && it != fs::end(it);
       it.increment(error)) {
    // Lexically: fs::relative would follow a link and name its target.
    const fs::path relative = it->path().lexically_relative(payload);
    if (it->is_symlink()) {
      listed.notes.push_back("left out " + relative.string() + ": a link, not a file");
      // For a link to a folder, recursion is turned off so nothing behind the link is listed.
      if (it->is_directory()) it.disable_recursion_pending();
    } else if (LeftOut(relative)) {
      listed.notes.push_back("left out " + relative.string() +
                             ": the distribution's own engine and definition replace it");
    } else if (it->is_regular_file()) {
      // The generic form puts '/' between folders, as archive paths require. The check runs for
      // both layouts, so both accept the same names.
      const auto name = relative.generic_u8string();
      if (!IsSafeArchivePath(std::string(name.begin(), name.end())))
        throw BuildError("\"" + relative.string() + "\" cannot be a file name on Windows");
      listed.files.push_back(relative);
    }
  }
  if (error) throw BuildError("cannot read " + payload.string() + ": " + error.message());
  std::sort(listed.files.begin(), listed.files.end());
  return listed;
}

void CopyPayload(const fs::path& payload, const std::vector<fs::path>& files, const fs::path& out) {
  for (const fs::path& relative : files) {
    std::error_code error;
    fs::create_directories((out / relative).parent_path(), error);
    // copy_options::none fails if the target exists, which PrepareOut's empty folder rules out.
    if (!error) fs::copy_file(payload / relative, out / relative, fs::copy_options::none, error);
    if (error) throw BuildError("cannot copy " + (payload / relative).string() + ": " + error.message());
  }
}

Bytes SingleFile(const BuildRequest& request, const Bytes& engine, const std::vector<fs::path>& files,
                 const ProductIdentity& product) {
  // The engine is the first entry, "Setup.exe". LeftOut keeps a top-level payload file of that
  // name out, so no path appears twice.
  std::vector<ArchiveFile> archived = {{"Setup.exe", engine}};
  for (const fs::path& relative : files) {
    const auto name = relative.generic_u8string();
    archived.push_back({std::string(name.begin(), name.end()), ReadFile(request.payload / relative)});
  }
  try {
    // A PeError from stamping the stub gets the stub's path as a prefix, while an ArchiveError
    // keeps its own message.
    Bytes single = StampProduct(ReadFile(request.stub), product);
    const Bytes archive = WriteArchive(archived);
    single.insert(single.end(), archive.begin(), archive.end());
    return single;
  } catch (const ArchiveError& e) {
    throw BuildError(e.what());
  } catch (const PeError& e) {
    throw BuildError(request.stub.string() + ": " + e.what());
  }
}

void LayOut(const BuildRequest& request, const Bytes& carrying, const std::vector<fs::path>& files,
            const ProductIdentity& product) {
  const fs::path setup = request.out / "Setup.exe";
  const bool signing = !request.signing.pfx.empty();
  // Signing happens before archiving, so a single-file build carries the signed engine and the
  // outer file is signed separately.
  WriteFile(setup, carrying);
  if (signing) SignProgram(setup, request.signing);
  if (!request.single_file) {
    CopyPayload(request.payload, files, request.out);
    return;
  }
  // Reads back the engine just signed, then replaces Setup.exe with the stub plus its archive.
  WriteFile(setup, SingleFile(request, ReadFile(setup), files, product));
  if (signing) SignProgram(setup, request.signing);
}

}  // namespace

std::vector<std::string> BuildDistribution(const BuildRequest& request) {
  const Bytes definition = ReadFile(request.definition);
  const Bytes engine = ReadFile(request.engine);
  // The same identity goes into both the embedded engine and the stub stamp.
  const ProductIdentity product = ReadProductIdentity(definition);
  Bytes carrying;
  try {
    carrying = CarryDefinition(engine, definition, product);
  } catch (const PeError& e) {
    throw BuildError(request.engine.string() + ": " + e.what());
  }
  // Listing first means a bad payload fails before out is checked or created.
  const PayloadFiles payload = ListPayload(request.payload);
  PrepareOut(request.out);
  try {
    LayOut(request, carrying, payload.files, product);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(request.out, ignored);
    throw;
  }
  return payload.notes;
}

}  // namespace kvx::packager
