#include "startup/engine_run.h"

#include "core/run_end.h"
#include "startup/first_stage.h"
#include "startup/hand_over.h"
#include "startup/second_stage.h"
#include "startup/splash.h"
#include "ui/splash_view.h"

namespace kvx::startup {
namespace {

int64_t ErrorNumber(const FileError& error) { return error.number; }

// Errors that escape a stage's own handling end the run with the stage's
// message and code.
template <typename Stage>
void RunTrapped(EngineContext& context, Stage stage, text::TextView text_before_number,
                text::TextView text_after_number, ExitCode code, bool always_show) {
  int64_t number = 0;
  try {
    stage();
    return;
  } catch (const FileError& error) {
    number = ErrorNumber(error);
  } catch (const std::exception&) {
    number = 51;  // internal error
  }
  const auto message =
      text::Text(text_before_number) + text::FromInt(number) + text::Text(text_after_number);
  if (always_show) {
    FatalEnd(context, message, message, code, FatalDisplay::kEveryMode);
  }
  // Very silent runs record this message as the reason, with no detail.
  context.settings.MessageText = message;
  if (context.settings.RunMode == RunMode::kVerySilent) {
    log::WriteReturnErrorFile(context, message, u"");
    context.settings.ExitCode = code;
    EndSetup(context);
  }
  FatalEnd(context, message, message, code);
}

constexpr text::TextView kLaunchErrorText =
    u"ERROR: An unknown serious error occurred which prevents Setup from launching.  This "
    u"program cannot be installed on your computer. Error #: ";

template <typename Step>
void RunLaunchTrapped(EngineContext& context, Step step) {
  RunTrapped(context, step, kLaunchErrorText, u".", ExitCode::kLaunchError, true);
}

void RunStagesAndHandOver(EngineContext& context) {
  const auto after_first = RunFirstStage(context);
  // Interactive runs with a welcome fade the splash before the second stage;
  // without a splash window the run goes straight on.
  if (after_first == AfterFirstStage::kShowSplash && context.splash_window) {
    RunLaunchTrapped(context, [&] { RunSplash(context, *context.splash_window); });
  }
  RunTrapped(
      context, [&] { InitialLoad(context); },
      u"An unknown error occurred in the initial loading of Setup. The program cannot be "
      u"installed. Error #",
      u".", ExitCode::kInstallFolderError, false);
  RunLaunchTrapped(context, [&] { HandOver(context); });
}

}  // namespace

ExitCode RunEngine(EngineContext& context) {
  try {
    RunStagesAndHandOver(context);
    context.settings.ExitCode = ExitCode::kSuccess;
    EndSetup(context);
  } catch (const SetupEnded& ended) {
    return ended.code;
  }
}

}  // namespace kvx::startup
