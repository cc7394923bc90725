#include "install/acl_items.h"
#include "setacl/setacl_arguments.h"
#include "uninstaller/setacl_tool.h"
#include "uninstaller/undo_security.h"

namespace kvx::uninstaller {
namespace {

constexpr char16_t kAclLine[] = u"ACLCUSTOMLINE:";
constexpr char16_t kUserContext[] = u"<IMP>";

// The tool, written by this uninstaller into a folder of its own; removed with
// the folder when the restores are done.
class PermissionsTool {
 public:
  explicit PermissionsTool(EngineContext& context) : context_(context) {}
  ~PermissionsTool() {
    if (!folder_.empty()) context_.files.DeleteFolderTree(folder_);
  }
  PermissionsTool(const PermissionsTool&) = delete;
  PermissionsTool& operator=(const PermissionsTool&) = delete;

  // The tool's path, or empty when it could not be written and checked.
  const Text& Path() {
    if (tried_) return path_;
    tried_ = true;
    platform::Security* security = context_.platform.security;
    const bool admin = security != nullptr && security->TokenHasAdministrators();
    folder_ = install::MakeToolFolder(context_, context_.folders.TempFolder, admin);
    if (folder_.empty() || WriteSetAclTool(context_, folder_) != UninstallExit::kComplete) return path_;
    const Text tool = folder_ + u"\\" + kSetAclName;
    if (install::IsPlainToolFile(context_, tool)) path_ = tool;
    return path_;
  }
  Text LogPath(size_t n) const {
    return folder_ + u"\\KVX-SetACLoutput" + text::FromUInt(n) + u".dat";
  }

 private:
  EngineContext& context_;
  bool tried_ = false;
  Text folder_;
  Text path_;
};

// A restore that did not happen needs its saved permissions when the removal
// is repeated; the file must outlive this run.
void FailedLine(UninstallSession& session, TextView command, TextView log_line) {
  session.FailedStep(log_line);
  const auto parsed = setacl::ParseArguments(command);
  if (parsed.arguments && parsed.arguments->restore && !parsed.arguments->backup_file.empty())
    session.Retain(parsed.arguments->backup_file);
}

}  // namespace

// ACLCUSTOMLINE lines: saved permissions put back ("-actn restore") and
// uninstall-time changes, both run through the tool the uninstaller carries.
// One that does not succeed leaves the permissions as the install left them:
// the removal fails and the data file stays, so it can be repeated.
void RestorePermissions(UninstallSession& session) {
  EngineContext& context = session.context;
  PermissionsTool tool(context);
  size_t n = 0;
  for (const Text& line : session.data.later_lines) {
    if (!text::StartsWithNoCase(line, kAclLine)) continue;
    const Text command = text::Trim(TextView(line).substr(std::size(kAclLine) - 1));
    if (command.empty()) continue;
    ++n;
    if (text::StartsWithNoCase(command, kUserContext)) {
      // Saved from the logged-on user's own registry by a run as that user;
      // putting it back needs that user's token, which the uninstaller has not.
      const Text saved = command.substr(std::size(kUserContext) - 1);
      FailedLine(session, saved,
                 u" - ERROR: permissions saved in the logged-on user's context cannot be restored by "
                 u"the uninstaller; not restored: " + saved);
      continue;
    }
    if (tool.Path().empty()) {
      FailedLine(session, command,
                 u" - ERROR: the permissions tool could not be written; not done: " + command);
      continue;
    }
    const Text log_path = tool.LogPath(n);
    platform::ProcessResult result;
    const auto error = context.platform.processes.CreateProcess(
        u"\"" + tool.Path() + u"\" " + command + u" -log \"" + log_path + u"\"", u"",
        platform::show_window::kHide, true, result);
    uint32_t code = result.exit_code;
    if (error == 0 && code == 0 && install::ToolLogReportsAccessDenied(context, log_path)) code = 99;
    if (error != 0) {
      FailedLine(session, command,
                 u" - ERROR: the permissions tool could not be started; not done: " + command);
    } else if (code != 0) {
      FailedLine(session, command,
                 u" - ERROR: the permissions tool failed with exit code " + text::FromUInt(code) +
                     u": " + command);
    } else {
      session.Log(u" - Security permissions set: " + command);
    }
  }
}

}  // namespace kvx::uninstaller
