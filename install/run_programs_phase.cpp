/*
 * Runs each <RUNPROGRAMS> item. RunItem prepares the command against the setup folder, derives a
 * Variant from the item and the account, and logs a line labelled by Label. StartItem then starts
 * the item either as the logged-on user or through RunProgramEx. RunProgramsPhase logs the outcome
 * and enters the setup folder again after every item.
 */
#include "install/run_programs_phase.h"

#include "core/errors.h"
#include "install/prepare_command.h"
#include "install/run_program.h"
#include "install/run_program_user.h"

namespace kvx::install {
namespace {

using text::Text;

// How one item is started, and the label its log line carries.
struct Variant {
  bool standard_user = false;  // as the logged-on user, else through RunProgramEx
  bool document = false;       // not waited for and not a program
  bool console = false;
};

Text Label(const Variant& variant, bool wait) {
  std::vector<Text> notes;
  // For example, a standard-user document item gives " - RUN PROGRAM (Run as Non-Admin, NO WAIT,
  // CmdExecute): ", a waited console program gives " - RUN PROGRAM (runmode 0): ", and an item
  // with no notes gives " - RUN PROGRAM: ".
  if (variant.standard_user) notes.push_back(u"Run as Non-Admin");
  if (!wait) notes.push_back(u"NO WAIT");
  if (variant.document) {
    if (variant.standard_user) notes.push_back(u"CmdExecute");
  } else if (variant.console) {
    notes.push_back(u"runmode 0");
  }
  Text label = u" - RUN PROGRAM";
  for (size_t i = 0; i < notes.size(); ++i) label += (i == 0 ? u" (" : u", ") + notes[i];
  return label + (notes.empty() ? u": " : u"): ");
}

bool StartItem(EngineContext& context, const definition::RunProgramItem& item,
               const SplitCommandResult& split, const Variant& variant) {
  if (variant.standard_user) {
    if (variant.document) {
      // A document opened for the logged-on user goes through cmd.exe /C with the command quoted,
      // hidden and not waited for.
      const Text shell = context.folders.SystemFolder + u"\\cmd.exe /C \"" + item.command + u"\"";
      return RunAsLoggedOnUser(context, shell, u"", true, false);
    }
    return RunAsLoggedOnUser(context, item.command, u"", variant.console, item.wait);
  }
  RunProgramOptions options;
  options.program = item.command;
  options.folder = split.folder;
  options.wait = item.wait;
  options.show_state = variant.console && !variant.document ? platform::show_window::kHide
                                                            : platform::show_window::kNormal;
  options.method = kShellExecuteEx;
  return RunProgramEx(context, options);
}

bool RunItem(EngineContext& context, definition::RunProgramItem& item) {
  const SplitCommandResult split =
      PrepareCommand(context, item.command, context.settings.SetupFolder);
  Variant variant;
  variant.standard_user =
      item.run_as_standard_user && context.account.Impersonation && context.system.OsMajor >= 6;
  variant.document = !item.wait && !NamesProgram(context, item.command);
  variant.console = IsConsoleProgram(context, split.program_path);
  context.log.LogLine(context.log.Timestamp() + Label(variant, item.wait) + item.command);
  return StartItem(context, item, split, variant);
}

}  // namespace

void RunProgramsPhase(EngineContext& context) {
  for (definition::RunProgramItem& item : context.items.run_programs) {
    bool started = false;
    try {
      started = RunItem(context, item);
    } catch (const FileError&) {
      started = false;
    }
    context.log.LogLine(context.log.Timestamp() +
                        (started ? u" - RUN PROGRAM SUCCESSFUL" : u" - RUN PROGRAM FAILED!"));
    EnterFolder(context, context.settings.SetupFolder);
  }
}

}  // namespace kvx::install
