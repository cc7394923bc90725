/*
 * Decides what happens when a custom prerequisite is missing, and ends the run with a message when
 * nothing can be offered. PrepareMissingRequirement first lets an Office checker's exit code end
 * the run. It then copies the prerequisite into a MissingRequirement, fills the download list and
 * root, and falls back to a web page when a download is unavailable or unsuited.
 * EndForMissingComponent is the shared exit: it shows or files the message, logs, sets the exit
 * code and calls EndSetup.
 */
#include "checks/missing_requirement.h"

#include "checks/connection.h"
#include "log/install_log.h"
#include "core/run_end.h"
#include "ui/lang_text.h"

namespace kvx::checks {
namespace {

using definition::CustomPrerequisite;
using text::Text;
using text::TextView;
namespace action = requirement_action;

bool IsOfficeChecker(const CustomPrerequisite& p) {
  return p.special_flag == 2 || p.special_flag == 3;
}

Text WithName(const EngineContext& context, int number, TextView name) {
  return text::ReplaceAll(ui::LangText(context, number), u"%1", name);
}

[[noreturn]] void EndForOfficeEdition(EngineContext& context, const CustomPrerequisite& p,
                                      int text_number, TextView need, TextView have) {
  const Text& name = p.name;
  EndForMissingComponent(
      context, WithName(context, text_number, name),
      Text(need) + u" " + name + u" is required, but a " + Text(have) +
          u" version of Office or Acccess Runtime is installed.",
      u"This program requires " + Text(need) + u" " + name + u". A " + Text(have) +
          u" version of MS Office or the Access Runtime is installed. This program requires the " +
          Text(need) +
          u" version of Office or the Access Runtime. Program installation cannot "
          u"proceed and will now end.",
      ExitCode::kComponentMissing);
}

[[noreturn]] void EndForServicePack(EngineContext& context, const CustomPrerequisite& p) {
  const Text& version = p.checker_office_version;
  const Text& sp = p.checker_service_pack;
  const Text message =
      ui::LangText(context, 92) + u" " +
      text::ReplaceAll(text::ReplaceAll(ui::LangText(context, 93), u"%1", version), u"%2", sp);
  Text root = context.settings.PROVIDEDURLACCESSWEBROOT;
  // Makes sure a slash separates the root from the page name.
  if (!text::EndsWith(root, u"/")) root += u"/";
  if (!p.checker_page.empty())
    OpenWebLink(context, root + p.checker_page, context.folders.TempFolder, false);
  EndForMissingComponent(
      context, message,
      u"A Microsoft Office Service Pack is required to install. Microsoft Office " + version +
          u" SP " + sp + u" or greater is required.",
      u"A Microsoft Office Service Pack is required to install. Service Pack " + sp +
          u" or higher of Office " + version +
          u" is required. Program installation cannot proceed and will now end.",
      ExitCode::kComponentMissing);
}

void HandleCheckerCode(EngineContext& context, const CustomPrerequisite& p) {
  if (!IsOfficeChecker(p)) return;
  // Exit codes 1, 4 and 5 end the run. The functions called are [[noreturn]], so the cases need no
  // break, and any other code continues to the normal missing-requirement handling.
  switch (p.exit_code) {
    case 1:
      EndForOfficeEdition(context, p, 90, u"32-bit", u"64-bit");
    case 4:
      EndForOfficeEdition(context, p, 91, u"64-bit", u"32-bit");
    case 5:
      EndForServicePack(context, p);
    default:
      break;
  }
}

// The checker's label names the standard Access component; the "B" service
// pack labels fetch the base version and the service pack separately.
Text AccessDownloadList(TextView label) {
  const Text upper = text::ToUpper(label);
  // Traced: "2010sp1a" gives "ACCESS2010SP1", "2010SP2B" gives "ACCESS2010 /DL:ACCESS2010SP2" and
  // "2013" gives "ACCESS2013".
  if (upper == u"2010SP1A" || upper == u"2010SP2A") return u"ACCESS" + upper.substr(0, 7);
  if (upper == u"2010SP1B" || upper == u"2010SP2B") {
    return u"ACCESS2010 /DL:ACCESS" + upper.substr(0, 7);
  }
  return u"ACCESS" + upper;
}

void FillDownload(EngineContext& context, const CustomPrerequisite& p, MissingRequirement& data) {
  const bool is64 = context.system.Is64BitWindows;
  // The 64-bit update name applies only on 64-bit Windows and only when it is set; a checker label
  // then overrides either name.
  data.download_list = is64 && !p.update_name64.empty() ? p.update_name64 : p.update_name;
  const auto& s = context.settings;
  const bool checker = IsOfficeChecker(p) && !p.checker_access_label.empty();
  if (checker) data.download_list = AccessDownloadList(p.checker_access_label);
  // An update file with its own address is used as it stands; a plain name
  // refers to the maker's standard component lists.
  if (text::Contains(p.update_file, u"://")) {
    data.download_root = p.update_file;
  } else if (!p.update_file.empty() || checker) {
    // Office checkers use the Access root and other prerequisites the main root. With no update
    // file and no checker label the root stays empty, which later forces the web page.
    data.download_root = IsOfficeChecker(p) ? s.PROVIDEDURLACCESS : s.PROVIDEDURLMAIN;
  }
}

bool NeedsWebPageInstead(const EngineContext& context, const CustomPrerequisite& p) {
  const bool is64 = context.system.Is64BitWindows;
  // On 64-bit Windows, a 64-bit page set without a 64-bit update name forces the web page; so does
  // a run before Vista by a non-admin with ALLOWNONADMIN at 1.
  if (is64 && !p.web_page64.empty() && p.update_name64.empty()) return true;
  return context.system.OsMajor < 6 && !context.account.IsAdmin &&
         context.settings.ALLOWNONADMIN == 1;
}

}  // namespace

Text ChosenWebPage(const EngineContext& context, const MissingRequirement& data) {
  if (context.system.Is64BitWindows && !data.web_page64.empty()) return data.web_page64;
  return data.web_page;
}

MissingRequirement PrepareMissingRequirement(EngineContext& context, size_t number) {
  // number is the one-based prerequisite position, as RunIncludedInstallers passes it.
  const CustomPrerequisite& p = context.blocks.prerequisites.at(number - 1);
  // Runs before anything else, so a checker's fatal exit code ends the run even for prerequisites
  // set to stop.
  HandleCheckerCode(context, p);
  MissingRequirement data;
  data.prerequisite = number;
  data.name = p.name;
  data.action = p.action;
  data.longer_wait = p.longer_wait;
  data.web_page = p.web_page;
  data.web_page64 = p.web_page64;
  data.run_now = p.run_now;
  // Stop and included-installer actions need no download, so their list and root stay empty.
  if (data.action == action::kStop || data.action == action::kIncludedInstaller) return data;
  FillDownload(context, p, data);
  if (NeedsWebPageInstead(context, p)) data.action = action::kWebPage;
  if (data.action != action::kWebPage &&
      (data.download_list.empty() || data.download_root.empty())) {
    // A download with no list or no root becomes a web page; when there is no page either, the run
    // stops here.
    if (ChosenWebPage(context, data).empty()) StopForMissingComponent(context, p.name);
    data.action = action::kWebPage;
  }
  return data;
}

void EndForMissingComponent(EngineContext& context, TextView message, TextView reason,
                            TextView log_line, ExitCode code) {
  auto& s = context.settings;
  s.MessageText = Text(message);
  // In very silent mode no dialog is shown; the reason and message go to the error-return file
  // instead.
  if (s.RunMode == RunMode::kVerySilent) {
    log::WriteReturnErrorFile(context, reason, message);
  } else {
    context.platform.ui.MessageBox(message, s.NAME + u" - " + ui::LangText(context, 22),
                                   platform::message_box::kOk);
  }
  // An empty log line skips the early-failure entry; callers pass one after writing their own log
  // lines.
  if (!log_line.empty()) context.log.LogEarlyFailure(log_line);
  s.ExitCode = code;
  EndSetup(context);
}

void StopForMissingComponent(EngineContext& context, TextView name) {
  const Text n(name);
  EndForMissingComponent(context, ui::LangText(context, 66) + u"\r\n" + n,
                         n + u" is required but has not been installed on this system.",
                         u"A required component, " + n +
                             u", does not exist on the machine. Therefore program installation "
                             u"cannot proceed and will now end.",
                         ExitCode::kComponentMissing);
}

}  // namespace kvx::checks
