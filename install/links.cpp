// The shortcut phase: each link item in turn, its folder, its file and its
// record for the uninstaller. A link that cannot be made never stops the
// install; one message after the phase reports all of them.
#include "install/links.h"
#include "core/run_decisions.h"

#include "install/create_folder.h"
#include "install/install_journal.h"
#include "install/links_internal.h"
#include "core/run_end.h"
#include "ui/lang_text.h"

namespace kvx::install {

text::Text links::UninstallerPath(const EngineContext& context) {
  const text::Text& recorded = context.records.UninstallerPath;
  if (!recorded.empty()) return recorded;
  return context.folders.ProgramFolder + u"\\" + UninstallerName(context.settings);
}

namespace {

using links::UninstallerPath;

using links::LinkLocation;
using text::Text;

// Targets and icon files are upper-cased before they are compared with this marker, so any letter
// case matches.
constexpr char16_t kUninstallerTarget[] = u"<UNINSTALLPROGRAM>";
constexpr int kLinkErrorsText = 38;
constexpr int kMajorLinkErrorText = 39;

// State shared by one CreateLinks run. The counts of Programs-keyword links per scope are filled
// before any link is processed. The error flag makes CreateLinks show one message at the end.
struct LinkPhase {
  explicit LinkPhase(EngineContext& c) : context(c) {}
  EngineContext& context;
  int programs_user_links = 0;
  int programs_all_links = 0;
  bool error = false;

  void Log(text::TextView message) { context.log.LogEvent(message); }
  void Fail(text::TextView message) {
    Log(message);
    error = true;
  }
  // ProgramGroupFolder uses this count to decide whether the links get a group folder of their
  // own.
  int SameKeywordLinks(const links::LocationKeyword& keyword) const {
    return keyword.all_users ? programs_all_links : programs_user_links;
  }
};

// Every link is counted, including links that are skipped later. The keyword is looked up on the
// trimmed, upper-cased location, the same way ParseLocation does it.
void CountProgramsLinks(LinkPhase& phase) {
  for (const auto& link : phase.context.items.links) {
    const auto* keyword = links::FindKeyword(text::ToUpper(text::Trim(link.location)));
    if (!links::IsProgramsKeyword(keyword)) continue;
    ++(keyword->all_users ? phase.programs_all_links : phase.programs_user_links);
  }
}

bool IsWebAddress(text::TextView target) {
  const Text start = text::ToUpper(target.substr(0, 4));
  return start == u"HTTP" || start == u"WWW.";
}

// The uninstaller with its data file; false without uninstall support.
bool PointAtUninstaller(LinkPhase& phase, links::LinkItem& link) {
  phase.Log(u"Link item points to the Uninstall program");
  const EngineContext& context = phase.context;
  if (UninstallerName(context.settings).empty()) {
    phase.Log(u"Uninstall support is not enabled so we can't create this link");
    return false;
  }
  // The uninstaller is started with its data file as the argument. An icon given as the marker
  // becomes the uninstaller itself at index 0.
  link.target = UninstallerPath(context);
  link.arguments = context.records.UninstallDataPath;
  if (text::ToUpper(link.icon_file) == kUninstallerTarget) {
    link.icon_file = link.target;
    link.icon_index = u"0";
  }
  link.window_state = u"5";
  return true;
}

// The folder the link's file goes into; nothing when the link is skipped.
std::optional<Text> TargetFolder(LinkPhase& phase, const LinkLocation& location,
                                 bool uninstaller_link) {
  EngineContext& context = phase.context;
  // The order of checks sets the outcome. A vetoed location is only logged. A missing special
  // folder is logged and also sets the error flag. A location without a keyword is used as it
  // stands.
  if (links::LocationVetoed(context, location)) {
    phase.Log(u"Link not created because the user chose not to allow links to this location");
    return std::nullopt;
  }
  if (text::Contains(location.upper, u"<FOLDERNOTFOUND>")) {
    phase.Fail(
        u"Link not created because the special folder code (i.e. <&Hx> ) location couldn't be "
        u"located on this computer");
    return std::nullopt;
  }
  if (location.keyword == nullptr) {
    phase.Log(u"Link is for non-predefined/<&Hx> location");
    return location.folder;
  }
  Text folder = links::KeywordFolder(context, *location.keyword);
  // A group folder is added only when the location gives no subfolder. Otherwise the subfolder
  // keeps its leading backslash, so "ProgramsUser\Tools" gives the Programs folder plus "\Tools".
  if (location.subfolder.empty() && links::IsProgramsKeyword(location.keyword)) {
    folder = links::ProgramGroupFolder(context, folder, phase.SameKeywordLinks(*location.keyword),
                                       uninstaller_link);
  }
  return folder + location.subfolder;
}

// The throw leaves ProcessLink and ends the whole loop in CreateLinks, so no later links are made.
// If CreateFolder fails without giving an error number, error 255 is put in its place so the
// report has a number and a description.
void EnsureFolder(LinkPhase& phase, const Text& folder) {
  if (phase.context.files.FolderExistsU(folder)) return;
  phase.Log(u"Folder does not exist so creating it: " + folder);
  FileError failure(0, {}, {});
  if (CreateFolder(phase.context, folder, {}, &failure)) return;
  if (failure.number == 0) {
    failure = FileError(255, u"CreateLinks", u"The folder could not be created.");
  }
  throw failure;  // suspends the phase
}

void WriteLinkFile(LinkPhase& phase, const Text& link_file, const links::LinkItem& link,
                   bool is_url) {
  EngineContext& context = phase.context;
  phase.Log(u"Ready to create link");
  // The journal line is written only when the file did not exist before, so a link that was
  // already there is not listed as new.
  if (!context.files.FileExistsU(link_file)) JournalLine(context, journal::kNewFile, link_file);
  links::InternetShortcut(context, link_file, link, u"", is_url);
  // The writer's return value is ignored: success is judged by whether the file exists afterwards.
  if (!context.files.FileExistsU(link_file)) {
    phase.Fail(
        u"ERROR: The link was supposed to be created, but an error occurred and it was not. Full "
        u"link path: " + link_file);
    return;
  }
  phase.Log(u"Link created successfully");
  // Only a link this install made is the uninstaller's to remove.
  context.records.UninstallFiles.push_back(link_file);
}

// The link is taken by value, so PointAtUninstaller's changes do not touch the item list.
void ProcessLink(LinkPhase& phase, links::LinkItem link) {
  EngineContext& context = phase.context;
  context.log.LogLine(u"");
  phase.Log(u"Processing link: " + link.target + u"<TO>" + link.location);
  const bool uninstaller_link = text::ToUpper(link.target) == kUninstallerTarget;
  // Without uninstall support the uninstaller link is only logged and skipped; the error flag
  // stays clear.
  if (uninstaller_link && !PointAtUninstaller(phase, link)) return;
  const bool is_url = IsWebAddress(link.target);
  // The uninstaller link's target was already rewritten to the real path, so that path is checked
  // for existence as well.
  if (!is_url && !context.files.FileExistsU(link.target)) {
    phase.Fail(u"ERROR: Link path is not valid - link not created");
    return;
  }
  phase.Log(u"Preparing to create link");
  if (!link.arguments.empty()) phase.Log(u"Link arguments: " + link.arguments);
  const LinkLocation location = links::ParseLocation(link.location);
  if (location.keyword != nullptr) phase.Log(Text(u"Link is for ") + location.keyword->log_name);
  const auto folder = TargetFolder(phase, location, uninstaller_link);
  if (!folder) return;
  EnsureFolder(phase, *folder);
  // Writing a .url file sets ShellUpdateDue.
  if (is_url) context.settings.ShellUpdateDue = true;
  const text::TextView extension = is_url ? u".url" : u".lnk";
  const auto link_file = links::FreeLinkFile(context, *folder, link.name, extension);
  // A name still taken belongs to another program or user: it is neither
  // replaced nor recorded, so the uninstall does not remove it.
  if (!link_file) {
    phase.Fail(u"Link cannot be created because a link with the same name already exists");
    return;
  }
  WriteLinkFile(phase, *link_file, link, is_url);
}

// A very silent run never waits on a message box.
void ShowUnlessVerySilent(EngineContext& context, int text_number) {
  // MessageText is set even on a very silent run; only the display is skipped.
  context.settings.MessageText = ui::LangText(context, text_number);
  if (context.settings.RunMode == RunMode::kVerySilent) return;
  ShowMessage(context, context.settings.MessageText);
}

void ReportLinkErrors(EngineContext& context) {
  context.log.LogLine(u"");
  context.log.LogEvent(
      u"An error occurred trying to set one or more links so show message to user and then "
      u"continue");
  ShowUnlessVerySilent(context, kLinkErrorsText);
}

void ReportMajorLinkError(EngineContext& context, const FileError& error) {
  auto& log = context.log;
  log.LogLine(u"**MAJOR LINK ERROR ENCOUNTERED!**");
  log.LogLine(u"ERROR NUMBER: " + text::FromInt(error.number));
  log.LogLine(u"ERROR DESCRIPTION: " + error.description);
  log.LogLine(u"");
  log.LogEvent(u"Link processing suspended - Installation will now continue.");
  ShowUnlessVerySilent(context, kMajorLinkErrorText);
}

}  // namespace

// The links are counted first, then processed in order, with messages pumped between links. A
// FileError stops the remaining links, shows the major-error report instead of the collected one,
// and ends the phase. Otherwise one message covers every link that failed.
void CreateLinks(EngineContext& context) {
  if (context.items.links.empty()) return;
  LinkPhase phase(context);
  try {
    CountProgramsLinks(phase);
    for (const auto& link : context.items.links) {
      ProcessLink(phase, link);
      context.platform.ui.PumpMessages();
    }
  } catch (const FileError& error) {
    ReportMajorLinkError(context, error);
    return;
  }
  if (phase.error) ReportLinkErrors(context);
}

}  // namespace kvx::install
