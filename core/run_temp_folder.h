// Programs the run writes to the temp folder and later installs or starts
// (the uninstaller's copy, the update module, a package's extracted setup).
// They live in a folder made new for this run under a name no one can
// foresee, closed to everyone but administrators and SYSTEM when the run is
// elevated, so nothing planted in the shared temp folder beforehand can stand
// in for them. Each file is created new, written in full or not used at all,
// and checked by size and SHA-256 against what was written before use.
#pragma once

#include <cstdint>
#include <vector>

#include "core/sha256.h"
#include "core/text.h"

namespace kvx {

struct EngineContext;

// How the run's folder's name begins (random letters follow).
inline constexpr char16_t kRunFolderPrefix[] = u"KVXRUN";

// The internet-update module's name in the run's folder.
inline constexpr char16_t kUpdateModuleName[] = u"KVXIU.exe";

struct WrittenProgram {
  text::Text path;
  uint64_t size = 0;
  Sha256Digest digest{};
};

struct RunTempState {
  text::Text folder;  // empty until first needed
  std::vector<WrittenProgram> programs;
};

// The run's folder, made on first use. Throws FileError when no new folder
// could be made.
text::Text RunTempFolder(EngineContext& context);

// Writes `bytes` as `name` into the run's folder and records them; returns
// the path. Any failure throws FileError and leaves no file of that name.
text::Text PlaceRunProgram(EngineContext& context, text::TextView name, const uint8_t* bytes,
                           size_t count);
inline text::Text PlaceRunProgram(EngineContext& context, text::TextView name,
                                  const std::vector<uint8_t>& bytes) {
  return PlaceRunProgram(context, name, bytes.data(), bytes.size());
}

// The same for a copy of the file at `source`, read in full first.
text::Text PlaceRunProgramCopy(EngineContext& context, text::TextView name, text::TextView source);

// The recorded program of that file name, or empty when the run wrote none.
text::Text RunProgramPath(const EngineContext& context, text::TextView name);

// Whether `path` is a program the run wrote (and has not forgotten).
bool IsRunProgram(const EngineContext& context, text::TextView path);

// True when `path` holds exactly the bytes the run wrote as `written`
// (a path recorded by PlaceRunProgram).
bool MatchesWrittenProgram(EngineContext& context, text::TextView written, text::TextView path);

// Forgets the program (after its file was deleted on purpose).
void ForgetRunProgram(EngineContext& context, text::TextView path);

// Removes the folder with everything in it; errors are ignored.
void RemoveRunTempFolder(EngineContext& context);

}  // namespace kvx
