// Runs every item-section parser over the engine context, in the order the
// definition's sections are read, and ends the run on a fault.
#include "definition/item_parser.h"
#include "core/run_decisions.h"
#include "definition/sections.h"
#include "core/switches.h"
#include "core/run_end.h"

namespace kvx::definition {
namespace {

SectionLines ContentOf(const EngineContext& context, Section section) {
  const LineRange range = context.sections.Content(section);
  if (range.empty() || range.first >= context.DefinitionLines.size()) return {};
  const size_t last = std::min(range.last, context.DefinitionLines.size());
  return SectionLines(context.DefinitionLines).subspan(range.first, last - range.first);
}

// The original lines of <UPGRADEFILES> only matter when the engine runs
// elevated for a standard user whose own folders may differ.
SectionLines VerbatimUpgradeLines(const EngineContext& context) {
  if (!context.account.Impersonation || context.settings.NANOUPGRADEADMIN) return {};
  return context.sections.UpgradeFileLines;
}

void ParseAll(EngineContext& context) {
  auto& items = context.items;
  items = ItemLists{};
  const auto& settings = context.settings;
  items.install_items = ParseInstallSection(
      ContentOf(context, Section::kInstall),
      {settings.InstallSourceFolder, context.folders.SystemFolder,
       !UninstallerName(settings).empty(), HasSwitch(settings.CommandArgs, u"/NOERRORFILE")});
  items.upgrade_files = ParseUpgradeFilesSection(
      ContentOf(context, Section::kUpgradeFiles),
      {context.folders.SystemFolder, VerbatimUpgradeLines(context)});
  context.sections.UpgradeFileLines.clear();
  context.sections.UpgradeFileLines.shrink_to_fit();
  items.links = ParseLinksSection(ContentOf(context, Section::kLinks));
  items.registry = ParseRegistrySection(ContentOf(context, Section::kRegistry),
                                        [&context](text::TextView message) {
                                          ShowMessage(context, message);
                                        });
  ParseUninstallFilesSection(ContentOf(context, Section::kUninstallFiles), items.uninstall_files,
                             items.kept_files);
  items.uninstall_registry =
      ParseUninstallRegistrySection(ContentOf(context, Section::kUninstallRegistry));
  items.disclaimer =
      ParseDisclaimerSection(ContentOf(context, Section::kDisclaimer), context.language_name);
  items.run_programs = ParseRunProgramsSection(ContentOf(context, Section::kRunPrograms));
  items.uninstall_run_programs =
      ParseUninstallRunProgramsSection(ContentOf(context, Section::kUninstallRunPrograms));
  ParsePublisherInfoSection(ContentOf(context, Section::kPublisherInfo), items.publisher);
  ParseDistributionSection(ContentOf(context, Section::kDistribution), items.publisher);
}

}  // namespace

void ParseItemStatements(EngineContext& context) {
  MakeUpgradeFolderLinesUnavailable(context);
  try {
    ParseAll(context);
  } catch (const StatementError& error) {
    FatalEnd(context, error.message, error.message, ExitCode::kDefinitionError,
                      FatalDisplay::kEveryMode);
  }
}

}  // namespace kvx::definition
