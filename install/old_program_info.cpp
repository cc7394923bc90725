// What the found version's uninstall data file says about that installation.
#include "install/installed_versions_internal.h"
#include "install/uninstall_data_internal.h"

namespace kvx::install {
namespace {

struct OldProgramInfo {
  Text name;
  bool remove_program_folder = false;
  Text office_first_run_list;
};

// The header lines up to the end of the program information.
OldProgramInfo ParseProgramInfo(const uninstall_data::Lines& lines) {
  OldProgramInfo info;
  for (const Text& raw : lines) {
    const Text line = text::Trim(raw);
    const Text upper = text::ToUpper(line);
    if (upper == u"</PROGRAMINFO>") break;
    auto after = [&](TextView key) { return text::Trim(TextView(line).substr(key.size())); };
    if (text::StartsWith(upper, u"NAME:")) {
      info.name = after(u"NAME:");
    } else if (text::StartsWith(upper, u"REMPROGFOLDER:")) {
      info.remove_program_folder = text::LeadingInteger(after(u"REMPROGFOLDER:")) == 1;
    } else if (text::StartsWith(upper, u"ACCESSOFFICEFIRSTRUNADDED:")) {
      info.office_first_run_list = after(u"ACCESSOFFICEFIRSTRUNADDED:");
    }
  }
  return info;
}

[[noreturn]] void EndUnreadable(EngineContext& context) {
  installed::EndSearch(
      context,
      {u"Error: The OLD version's uninstall information could not be accessed.  The patch or "
       u"upgrade has failed.  You may wish to try backing up all your important data relating to "
       u"this program and then try removing the old version manually. Then re-run this setup "
       u"program.",
       u"The OLD version's uninstall information could not be accessed.", u"",
       ExitCode::kOldUninstallInfoUnusable});
}

}  // namespace

void ReadOldProgramInfo(EngineContext& context) {
  auto& s = context.settings;
  OldProgramInfo info;
  try {
    if (!context.files.FileExistsU(s.OldUninstallDataPath)) EndUnreadable(context);
    info =
        ParseProgramInfo(uninstall_data::ReadTextLines(context, s.OldUninstallDataPath, nullptr));
  } catch (const FileError&) {
    EndUnreadable(context);
  }
  if (info.name.empty()) EndUnreadable(context);
  s.OldProgramName = info.name;
  s.OldRemoveProgramFolder = info.remove_program_folder;
  s.OldOfficeFirstRunList = info.office_first_run_list;
}

}  // namespace kvx::install
