/*
 * Applies the install's ACL items by running a permissions tool that the installed uninstaller
 * first writes into a new temp folder. ProcessAclItems builds an AclPhase, which prepares the tool
 * and then handles each item in order: BuildAclCommand turns a plain item into tool arguments,
 * items meant for uninstall are stored rather than run, and the rest run now. Before each change,
 * BackupAcl saves the object's current permissions for the target found by AclBackupTargetOf, and
 * when the change counts as applied the item is rewritten to carry the restore command. RunTool
 * starts the tool directly, or as the logged-on user through a copy in that user's temp folder
 * when the command names the current user's hive and impersonation is set up. The phase's
 * destructor removes both tool folders.
 */
#include "install/acl_items.h"

#include "core/run_decisions.h"
#include "core/run_end.h"
#include "install/install_sequence_internal.h"
#include "install/rights_changes.h"
#include "install/run_program.h"
#include "install/run_program_user.h"
#include "install/uninstaller_commands.h"
#include "ui/lang_text.h"

namespace kvx::install {
namespace {

using definition::AclItem;
using text::Text;
using text::TextView;

constexpr char16_t kQuote[] = u"\"";
constexpr char16_t kNotRun[] =
    u"ERROR: Could not find/run KVX-SetACL. No permissions have been changed.";
constexpr char16_t kNoUserPlace[] =
    u"Unable to work with non-admin folders/files for impersonation. Skipping item.";
constexpr char16_t kToolMissing[] =
    u"ERROR: ACLITEM preparation failed.  The uninstaller was unable to extract the KVX-SetACL.exe "
    u"program to the temp folder.  Further ACLITEM processing suspended.";
constexpr char16_t kToolMissingNotice[] =
    u"Notice: Be advised that there was a problem setting security permissions on your computer. "
    u"Install will continue, but it may or may not install correctly and even if it does, it may "
    u"not operate as intended.";
// The LangText entry shown when any item failed and ACLSHOWERROR is set.
constexpr int kFailureNotice = 89;
// Given to a run whose exit code is 0 but whose log says access is denied.
constexpr uint32_t kAccessDeniedCode = 99;

// Matched against the upper-cased item value; an unlisted value is passed on lower-cased. "Read &
// Execute" gives read_ex and "Modify" gives modify.
const std::pair<const char16_t*, const char16_t*> kPermissionWords[] = {
    {u"FULL", u"full"},       {u"READ", u"read"},       {u"READ & EXECUTE", u"read_ex"},
    {u"WRITE", u"write"},     {u"CHANGE", u"change"},   {u"PROFILE", u"profile"},
    {u"LIST FOLDER", u"list_folder"},
};
const std::pair<const char16_t*, const char16_t*> kModeWords[] = {
    {u"SET (REPLACE WITH)", u"set"}, {u"GRANT (ADD TO)", u"grant"},
    {u"DENY", u"deny"},              {u"REVOKE", u"revoke"},
};

template <size_t N>
Text Word(const std::pair<const char16_t*, const char16_t*> (&table)[N], TextView value) {
  const Text upper = text::ToUpper(value);
  for (const auto& [name, word] : table)
    if (upper == name) return word;
  return text::ToLower(value);
}

Text Quoted(TextView value) { return kQuote + Text(value) + kQuote; }

// Most significant byte first, so the hex digits read as the number.
Text Hex8(uint32_t value) {
  const uint8_t bytes[] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                           static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  return text::HexBytes(bytes, sizeof bytes);
}

// Codes the tool ends with, as its documentation names them.
const char16_t* ErrorMeaning(uint32_t code) {
  switch (code) {
    case 2: return u"General Error";
    case 3: return u"Parameters incorrect";
    case 4: return u"Object could not be set";
    case 5: return u"access is denied / call to GetNamedSecurityInfo failed";
    case 6: return u"The SID for a trustee could not be found";
    case 7: case 8: case 9: case 10: case 11: return u"permissions specified are invalid";
    case 12: return u"privilege could not be enabled";
    case 13: return u"privilege could not be disabled";
    case 20: return u"registry path is incorrect";
    case 22: return u"registry key could not be opened";
    case 23: return u"enumeration of registry keys failed";
    case kAccessDeniedCode: return u"access is denied";
    // An unlisted code gives null, which the caller logs as a possible problem.
    default: return nullptr;
  }
}

// One of the conditions for running the tool as the logged-on user, whose own hive these names
// refer to.
bool MentionsCurrentUser(TextView command) {
  const Text upper = text::ToUpper(command);
  return text::Contains(upper, u"HKEY_CURRENT_USER") || text::Contains(upper, u"HKCU");
}

struct ToolRun {
  bool ran = false;
  bool as_user = false;
  bool placed = true;  // false: no copy of the tool for the user's run
  // The exit code, or kAccessDeniedCode when the log reports access denied.
  uint32_t code = 0;
};

// Holds the tool folders for one pass over the items. It cannot be copied, so each folder is
// removed once, by the destructor.
class AclPhase {
 public:
  explicit AclPhase(EngineContext& context) : context_(context) {}
  ~AclPhase() {
    RemoveFolder(folder_);
    RemoveFolder(user_folder_);
  }
  AclPhase(const AclPhase&) = delete;
  AclPhase& operator=(const AclPhase&) = delete;

  void Log(TextView message) { context_.log.LogEvent(message); }

  // The installed uninstaller writes the tool into this run's own folder.
  bool PrepareTool() {
    // The folder is restricted to administrators when running as admin; an empty result means no
    // folder could be made.
    folder_ = MakeToolFolder(context_, context_.folders.TempFolder, context_.account.IsAdmin);
    if (folder_.empty()) {
      Log(u"ERROR: No new folder for the permissions tool could be made under " +
          context_.folders.TempFolder);
      return false;
    }
    RunProgramOptions options;
    options.program = InstalledUninstaller();
    options.arguments = Text(kGetSetAclArgument) + u" " + Quoted(folder_);
    options.wait = true;
    options.show_state = platform::show_window::kHide;
    // The uninstaller's exit status is not checked; success means the tool now exists as a plain
    // file in the folder.
    RunProgramEx(context_, options);
    return IsPlainToolFile(context_, Tool());
  }

  void ProcessItem(size_t n, AclItem& item) {
    const bool custom = text::EqualsNoCase(item.name, u"CUSTOM");
    const bool at_uninstall = text::ToUpper(item.when) == u"UNINSTALL";
    Text command;
    if (!custom) {
      command = BuildAclCommand(context_, item);
      // An uninstall-time item is not applied now; only its command is kept, in custom_line.
      if (at_uninstall) {
        item.custom_line = command;
        return;
      }
    } else {
      // Custom items carry their command in custom_line, and are skipped at uninstall time or when
      // that command is empty.
      if (at_uninstall || item.custom_line.empty()) return;
      command = item.custom_line;
    }
    Text restore;
    if (!context_.settings.ACLNOAUTORESTORE) restore = BackupAcl(command);
    Log((custom ? u"Attempting to modify security permissions with these custom settings: "
                : u"Attempting to modify security permissions with these settings: ") +
        command);
    // n, the item's 1-based index, names the tool's log file.
    const ToolRun run = RunTool(command, n, nullptr);
    if (!run.ran) {
      Log(run.placed ? kNotRun : kNoUserPlace);
      failure_ = true;
      return;
    }
    // Codes 12 and 13 (a privilege could not be enabled or disabled) still lead to a recorded
    // restore, as 0 does; any other code records none.
    bool record_restore = run.code == 0 || run.code == 12 || run.code == 13;
    if (run.code == 0) {
      Log(u"Success modifying security permissions");
    } else {
      failure_ = true;
      const char16_t* meaning = ErrorMeaning(run.code);
      Log(meaning ? u"ERROR: Unable to modify security permissions - return error code: " +
                        text::FromUInt(run.code) + u" (" + meaning + u")"
                  : u"ERROR: Possible problem modifying security permissions - return error code: " +
                        text::FromUInt(run.code));
    }
    if (!record_restore) return;
    if (!restore.empty()) {
      // From here on, the item describes the restore rather than the change.
      item.when = u"RESTORE";
      item.custom_line = restore;
    } else {
      Log(context_.settings.ACLNOAUTORESTORE
              ? u"This change is not undone at uninstall (ACLNOAUTORESTORE)"
              : u"This change is not undone at uninstall (the permissions were not saved)");
    }
  }

  bool failure() const { return failure_; }

 private:
  Text Tool() const { return folder_ + u"\\" + kSetAclToolName; }

  Text InstalledUninstaller() const {
    // A recorded uninstaller path takes precedence over the program folder's default name.
    const Text& recorded = context_.records.UninstallerPath;
    if (!recorded.empty()) return recorded;
    return context_.folders.ProgramFolder + u"\\" + UninstallerName(context_.settings);
  }

  // The saved permissions of the object the change touches; the restore
  // command, or empty when nothing could be saved.
  Text BackupAcl(TextView command) {
    // Only file and registry commands that contain a -on ... -ot pair can be backed up.
    const auto target = AclBackupTargetOf(command);
    if (!target) return {};
    auto& files = context_.files;
    const Text data_folder = context_.folders.ProgramFolder + u"\\UninstData";
    if (!files.FolderExistsU(data_folder)) {
      try {
        // The data folder is recorded as created only when MkDir made it; a failure is ignored.
        if (files.MkDir(data_folder)) context_.records.CreatedFolders.push_back(data_folder);
      } catch (const FileError&) {
      }
    }
    ++backups_;
    // Backups are numbered within the phase, so the first one is kvxaclrest1.dat.
    const Text backup = data_folder + u"\\kvxaclrest" + text::FromInt(backups_) + u".dat";
    // The backup is recorded in UninstallFiles before the run, whatever the run's outcome.
    context_.records.UninstallFiles.push_back(backup);
    const auto command_with = [&](TextView file) {
      Text line = u"-on " + target->object + u" -ot " + target->type + u" -actn list -lst " +
                  Quoted(u"f:sddl;w:" + target->parts);
      if (!target->recursion.empty()) line += u" -rec " + target->recursion;
      return line + u" -bckp " + Quoted(file);
    };
    Log(u"Attempting to back up security permissions using these settings: " + command_with(backup));
    // backups_ numbers this run's log file; each log is deleted after its run.
    const ToolRun run = RunTool(command_with(backup), static_cast<size_t>(backups_), &backup);
    if (!run.ran) {
      Log(run.placed ? kNotRun : kNoUserPlace);
      return {};
    }
    Text restore = u"-on \"dummy entry\" -ot file -actn restore -bckp " + Quoted(backup);
    // <IMP> marks a restore whose backup was made by the logged-on user's run.
    if (run.as_user) restore = u"<IMP>" + restore;
    if (run.code == 0) {
      Log(u"Success backing up security permissions");
    } else if (run.code == kAccessDeniedCode) {
      Log(u"Failure or possible failure backing up security permissions - return error code: 99 "
          u"(access is denied)");
      // Code 99 gives no restore; any other nonzero code still gives one when the backup file
      // exists.
      return {};
    } else {
      Log(u"Failure or possible failure backing up security permissions - return error code: " +
          text::FromUInt(run.code));
    }
    // A restore from a file the tool never wrote would fail at every uninstall.
    if (!files.FileExistsU(backup)) return {};
    return restore;
  }

  // One run of the tool; backup names the engine-side backup file the
  // command writes, brought over from the user's folder for a run as the user.
  ToolRun RunTool(Text command, size_t n, const Text* backup) {
    ToolRun run;
    const auto& account = context_.account;
    const Text& user_temp = context_.settings.UserTempFolder;
    // Runs as the user only when the command names the current user's hive and impersonation, a
    // logged-on user and a non-blank user temp folder are all present.
    run.as_user = MentionsCurrentUser(command) && account.Impersonation &&
                  !account.LoggedOnUser.empty() && !text::Trim(user_temp).empty();
    const Text log_name = u"\\KVX-SetACLoutput" + text::FromUInt(n) + u".dat";
    Text log_path = folder_ + log_name;
    context_.platform.ui.PumpMessages();
    if (!run.as_user) {
      RunProgramOptions options;
      options.program = Tool();
      options.arguments = command + u" -log " + Quoted(log_path);
      options.wait = true;
      options.show_state = platform::show_window::kHide;
      run.ran = RunProgramEx(context_, options);
      // The exit code is read from the settings after the run.
      run.code = context_.settings.LastExitCode;
    } else {
      const Text user_tool = PlaceUserTool();
      if (user_tool.empty()) {
        run.placed = false;
        // placed set to false tells the caller that the user's copy of the tool was missing.
        return run;
      }
      Log(u"Performing as non-admin");
      log_path = user_folder_ + log_name;
      Text user_backup;
      if (backup != nullptr) {
        user_backup = user_folder_ + u"\\" + FileNameOf(*backup);
        // The backup path in the command is pointed at the user's folder, where the user's process
        // writes. BringOver then copies the file to the engine-side path and deletes the user's
        // copy.
        command = text::ReplaceAll(command, *backup, user_backup);
      }
      run.ran = RunAsLoggedOnUser(context_, Quoted(user_tool) + u" " + command + u" -log " +
                                                Quoted(log_path),
                                  u"", true, true);
      run.code = context_.settings.LastUserExitCode;
      if (run.ran && backup != nullptr) BringOver(user_backup, *backup);
    }
    // A zero exit code is overridden when the log says access is denied; nonzero codes stand.
    if (run.ran && ToolLogReportsAccessDenied(context_, log_path) && run.code == 0)
      run.code = kAccessDeniedCode;
    Delete(log_path);
    return run;
  }

  // The tool for runs as the logged-on user, in a new folder of that user's
  // temp folder: the user's process must be able to start it and write there.
  Text PlaceUserTool() {
    // Making the folder and copying the tool are tried once per phase. A copy failure is ignored,
    // and the file check below decides the outcome.
    if (!user_folder_tried_) {
      user_folder_tried_ = true;
      user_folder_ = MakeToolFolder(context_, text::Trim(context_.settings.UserTempFolder), false);
      if (!user_folder_.empty()) {
        try {
          context_.files.FileCopyU(Tool(), user_folder_ + u"\\" + kSetAclToolName, true);
        } catch (const FileError&) {
        }
      }
    }
    const Text tool = user_folder_ + u"\\" + kSetAclToolName;
    if (user_folder_.empty() || !IsPlainToolFile(context_, tool)) return {};
    return tool;
  }

  void BringOver(const Text& from, const Text& to) {
    try {
      if (context_.files.FileExistsU(from)) context_.files.FileCopyU(from, to, false);
    } catch (const FileError&) {
    }
    // The user's copy is deleted even when copying it over failed.
    Delete(from);
  }

  void Delete(const Text& path) {
    try {
      // Deletion errors are ignored.
      if (context_.files.FileExistsU(path)) context_.files.Kill(path);
    } catch (const FileError&) {
    }
  }

  void RemoveFolder(const Text& folder) {
    if (!folder.empty()) context_.files.DeleteFolderTree(folder);
  }

  static Text FileNameOf(const Text& path) {
    const size_t slash = path.rfind(u'\\');
    // A path with no backslash is returned whole.
    return slash == text::npos ? path : path.substr(slash + 1);
  }

  EngineContext& context_;
  Text folder_;
  Text user_folder_;
  bool user_folder_tried_ = false;
  int backups_ = 0;
  bool failure_ = false;
};

}  // namespace

Text BuildAclCommand(const EngineContext& context, const AclItem& item) {
  const Text name = text::ToUpper(item.name);
  Text type;
  // An unknown item name leaves the object type empty.
  if (name == u"FILE/FOLDER" || name == u"FILE" || name == u"FOLDER") type = u"file";
  if (name == u"REGISTRY" || name == u"REG") type = u"reg";
  Text account = item.applies_to;
  // Well-known account names become SIDs, CURRENT USER becomes the current user's account, and
  // anything else is passed as given.
  if (auto sid = WellKnownAccountSid(account)) {
    account = *sid;
  } else if (text::EqualsNoCase(account, u"CURRENT USER")) {
    account = CurrentUserAccount(context);
  }
  // The flag is s:y whenever the account contains S-1-, and s:n otherwise.
  const Text sid_flag = text::Contains(text::ToUpper(account), u"S-1-") ? u"y" : u"n";
  // Example: permission "Full" with mode "Grant (add to)" ends the -ace text with
  // p:full;m:grant;s:n;w:dacl for a plain account name.
  return u"-on " + Quoted(item.object) + u" -ot " + type + u" -actn ace -ace " +
         Quoted(u"n:" + account + u";p:" + Word(kPermissionWords, item.permission) + u";m:" +
                Word(kModeWords, item.mode) + u";s:" + sid_flag + u";w:dacl");
}

std::optional<AclBackupTarget> AclBackupTargetOf(TextView command) {
  const Text upper = text::ToUpper(command);
  const bool is_file = text::Contains(upper, u"-OT FILE");
  const bool is_reg = text::Contains(upper, u"-OT REG");
  if (!is_file && !is_reg) return std::nullopt;
  AclBackupTarget target;
  // A command with both -OT FILE and -OT REG is taken as a registry command.
  target.type = is_reg ? u"reg" : u"file";
  const size_t on = upper.find(u"-ON");
  const size_t ot = on == text::npos ? text::npos : upper.find(u"-OT", on + 3);
  if (ot == text::npos) return std::nullopt;
  // The object is the text between -ON and the next -OT, trimmed and in its original case with any
  // quotes kept. For -on "C:\App" -ot file it is "C:\App", quotes included.
  target.object = text::Trim(command.substr(on + 3, ot - on - 3));
  const size_t rec = upper.find(u"-REC ");
  if (rec != text::npos) {
    const size_t start = rec + 5;
    const size_t end = upper.find(u' ', start);
    // The word after -REC, up to the next space or the end of the command.
    target.recursion = Text(command.substr(start, end == text::npos ? text::npos : end - start));
  }
  const size_t dacl = upper.find(u"DACL");
  const bool has_dacl = dacl != text::npos;
  const bool has_sacl = text::Contains(upper, u"SACL");
  // Both DACL and SACL are saved unless only one of them is named, and a DACL preceded by '_'
  // keeps both. BuildAclCommand's w:dacl gives just d.
  target.parts = u"d,s";
  if (has_dacl && !has_sacl && (dacl == 0 || upper[dacl - 1] != u'_')) target.parts = u"d";
  if (has_sacl && !has_dacl) target.parts = u"s";
  // Owner and group are added when the command changes them.
  if (text::Contains(upper, u"SETOWNER")) target.parts += u",o";
  if (text::Contains(upper, u"SETGROUP")) target.parts += u",g";
  return target;
}

Text MakeToolFolder(EngineContext& context, TextView base, bool restrict) {
  auto& fs = context.files.fs();
  // Tries up to eight random names, skipping any name that cannot be created.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const Text folder = Text(base) + u"\\KVXACL" + Hex8(context.platform.clock.Random());
    if (fs.CreateDirectory(folder) != 0) continue;
    // A folder that cannot be restricted is removed, and no further name is tried.
    if (restrict && fs.RestrictToAdministrators(folder) != 0) {
      fs.RemoveDirectory(folder);
      return {};
    }
    return folder;
  }
  return {};
}

bool IsPlainToolFile(EngineContext& context, TextView path) {
  uint32_t attributes = 0;
  if (context.files.fs().GetAttributes(path, attributes) != 0) return false;
  // A missing path, a folder or a reparse point is not accepted as the tool.
  return !(attributes & (platform::file_attribute::kDirectory | platform::file_attribute::kReparsePoint));
}

bool ToolLogReportsAccessDenied(EngineContext& context, TextView log_path) {
  try {
    if (!context.files.FileExistsU(log_path)) return false;
    return text::Contains(text::ToUpper(context.files.GetContents(log_path)), u"ACCESS IS DENIED");
  } catch (const FileError&) {
    // A log that cannot be read counts as no denial.
    return false;
  }
}

void ProcessAclItems(EngineContext& context) {
  auto& items = context.blocks.acl_items;
  // Nothing runs without items or without uninstall support.
  if (items.empty() || !sequence::HasUninstallSupport(context)) return;
  context.log.LogEvent(u"BEGIN ACLITEM (Security Permissions) Processing");
  {
    // Scoped so that the phase's destructor removes the tool folders before the end of processing
    // is logged.
    AclPhase phase(context);
    if (!phase.PrepareTool()) {
      phase.Log(kToolMissing);
      ShowMessageUnlessVerySilent(context, kToolMissingNotice);
      // Without the tool, every item is dropped, uninstall-time items included.
      items.clear();
    } else {
      for (size_t n = 0; n < items.size(); ++n) phase.ProcessItem(n + 1, items[n]);
      if (phase.failure() && context.settings.ACLSHOWERROR)
        ShowMessageUnlessVerySilent(context, ui::LangText(context, kFailureNotice));
    }
  }
  context.log.LogEvent(u"END ACLITEM (Security Permissions) Processing");
  context.log.LogLine(u"");
}

namespace sequence {
void ProcessAclItems(EngineContext& context) { install::ProcessAclItems(context); }
}  // namespace sequence

}  // namespace kvx::install
