/*
 * Runs the first start-up steps in a fixed order on the shared context. Each step depends on what
 * earlier steps stored. Identity gives EngineName and EngineFolder to the command-line reader. The
 * command line sets SetupFolder and CommandArgs before the definition is loaded. The definition
 * supplies USELANGUAGE, MSGONSTARTUP and SHOWWELCOME for later steps, and folder resolution gives
 * TempFolder to exe-distribution detection. A system below the version limit or a help request
 * ends the run through EndSetup. The result asks for the splash only in interactive runs with
 * SHOWWELCOME.
 */
#include "startup/first_stage.h"

#include "checks/system_info.h"
#include "definition/early_settings.h"
#include "definition/load_definition.h"
#include "definition/resolve_folders.h"
#include "startup/animation_support.h"
#include "core/switches.h"
#include "startup/command_line.h"
#include "core/run_end.h"
#include "startup/engine_identity.h"
#include "startup/help_text.h"
#include "startup/install_recovery.h"
#include "startup/startup_audio.h"
#include "startup/upgrade_recovery.h"
#include "ui/language_load.h"

namespace kvx::startup {
namespace {

void PrepareRuntime(EngineContext& context) { context.files.ResetLongPathSwitches(); }

void RequireWindows2000OrLater(EngineContext& context) {
  checks::DetectOperatingSystem(context);
  // A major version of 5 or above passes. The box below is built directly because no language
  // texts are loaded yet.
  if (context.system.OsMajor >= 5) return;
  context.platform.ui.MessageBox(u"This installer is not able to run on " +
                                     checks::OsDisplayName(context.system) +
                                     u". Please run this installer on a newer version of Windows.",
                                 u"Error",
                                 platform::message_box::kOk | platform::message_box::kIconError);
  EndSetup(context);
}

void ReadDepPolicy(EngineContext& context) {
  // Every run that reaches this point has a major version of at least 5, so the policy is always
  // read here.
  if (context.system.OsMajor > 4) context.settings.DepPolicy = context.platform.system.GetDepPolicy();
}

// The common controls and the theme serve windows only; a very silent run
// shows none, and loading them costs it a good part of its start-up.
void PrepareWindows(EngineContext& context) {
  // RunModeFromSwitches reads CommandArgs directly, so this step must follow ApplyCommandLine.
  if (RunModeFromSwitches(context.settings.CommandArgs) == RunMode::kVerySilent) return;
  context.platform.ui.InitCommonControls();
  context.settings.ThemeActive = context.platform.system.IsThemeActive();
}

// Windows 7 without a service pack otherwise offers to re-run installers in
// compatibility mode after they end.
void MarkCompatibility(EngineContext& context) {
  const auto& facts = context.system;
  if (facts.OsMajor != 6 || facts.OsMinor != 1 || facts.ServicePackMajor != 0) return;
  auto& registry = context.platform.registry;
  static constexpr char16_t kKey[] =
      u"SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION\\APPCOMPATFLAGS\\COMPATIBILITY "
      u"ASSISTANT\\PERSISTED";
  const auto root = platform::RegistryRoot::kCurrentUser;
  // The value is written only if the key could be created. It is named by the engine's full
  // program path and set to DWORD 1.
  if (registry.CreateKey(root, kKey, platform::RegistryView::kDefault) != 0) return;
  registry.SetValue(root, kKey, EngineProgramPath(context), platform::RegistryView::kDefault,
                    platform::RegistryValue::Dword(1));
}

void ApplyCommandLine(EngineContext& context) {
  auto& s = context.settings;
  const auto parts = ReadCommandLine(context.platform.system.GetCommandLine(), s.EngineName,
                                     s.EngineFolder);
  s.CommandArgs = parts.command_args;
  s.SetupFolder = parts.setup_folder;
  s.SeparateEngineFolder = parts.separate_engine_folder;
  // Without a definition path, SetupFolder is already the engine folder and the current directory
  // is left alone.
  if (parts.definition_path_given) context.files.SetCurrentDirectoryU(s.SetupFolder);
}

void DumpTranslationsIfAsked(EngineContext& context) {
  // The dump file has a relative name, so it lands in the current directory, which
  // ApplyCommandLine may have moved to SetupFolder.
  if (!HasSwitch(context.settings.CommandArgs, u"/LANGDIAG")) return;
  std::vector<uint8_t> bytes;
  if (context.platform.system.LoadRcData(ui::kTranslationResource, bytes) != 0) return;
  try {
    const auto translations =
        fileio::BytesToText(bytes, fileio::kDetect, nullptr, context.platform.system);
    context.files.WriteTextFile(u"KVXSetup-SetupTranslations.txt", translations,
                                static_cast<int>(fileio::TextEncoding::kUtf16Le), true);
  } catch (const FileError&) {
    // The dump is a diagnostic aid; the run goes on without it.
  }
}

void ShowHelpIfAsked(EngineContext& context) {
  // Help ends the run before the builder key is checked or the definition is loaded.
  if (!WantsHelp(context.settings.CommandArgs)) return;
  context.platform.ui.MessageBoxIndirect(HelpText(), kHelpCaption, platform::message_box::kOk);
  EndSetup(context);
}

void CheckBuilderKey(EngineContext& context) {
  auto& registry = context.platform.registry;
  const auto root = platform::RegistryRoot::kLocalMachine;
  // A result of 0 means the key exists. Then the log path is recorded. The 32-bit view is set
  // whether or not the key exists.
  if (registry.KeyExists(root, log::kBuilderKey, platform::RegistryView::k32) == 0) {
    context.settings.BuilderKeyPresent = true;
    context.log.record_path = true;
    context.log.RecordLastLogPath(u"");
  }
  context.CurrentRegistryView = platform::RegistryView::k32;
}

void LoadDefinitionAndEarlySettings(EngineContext& context) {
  definition::LoadDefinition(context);
  definition::ReadEarlySettings(context);
}

// Texts are needed before the definition is read; the definition or the
// command line may then ask for another language.
void LoadAutomaticLanguage(EngineContext& context) { ui::LoadLanguage(context, u""); }

void ChooseLanguage(EngineContext& context) {
  auto& s = context.settings;
  // A forced language from the command line wins over USELANGUAGE.
  if (auto forced = LanguageForceSwitch(s.CommandArgs)) {
    s.ForcedLanguage = *forced;
    ui::LoadLanguage(context, s.ForcedLanguage);
    return;
  }
  const auto requested = text::Trim(s.USELANGUAGE);
  // An empty USELANGUAGE or "AUTO" keeps the language loaded automatically at the start.
  if (!requested.empty() && !text::EqualsNoCase(requested, u"AUTO")) {
    ui::LoadLanguage(context, requested);
  }
}

void ResolveFoldersFirstTime(EngineContext& context) {
  // The view is set again so that folder resolution reads the 32-bit view whatever the loaded
  // definition left.
  context.CurrentRegistryView = platform::RegistryView::k32;
  definition::ResolveSystemFolders(context);
}

void DetectExeDistribution(EngineContext& context) {
  auto& s = context.settings;
  const auto temp = text::ToLower(context.folders.TempFolder);
  // For example, with no separate engine folder, TempFolder "C:\T\" and SetupFolder "c:\t\pkg",
  // the lowercased setup folder contains the temp folder, so the result is true. An empty temp
  // would match every folder, hence its check.
  s.ViaExeDistribution = s.SeparateEngineFolder.empty() && !temp.empty() &&
                         text::Contains(text::ToLower(s.SetupFolder), temp);
}

void ShowStartupMessage(EngineContext& context) {
  const auto& s = context.settings;
  if (s.RunMode == RunMode::kInteractive && !text::Trim(s.MSGONSTARTUP).empty()) {
    ShowMessage(context, s.MSGONSTARTUP);
  }
}

void DetectCdFlag(EngineContext& context) {
  // The flag is a "cdflag.dat" file in the setup folder.
  context.settings.CdFlag = context.files.FileExistsU(context.settings.SetupFolder + u"\\cdflag.dat");
}

// The second stage runs long steps between rare message pumps; a ghost
// window must not replace the splash meanwhile.
void DisableWindowGhosting(EngineContext& context) {
  context.platform.ui.DisableWindowGhosting();
}

}  // namespace

AfterFirstStage RunFirstStage(EngineContext& context) {
  PrepareRuntime(context);
  RequireWindows2000OrLater(context);
  LoadAutomaticLanguage(context);
  ReadEngineIdentity(context);
  ReadDepPolicy(context);
  ReadApplicationTitle(context);
  MarkCompatibility(context);
  ApplyCommandLine(context);
  PrepareWindows(context);
  DumpTranslationsIfAsked(context);
  ShowHelpIfAsked(context);
  CheckBuilderKey(context);
  LoadDefinitionAndEarlySettings(context);
  ChooseLanguage(context);
  ResolveFoldersFirstTime(context);
  DetectExeDistribution(context);
  ShowStartupMessage(context);
  // The interrupted-install recovery needs the definition's NAME and the resolved folders, so it
  // runs after them.
  RecoverInterruptedInstall(context);
  RecoverInterruptedUpgrade(context);
  DetectCdFlag(context);
  PrepareAnimationSupport(context);
  PrepareStartupAudio(context);
  DisableWindowGhosting(context);
  const auto& s = context.settings;
  // Every other case, such as a silent run, goes straight on to the second stage.
  return s.RunMode == RunMode::kInteractive && s.SHOWWELCOME ? AfterFirstStage::kShowSplash
                                                             : AfterFirstStage::kContinue;
}

}  // namespace kvx::startup
