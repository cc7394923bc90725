// The install sequence's steps for file associations, Microsoft Access and
// Office: statements for the registry phase, and the Access folder in the
// items once it is settled.
#include <algorithm>

#include "definition/program_paths.h"
#include "install/install_sequence_internal.h"
#include "install/integrations.h"

namespace kvx::install::sequence {
namespace {

constexpr TextView kTrustedLocationVersions[] = {u"12.0", u"14.0", u"15.0",
                                                 u"16.0", u"17.0", u"18.0"};

struct OfficeGeneration {
  TextView year;
  TextView version;
};
constexpr OfficeGeneration kOfficeGenerations[] = {
    {u"2007", u"12.0"}, {u"2010", u"14.0"}, {u"2013", u"15.0"},
    {u"2016", u"16.0"}, {u"2019", u"16.0"}, {u"2021", u"16.0"},
};

// The Office/Access checker (special flag 2 or 3) is the prerequisite that
// reports the Access runtime.
bool AccessCheckerUsed(const EngineContext& context) {
  const auto& prerequisites = context.blocks.prerequisites;
  return std::any_of(prerequisites.begin(), prerequisites.end(),
                     [](const auto& p) { return p.special_flag == 2 || p.special_flag == 3; });
}

void AddOnce(std::vector<Text>& versions, TextView version) {
  if (std::find(versions.begin(), versions.end(), version) == versions.end()) {
    versions.emplace_back(version);
  }
}

// The Office versions the checker named, as version texts, one each.
std::vector<Text> CheckedOfficeVersions(const EngineContext& context) {
  std::vector<Text> versions;
  for (const Text& named : context.settings.OfficeVersionsToHandle) {
    for (const auto& generation : kOfficeGenerations) {
      if (text::Contains(named, generation.year)) AddOnce(versions, generation.version);
    }
  }
  return versions;
}

// Extension point: an included installer that reports the Office version it
// has just installed, whose first run is then left to Office itself. No
// installer reports one yet.
bool OfficeInstalledByPrerequisite(const EngineContext&) { return false; }

// The versions the installed version added first-run settings for
// ("ACCESSOFFICEFIRSTRUNADDED:"); its uninstaller takes them away again.
std::vector<Text> EarlierFirstRunVersions(const EngineContext& context) {
  std::vector<Text> versions;
  Text rest = context.settings.OldOfficeFirstRunList;
  while (!rest.empty()) {
    const Text version = text::Trim(text::Before(rest, u","));
    rest = text::After(rest, u",");
    if (!version.empty()) AddOnce(versions, version);
  }
  return versions;
}

}  // namespace

void AddFileAssociationStatements(EngineContext& context) {
  AddAssociationStatements(context);
}

void InsertAccessFolder(EngineContext& context) {
  if (!AccessCheckerUsed(context)) return;
  auto& log = context.log;
  auto& folders = context.folders;
  if (folders.AccessFolder.empty()) {
    log.LogLine(u"");
    log.LogEvent(u"The Access folder was not obtained in std way, trying again");
    DetectAccessFolder(context);
  }
  log.LogLine(u"");
  log.LogEvent(u"Access folder to use for install: " + folders.AccessFolder);
  log.LogEvent(u"Access bits to use for install: " + folders.AccessBits);
  Bracketed(context, u"inserting the Access path into the KVXset.dat file",
            [&] { definition::InsertProgramPaths(context, true); });
}

void AddOfficeStatements(EngineContext& context) {
  const auto& s = context.settings;
  if (s.AccessTrustedLocationWanted) {
    for (TextView version : kTrustedLocationVersions) AddTrustedLocationStatements(context, version);
    context.log.LogLine(u"");
    context.log.LogEvent(
        u"Added Access Trusted Location info for all versions from 2007 and greater to be "
        u"installed during Registry operations later.");
    context.log.LogLine(u"");
  }
  if (!s.ACCESSOFFICEFIRSTRUN) return;
  if (!s.OfficeVersionsToHandle.empty()) {
    if (OfficeInstalledByPrerequisite(context)) return;
    for (const Text& version : CheckedOfficeVersions(context)) {
      AddOfficeFirstRunStatements(context, version);
    }
  } else if (s.ACCESSOFFICEFIRSTRUNONUPG) {
    for (const Text& version : EarlierFirstRunVersions(context)) {
      AddOfficeFirstRunStatements(context, version);
    }
  }
}

}  // namespace kvx::install::sequence
