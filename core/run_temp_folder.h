// Programs the run writes to the temp folder and later installs or starts
// (the uninstaller's copy, the update module, a package's extracted setup).
// They live in a folder made new for this run under a name no one can
// foresee, closed to everyone but administrators and SYSTEM when the run is
// elevated, so nothing planted in the shared temp folder beforehand can stand
// in for them. Each file is created new, written in full or not used at all,
// and compared byte for byte with what was written before use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/text.h"

namespace kvx {

struct EngineContext;

// How the run's folder's name begins (random letters follow).
inline constexpr char16_t kRunFolderPrefix[] = u"KVXRUN";

// The internet-update module's name in the run's folder.
inline constexpr char16_t kUpdateModuleName[] = u"KVXIU.exe";

// What was written stays at hand for the comparison: bytes the program
// carries in its own image are only pointed to, others are kept.
struct WrittenProgram {
  text::Text path;
  const uint8_t* resident = nullptr;
  std::vector<uint8_t> kept;
  size_t size = 0;
  const uint8_t* bytes() const { return kept.empty() ? resident : kept.data(); }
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
// These bytes must stay in place for the whole run (a resource of the
// program's own image).
text::Text PlaceRunProgram(EngineContext& context, text::TextView name, const uint8_t* bytes,
                           size_t count);
// The same for bytes the run keeps from now on.
text::Text PlaceRunProgram(EngineContext& context, text::TextView name,
                           std::vector<uint8_t> bytes);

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
