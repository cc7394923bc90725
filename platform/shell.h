// Shell services: version resources of files, shell links, change
// notification, font resources, self-registration and system restore points.
#pragma once

#include <cstdint>

#include "core/text.h"
#include "platform/win_error.h"

namespace kvx::platform {

using text::Text;
using text::TextView;

// A shell link (.lnk) as IShellLinkW describes it.
struct ShellLinkData {
  Text target;
  Text arguments;
  Text working_folder;
  Text icon_path;
  int icon_index = 0;
  int show_command = 1;  // SW_SHOWNORMAL 1, SW_SHOWMAXIMIZED 3, SW_SHOWMINNOACTIVE 7
  Text description;
};

// How a call of a DLL's registration entry point ended. kFailed: the entry
// point finished in time but reported a failure (a failing HRESULT), as one
// whose registry writes were refused does.
enum class RegistrationCall { kDone, kLoadFailed, kEntryMissing, kTimedOut, kFailed };

struct FileVersionInfo {
  uint16_t major = 0, minor = 0, build = 0, revision = 0;  // VS_FIXEDFILEINFO file version
  bool has_fixed = false;
};

class Shell {
 public:
  virtual ~Shell() = default;
  virtual WinError GetFileVersion(TextView path, FileVersionInfo& info) = 0;
  // A string of the first translation of the version resource ("FileDescription").
  virtual WinError GetVersionString(TextView path, TextView name, Text& value) = 0;

  // --- shell links ---
  // Writes the link file through IShellLinkW and IPersistFile (replacing one
  // that exists).
  virtual WinError CreateShellLink(TextView link_path, const ShellLinkData& link) = 0;
  // Reads a link file back (IShellLinkW); used to check existing links.
  virtual WinError ReadShellLink(TextView link_path, ShellLinkData& link) = 0;

  // --- self-registration and fonts ---
  // Runs the library's "DllRegisterServer" (or "DllUnregisterServer") in a
  // 32-bit regsvr32 process of its own whose current folder is the system
  // folder, and waits at most timeout_ms; a process still running then is
  // ended. kDone only when the entry point reported success.
  virtual RegistrationCall CallRegistrationEntry(TextView dll_path, bool unregister,
                                                 uint32_t timeout_ms) = 0;
  // GetFontResourceInfoW with QFR_DESCRIPTION: true and the description when
  // the font file is in the system font table.
  virtual bool FontResourceDescription(TextView font_path, Text& description) = 0;
  // AddFontResourceW: the number of fonts added (0 on failure).
  virtual int AddFontResource(TextView font_path) = 0;

  // --- install sequence ---
  // SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST).
  virtual void NotifyAssociationsChanged() = 0;
  // SRSetRestorePointW: event 100 begins (sequence in/out), 101 ends.
  // False when the call failed or the service is unavailable.
  virtual bool SetRestorePoint(uint32_t event_type, uint32_t point_type, TextView description,
                               int64_t& sequence) = 0;
  // SRRemoveRestorePoint. kUnavailable where the function is missing or is a
  // placeholder that would end the process if called.
  enum class RestorePointRemoval { kRemoved, kFailed, kUnavailable };
  virtual RestorePointRemoval RemoveRestorePoint(int64_t sequence, WinError& error) = 0;
};

}  // namespace kvx::platform
