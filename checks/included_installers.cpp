/*
 * Runs the shipped installer commands for each prerequisite that failed and is marked for an
 * included installer, then evaluates that prerequisite again. Each list is split into commands,
 * which are run in order and logged. If the last command could not start, or the prerequisite
 * still fails afterwards, the install log is closed and the run ends through
 * EndForMissingComponent.
 */
#include "checks/included_installers.h"

#include <vector>

#include "checks/custom_prerequisites.h"
#include "checks/custom_prerequisites_run.h"
#include "checks/missing_requirement.h"
#include "ui/lang_text.h"
#include "ui/missing_requirement_controller.h"

namespace kvx::checks {
namespace {

using definition::CustomPrerequisite;
using text::Text;

std::vector<Text> SplitInstallers(const Text& list) {
  std::vector<Text> commands;
  size_t from = 0;
  while (true) {
    const size_t at = text::FindNoCase(list, u"<RUN>", from);
    const Text command =
        text::Trim(text::TextView(list).substr(from, at == text::npos ? text::npos : at - from));
    if (!command.empty()) commands.push_back(command);
    if (at == text::npos) return commands;
    // Five is the length of the marker, so the next search starts just after it.
    from = at + 5;
  }
}

void EndPhaseFailed(EngineContext& context, const Text& failure_line) {
  auto& log = context.log;
  log.LogLine(failure_line);
  log.LogLine(u" - ERROR: Because the prerequisite failed, the install cannot continue.");
  // The log is closed here, before the run ends, so these callers pass EndForMissingComponent an
  // empty log line.
  log.CloseInstallLog();
}

[[noreturn]] void EndNotStarted(EngineContext& context, const CustomPrerequisite& p,
                                const Text& command) {
  EndPhaseFailed(context, u" - Failure on " + p.name +
                              u" - it was NOT successfully installed because the .EXE program "
                              u"could not be run.");
  EndForMissingComponent(
      context,
      u"Error: The installation program " + command +
          u" could not be started. This was needed to install the " + p.name +
          u" missing requirement. Because it could not run, this program can not be installed.",
      p.name +
          u" is required but has not been installed on this system. The included "
          u"installation program could not be run.",
      {}, ExitCode::kComponentInstallerNotStarted);
}

[[noreturn]] void EndStillMissing(EngineContext& context, const CustomPrerequisite& p,
                                  size_t number) {
  EndPhaseFailed(context, u" - Failure on " + p.name +
                              u" - it was NOT successfully installed and does NOT exist.");
  // The 64-bit page is used only on 64-bit Windows and only when it is set; when neither page
  // applies, the missing-requirement dialog is skipped and the run ends directly.
  const bool has_page =
      !(context.system.Is64BitWindows && !p.web_page64.empty() ? p.web_page64 : p.web_page).empty();
  if (has_page) {
    auto& s = context.settings;
    s.MessageText = ui::LangText(context, 66) + u"\r\n" + p.name;
    s.ExitCode = ExitCode::kComponentInstallerFailed;
    MissingRequirement data;
    data.prerequisite = number;
    data.name = p.name;
    data.action = requirement_action::kWebPage;
    data.web_page = p.web_page;
    data.web_page64 = p.web_page64;
    data.log_failure = false;
    ui::ShowMissingRequirement(context, data);
  }
  EndForMissingComponent(context, ui::LangText(context, 66) + u"\r\n" + p.name,
                         p.name +
                             u" is required but has not been installed on this system. "
                             u"Installation from included installation program was "
                             u"attempted but was not successful.",
                         {}, ExitCode::kComponentInstallerFailed);
}

void InstallOne(EngineContext& context, CustomPrerequisite& p, size_t number) {
  auto& log = context.log;
  log.LogLine(u" - Running all .EXE's needed to install " + p.name);
  Text last;
  bool started = false;
  for (const Text& command : SplitInstallers(p.installer_list)) {
    log.LogLine(u" - Running " + command);
    last = command;
    // Every command runs even after an earlier one failed to start; only the last command's result
    // decides whether the phase counts as started.
    started = RunPrerequisiteProgram(context, command, false).started;
    log.LogLine(started ? u" - Success" : u" - Failed");
  }
  // A list holding only markers yields no commands, which leaves started false and ends the run
  // here with an empty command.
  if (!started) EndNotStarted(context, p, last);
  log.LogLine(u" - Now retrying " + p.name + u" to see if it now exists.");
  if (EvaluateCustomPrerequisites(context, number) != kPrerequisitePassed) {
    EndStillMissing(context, p, number);
  }
  log.LogLine(u" - Success on " + p.name + u" - it was successfully installed and now exists.");
}

}  // namespace

void RunIncludedInstallers(EngineContext& context) {
  auto& prerequisites = context.blocks.prerequisites;
  bool begun = false;
  for (size_t i = 0; i < prerequisites.size(); ++i) {
    CustomPrerequisite& p = prerequisites[i];
    if (!p.failed || p.action != requirement_action::kIncludedInstaller ||
        p.installer_list.empty()) {
      continue;
    }
    // The BEGIN and END events are written only when at least one prerequisite qualifies.
    if (!begun) context.log.LogEvent(u"BEGIN Preinstall Prerequisite installations");
    begun = true;
    // Passes the one-based position that EvaluateCustomPrerequisites and the missing-requirement
    // code expect.
    InstallOne(context, p, i + 1);
  }
  if (!begun) return;
  context.log.LogEvent(u"END Preinstall Prerequisite installations");
  context.log.LogLine(u"");
}

}  // namespace kvx::checks
