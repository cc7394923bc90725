// The information or licence text of the wizard's second screen: given
// inline in the definition or in a text file of the distribution.
#include "core/run_end.h"
#include "ui/wizard_controller.h"

namespace kvx::ui {
namespace {

using text::Text;

constexpr char16_t kMissingFileMessage[] =
    u"Note for developers: Make sure you are running your install from the created distribution "
    u"file and are not trying to just run Setup.exe by itself away from the files it needs to "
    u"operate.\r\n\r\nError: The license/disclaimer file specified for this language cannot be "
    u"found. You cannot install this program.";

Text UnreadableFileMessage(const Text& path) {
  return u"The file: " + path +
         u" that contains information about the program cannot be accessed or is having trouble "
         u"being read correctly.  You cannot install this program.";
}

// Every line followed by CR LF, as the inline text is kept.
Text ReadTextLines(fileio::FileLayer& files, const Text& path) {
  const int slot = files.FreeFileU();
  files.OpenForInput(path, slot);
  Text contents;
  try {
    for (bool more = true; more;) {
      Text line;
      more = files.LineInputU(slot, line);
      if (more || !line.empty()) contents += line + u"\r\n";
    }
  } catch (const FileError&) {
    files.CloseU(slot);
    throw;
  }
  files.CloseU(slot);
  return contents;
}

}  // namespace

Text WizardController::InformationText() const {
  const auto& disclaimer = context_.items.disclaimer;
  if (disclaimer.file.empty()) return disclaimer.text;
  const Text& folder = context_.settings.SetupFolder;
  const Text path = folder + (text::StartsWith(disclaimer.file, u"\\") ? u"" : u"\\") +
                    disclaimer.file;
  if (!context_.files.FileExistsU(path)) {
    FatalEnd(context_, kMissingFileMessage, kMissingFileMessage,
                      ExitCode::kLicenceUnreadable);
  }
  try {
    return ReadTextLines(context_.files, path);
  } catch (const FileError&) {
    const Text message = UnreadableFileMessage(path);
    FatalEnd(context_, message, message, ExitCode::kLicenceUnreadable);
  }
}

}  // namespace kvx::ui
