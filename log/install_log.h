// The install log: one text file per run, written straight through line by
// line, plus the error-return file of very silent runs.
#pragma once

#include <cstdint>
#include <vector>

#include "core/text.h"
#include "fileio/file_layer.h"
#include "platform/clock.h"

namespace kvx {
struct EngineContext;
}

namespace kvx::log {

using text::Text;
using text::TextView;

inline constexpr char16_t kReturnErrorFileName[] = u"kvxreturnerror.dat";
inline constexpr char16_t kBuilderKey[] = u"SOFTWARE\\KVX Setup";
inline constexpr char16_t kLastLogValue[] = u"LastInstallLogPath";
inline constexpr char16_t kLastLogCopyName[] = u"KVXLastInstallLog.txt";
inline constexpr char16_t kLastPatchLogCopyName[] = u"KVXLastInstallLog-Patch.txt";
inline constexpr char16_t kLogNotCreatedMessage[] =
    u"Setup Error: The Installation Log file cannot be created.  The program cannot be "
    u"installed.";
inline constexpr char16_t kLogNotCreatedReason[] = u"The Installation Log file cannot be created.";

// "Install Log-" + the program name without the characters Windows paths or
// the builder reserve + ".txt".
Text LogFileName(TextView program_name);

class InstallLog {
 public:
  explicit InstallLog(EngineContext& context);

  const Text& path() const { return path_; }
  bool is_open() const { return slot_ != 0; }
  int slot() const { return slot_; }
  fileio::TextEncoding encoding() const { return encoding_; }

  // Forced on by Alt+F12; the definition's KEEPLOGFILE: decides otherwise.
  bool keep_log = false;
  bool show_at_close = false;
  bool record_path = false;  // HKLM\SOFTWARE\KVX Setup existed at start

  // Creates the log in the first location that accepts it; exit code 6 when none does.
  void CreateInstallLog();
  void WriteInstallLogHeader(bool header_only);
  void LogLine(TextView line);
  // Time stamp + " - " + message.
  void LogEvent(TextView message);
  Text Timestamp();
  void LogCriticalError(int64_t number, TextView description);
  void CloseInstallLog();
  void DiscardInstallLog();
  void FinishInstallLog();
  void LogEarlyFailure(TextView line);
  // Writes LastInstallLogPath in the 32-bit view when the builder key exists.
  void RecordLastLogPath(TextView value);

  bool KeepsLog() const;

 private:
  bool TryCreateIn(TextView folder, TextView name);
  void ClearAndDelete(TextView path);
  bool CopyToInstallationFolder();
  void CloseFile();

  EngineContext& context_;
  Text path_;
  int slot_ = 0;
  bool writing_ = false;  // the file layer may report its own failures back here
  // The time stamp shows whole seconds: lines within one second share it,
  // and the regional formatting runs once per second, not once per line.
  platform::LocalTime stamped_second_{};
  Text stamp_;
  fileio::TextEncoding encoding_ = fileio::TextEncoding::kAnsi;
};

// The header's lines in order; header_only leaves out the closing
// program-installation or diagnostic block.
std::vector<Text> InstallLogHeaderLines(EngineContext& context, bool header_only);

// The four-line UTF-16LE file a very silent run leaves in the temp folder.
void WriteReturnErrorFile(EngineContext& context, TextView reason, TextView detail);

// Removes the helper files a run may have left in the temp folders; every
// error is ignored. Closing the log and the end of the run both call it.
void DeleteRunTempFiles(EngineContext& context);

}  // namespace kvx::log
