/*
 * Loads the display language at startup. It reads the translation resource into lines, builds the
 * language table, and chooses a language with a font test bound to the platform font service. It
 * then reads that language's text series and replaces context.language in one move. Every failure
 * on this path goes through EndForLanguage, which does not return, so nothing after those calls
 * runs with bad data.
 */
#include "ui/language_load.h"

#include "definition/definition_lines.h"
#include "fileio/text_encoding.h"
#include "core/run_end.h"
#include "ui/language_file.h"
#include "ui/language_font.h"
#include "ui/language_select.h"

namespace kvx::ui {
namespace {

using text::Text;
using text::TextView;

// Language errors come before any translated text exists, so they use the
// system's message box. A run that cannot show its texts has failed, so it
// does not end with the success code.
[[noreturn]] void EndForLanguage(EngineContext& context, TextView message) {
  context.platform.ui.MessageBox(message, u"Error",
                                 platform::message_box::kOk | platform::message_box::kIconError);
  context.settings.ExitCode = ExitCode::kDefinitionUnreadable;
  EndSetup(context);
}

std::vector<Text> ReadTranslationLines(EngineContext& context) {
  constexpr TextView kUnreadable = u"Error: No languages could be found for use.";
  auto& system = context.platform.system;
  std::vector<uint8_t> bytes;
  // A nonzero result from LoadRcData means the resource could not be read.
  if (system.LoadRcData(kTranslationResource, bytes) != 0) EndForLanguage(context, kUnreadable);
  try {
    // The encoding is detected from the bytes; a decoding FileError ends the run in the same way
    // as a missing resource.
    return definition::CutLines(fileio::BytesToText(bytes, fileio::kDetect, nullptr, system));
  } catch (const FileError&) {
    EndForLanguage(context, kUnreadable);
  }
}

std::vector<LanguageEntry> ReadTable(EngineContext& context, const std::vector<Text>& lines) {
  std::vector<LanguageEntry> table;
  try {
    table = ReadLanguageLines(lines);
  } catch (const TranslationError& error) {
    EndForLanguage(context, error.message);
  }
  // An empty table would leave ChooseLanguage nothing to index, so the run ends here.
  if (table.empty()) {
    EndForLanguage(context, u"Error: No languages could be found for use. This will end.");
  }
  return table;
}

}  // namespace

void LoadLanguage(EngineContext& context, TextView requested) {
  const auto lines = ReadTranslationLines(context);
  LanguageState state;
  state.table = ReadTable(context, lines);
  platform::Fonts* fonts = context.platform.fonts;
  const LanguageChoice choice =
      ChooseLanguage(state.table, requested, context.platform.system.GetUserDefaultUiLanguage(),
                     [fonts](TextView face) { return IsFontAvailable(fonts, face); });
  const LanguageEntry& language = state.table[choice.index];
  auto texts = ReadSeries(lines, language.series);
  // A chosen language whose series block is missing or has no end marker ends the run; no other
  // language is tried.
  if (!texts) {
    EndForLanguage(context, u"Error: Language support for language: " + language.name +
                                u" is corrupted. This will end.");
  }
  // The state is filled only after every check has passed, and context.language is assigned last.
  state.name = language.name;
  state.series = language.series;
  state.primary_font = choice.primary_font;
  state.fallback_font = choice.fallback_font;
  state.font_mode = language.font_mode;
  state.char_set = language.char_set;
  state.english_in_use = choice.english_in_use;
  state.texts = std::move(*texts);
  context.language_name = state.name;
  context.language = std::move(state);
}

}  // namespace kvx::ui
