#include "core/run_temp_folder.h"

#include <cstring>

#include "core/engine_context.h"
#include "core/errors.h"
#include "fileio/file_layer_internal.h"

namespace kvx {
namespace {

using text::Text;
using text::TextView;
using platform::WinError;
using fileio::internal::FileOp;
namespace we = platform::win_error;
namespace fa = platform::file_attribute;

constexpr int kFolderTries = 16;
constexpr uint32_t kChunk = 64 * 1024;

Text RandomName(EngineContext& context) {
  uint8_t bytes[8];
  for (int i = 0; i < 8; i += 4) {
    const uint32_t value = context.platform.clock.Random();
    for (int j = 0; j < 4; ++j) bytes[i + j] = static_cast<uint8_t>(value >> (8 * j));
  }
  return kRunFolderPrefix + text::HexBytes(bytes, sizeof bytes);
}

Text FileNameOf(TextView path) {
  const size_t slash = path.rfind(u'\\');
  return Text(slash == TextView::npos ? path : path.substr(slash + 1));
}

const WrittenProgram* Recorded(const EngineContext& context, TextView path) {
  for (const WrittenProgram& program : context.run_temp.programs) {
    if (text::EqualsNoCase(program.path, path)) return &program;
  }
  return nullptr;
}

// True when the file at `path` is a plain file (not a link or junction put
// in its place) holding exactly `program`'s bytes.
bool HoldsWrittenBytes(platform::FileSystem& fs, TextView path, const WrittenProgram& program) {
  uint32_t attributes = 0;
  uint64_t size = 0;
  if (fs.GetAttributesEx(path, attributes, size) != 0) return false;
  if (attributes & (fa::kDirectory | fa::kReparsePoint)) return false;
  if (size != program.size) return false;
  platform::FileHandle handle = platform::kNoFile;
  if (fs.Open(path, platform::FileAccess::kRead, platform::FileCreation::kOpenExisting, true,
              handle) != 0) {
    return false;
  }
  const uint8_t* expected = program.bytes();
  std::vector<uint8_t> buffer(kChunk);
  size_t done = 0;
  bool same = true;
  // Read to the end: a file grown since its size was taken fails too.
  for (;;) {
    uint32_t read = 0;
    if (fs.Read(handle, buffer.data(), kChunk, read) != 0) {
      same = false;
      break;
    }
    if (read == 0) break;
    if (read > program.size - done ||
        std::memcmp(buffer.data(), expected + done, read) != 0) {
      same = false;
      break;
    }
    done += read;
  }
  fs.Close(handle);
  return same && done == program.size;
}

// The folder must still be the one made: a link or junction put in its
// place would lead the write elsewhere.
void RequirePlainFolder(platform::FileSystem& fs, const Text& folder) {
  uint32_t attributes = 0;
  const WinError error = fs.GetAttributes(folder, attributes);
  if (error != 0) throw fileio::internal::ErrorFor(FileOp::kOpenForBinaryOutput, error);
  if (!(attributes & fa::kDirectory) || (attributes & fa::kReparsePoint)) {
    throw fileio::internal::ErrorFor(FileOp::kOpenForBinaryOutput, we::kAccessDenied);
  }
}

}  // namespace

Text RunTempFolder(EngineContext& context) {
  RunTempState& state = context.run_temp;
  if (!state.folder.empty()) return state.folder;
  platform::FileSystem& fs = context.files.fs();
  Text base = context.folders.TempFolder;
  if (!base.empty() && base.back() == u'\\') base.pop_back();
  // An elevated run's programs must be out of reach of the user's own
  // processes, which may write to this temp folder. A token that cannot make
  // the administrators the owner is no elevated one: its programs run with
  // no more rights than the user's own processes have.
  bool for_administrators = true;
  WinError error = we::kAlreadyExists;
  for (int attempt = 0; attempt < kFolderTries && error == we::kAlreadyExists; ++attempt) {
    const Text folder = base + u"\\" + RandomName(context);
    error = for_administrators ? fs.CreateDirectoryForAdministrators(folder)
                               : fs.CreateDirectory(folder);
    if (error == we::kInvalidOwner && for_administrators) {
      for_administrators = false;
      error = fs.CreateDirectory(folder);
    }
    if (error == 0) {
      state.folder = folder;
      return folder;
    }
  }
  throw fileio::internal::ErrorFor(FileOp::kMkDir, error);
}

namespace {

// Writes the program's bytes and records it; `program.path` is filled here.
Text Place(EngineContext& context, TextView name, WrittenProgram program) {
  const Text folder = RunTempFolder(context);
  RequirePlainFolder(context.files.fs(), folder);
  const Text path = folder + u"\\" + Text(name);
  // A second attempt of the same run (after a refused folder) writes anew.
  if (Recorded(context, path) != nullptr) {
    ForgetRunProgram(context, path);
    context.files.fs().DeleteFile(path);
  }
  platform::FileSystem& fs = context.files.fs();
  platform::FileHandle handle = platform::kNoFile;
  if (WinError error = fs.Open(path, platform::FileAccess::kWrite,
                               platform::FileCreation::kCreateNew, true, handle)) {
    throw fileio::internal::ErrorFor(FileOp::kOpenForBinaryOutput, error);
  }
  const uint8_t* bytes = program.bytes();
  WinError error = 0;
  size_t done = 0;
  while (error == 0 && done < program.size) {
    const uint32_t chunk = static_cast<uint32_t>(std::min<size_t>(program.size - done, kChunk));
    uint32_t written = 0;
    error = fs.Write(handle, bytes + done, chunk, written);
    if (error == 0 && written != chunk) error = we::kDiskFull;
    done += written;
  }
  if (error == 0) error = fs.Flush(handle);
  const WinError closed = fs.Close(handle);
  if (error == 0) error = closed;
  if (error != 0) {
    fs.DeleteFile(path);
    throw FileError(fileio::internal::kPathFileAccessError, u"PlaceRunProgram",
                    u"Writing " + path + u" failed " + text::FromUInt(error));
  }
  program.path = path;
  context.run_temp.programs.push_back(std::move(program));
  return path;
}

}  // namespace

Text PlaceRunProgram(EngineContext& context, TextView name, const uint8_t* bytes, size_t count) {
  WrittenProgram program;
  program.resident = bytes;
  program.size = count;
  return Place(context, name, std::move(program));
}

Text PlaceRunProgram(EngineContext& context, TextView name, std::vector<uint8_t> bytes) {
  WrittenProgram program;
  program.size = bytes.size();
  program.kept = std::move(bytes);
  return Place(context, name, std::move(program));
}

Text PlaceRunProgramCopy(EngineContext& context, TextView name, TextView source) {
  auto& files = context.files;
  const int slot = files.FreeFileU();
  if (slot == 0) fileio::internal::RaiseNumber(fileio::internal::kBadFileNumber, u"PlaceRunProgramCopy");
  std::vector<uint8_t> bytes;
  files.OpenForBinaryInput(source, slot);
  try {
    bytes = files.GetBytesU(slot, 0);
  } catch (...) {
    files.CloseU(slot);
    throw;
  }
  files.CloseU(slot);
  return PlaceRunProgram(context, name, std::move(bytes));
}

Text RunProgramPath(const EngineContext& context, TextView name) {
  for (const WrittenProgram& program : context.run_temp.programs) {
    if (text::EqualsNoCase(FileNameOf(program.path), name)) return program.path;
  }
  return {};
}

bool IsRunProgram(const EngineContext& context, TextView path) {
  return Recorded(context, path) != nullptr;
}

bool MatchesWrittenProgram(EngineContext& context, TextView written, TextView path) {
  const WrittenProgram* program = Recorded(context, written);
  return program != nullptr && HoldsWrittenBytes(context.files.fs(), path, *program);
}

void ForgetRunProgram(EngineContext& context, TextView path) {
  auto& programs = context.run_temp.programs;
  for (auto it = programs.begin(); it != programs.end(); ++it) {
    if (text::EqualsNoCase(it->path, path)) {
      programs.erase(it);
      return;
    }
  }
}

void RemoveRunTempFolder(EngineContext& context) {
  RunTempState& state = context.run_temp;
  if (state.folder.empty()) return;
  context.files.DeleteFolderTree(state.folder);
  state = RunTempState{};
}

}  // namespace kvx
