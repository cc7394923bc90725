// Shell services from the Win32 API.
#pragma once

#include "platform/shell.h"

namespace kvx::win32 {

// The Win32 implementation of platform::Shell. It has no data members, and its methods are spread
// over the sources named in the section comments.
class Win32Shell final : public platform::Shell {
 public:
  // info is reset first, and success comes back with has_fixed false when the file lacks fixed
  // version info.
  platform::WinError GetFileVersion(text::TextView path,
                                    platform::FileVersionInfo& info) override;
  platform::WinError GetVersionString(text::TextView path, text::TextView name,
                                      text::Text& value) override;

  // --- shell links (win32_shell_links.cpp) ---
  platform::WinError CreateShellLink(text::TextView link_path,
                                     const platform::ShellLinkData& link) override;
  // link is reset first, and only a failed create or load gives an error. Any field that cannot be
  // read stays empty.
  platform::WinError ReadShellLink(text::TextView link_path,
                                   platform::ShellLinkData& link) override;

  // --- self-registration and fonts (win32_shell_registration.cpp) ---
  platform::RegistrationCall CallRegistrationEntry(text::TextView dll_path, bool unregister,
                                                   uint32_t timeout_ms) override;
  bool FontResourceDescription(text::TextView font_path, text::Text& description) override;
  int AddFontResource(text::TextView font_path) override;

  // --- install sequence (win32_shell_restore.cpp) ---
  void NotifyAssociationsChanged() override;
  // Returns kUnavailable without calling anything under Wine or when srclient lacks the export;
  // error is written only when the call is made.
  RestorePointRemoval RemoveRestorePoint(int64_t sequence, platform::WinError& error) override;
  // sequence is read into the request and, on success, replaced by the sequence number the system
  // returns.
  bool SetRestorePoint(uint32_t event_type, uint32_t point_type, text::TextView description,
                       int64_t& sequence) override;
};

}  // namespace kvx::win32
