#include "ui/disclaimer_controller.h"

#include "core/errors.h"
#include "core/run_end.h"
#include "ui/lang_text.h"

namespace kvx::ui {
namespace {

using text::Text;

// Texts up to this length fit the label.
constexpr size_t kLabelLimit = 525;

// Languages of font classes 1 and 2 show everything but the title in 12
// points; the others have a smaller text box and option buttons.
void LoadFonts(const EngineContext& context, DisclaimerPage& page) {
  const LanguageState& language = context.language;
  const bool larger = language.font_mode == 1 || language.font_mode == 2;
  const auto font = [&](int points, bool bold = false) {
    return ApplyLanguageFont(context, points, 0, bold, LanguageFontName(language),
                             language.char_set);
  };
  page.title_font = font(16, true);
  page.text_font = font(page.in_text_box && !larger ? 10 : 12);
  page.button_font = font(12);
  page.option_font = font(larger ? 12 : 10);
}

Text ReadLicenceFile(EngineContext& context, const Text& path) {
  auto& files = context.files;
  const int slot = files.FreeFileU();
  files.OpenForInput(path, slot);
  Text text, line;
  // LineInputU reports whether more lines follow; the last one comes with false.
  bool more = true;
  while (more) {
    more = files.LineInputU(slot, line);
    if (more || !line.empty()) text += line + u"\r\n";
  }
  files.CloseU(slot);
  return text;
}

[[noreturn]] void EndUnreadable(EngineContext& context, const Text& path) {
  FatalEnd(context,
                    u"The file: " + path +
                        u" that contains information about the program cannot be accessed or "
                        u"is having trouble being read correctly.  You cannot install this "
                        u"program.",
                    u"The licence file cannot be read.", ExitCode::kLicenceUnreadable,
                    FatalDisplay::kEveryMode);
}

// DISCLAIMERTYPE not 0 puts a file's text into the box; 0 lets short texts
// into the label.
bool FileTextInBox(size_t length, int16_t disclaimer_type) {
  return disclaimer_type != 0 || length > kLabelLimit;
}

// A long inline text goes into the box unless DISCLAIMERTYPE is 0; a short
// one only when it is 1.
bool InlineTextInBox(size_t length, int16_t disclaimer_type) {
  return length > kLabelLimit ? disclaimer_type != 0 : disclaimer_type == 1;
}

Text LicenceFilePath(const EngineContext& context, const Text& name) {
  const Text& folder = context.settings.SetupFolder;
  return !name.empty() && name.front() == u'\\' ? folder + name : folder + u"\\" + name;
}

}  // namespace

DisclaimerPage LoadDisclaimerPage(EngineContext& context, const DisclaimerSource& source) {
  const definition::DisclaimerValues& values = context.items.disclaimer;
  DisclaimerPage page;
  page.caption = text::ReplaceAll(LangText(context, values.TEXTTYPE != 0 ? 25 : 24), u"%1",
                                  context.settings.NAME);
  page.agree_text = LangText(context, 45);
  page.disagree_text = LangText(context, 46);
  page.cancel_text = LangText(context, 11);
  page.install_text = LangText(context, 10);
  if (source.from_file) {
    try {
      page.text = ReadLicenceFile(context, source.file);
    } catch (const FileError&) {
      EndUnreadable(context, source.file);
    }
    page.in_text_box = FileTextInBox(page.text.size(), values.DISCLAIMERTYPE);
  } else {
    page.text = values.text;
    page.in_text_box = InlineTextInBox(page.text.size(), values.DISCLAIMERTYPE);
  }
  LoadFonts(context, page);
  return page;
}

void RunDisclaimer(EngineContext& context, const DisclaimerSource& source) {
  const DisclaimerPage page = LoadDisclaimerPage(context, source);
  switch (context.disclaimer_window->Run(page)) {
    case DisclaimerChoice::kInstall:
      return;
    case DisclaimerChoice::kCancel:
      context.log.DiscardInstallLog();
      context.settings.ExitCode = ExitCode::kCancelled;
      break;
    case DisclaimerChoice::kClosed:
      if (context.settings.ExitCode == ExitCode::kSuccess) {
        context.settings.ExitCode = ExitCode::kCancelled;
      }
      break;
  }
  EndSetup(context);
}

void ShowDisclaimer(EngineContext& context) {
  if (context.settings.RunMode != RunMode::kInteractive || !context.disclaimer_window) return;
  const definition::DisclaimerValues& values = context.items.disclaimer;
  DisclaimerSource source;
  if (values.file.empty()) {
    if (values.text.empty()) return;
  } else {
    source.from_file = true;
    source.file = LicenceFilePath(context, values.file);
    if (!context.files.FileExistsU(source.file)) return;
  }
  RunDisclaimer(context, source);
}

}  // namespace kvx::ui
