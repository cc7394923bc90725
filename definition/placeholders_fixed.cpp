// Placeholders with one fixed name: folders, dates and times, account names.
#include "definition/placeholders_internal.h"

namespace kvx::definition::placeholders {
namespace {

// Two digits for clock and calendar parts: 7 gives "07", and 12 stays "12".
Text Pad2(int value) { return (value < 10 ? u"0" : u"") + text::FromInt(value); }

// Left-pads with zeros to four digits: 987 gives "0987". Values with four or more digits are kept
// whole.
Text Pad4(int value) {
  Text digits = text::FromInt(value);
  return Text(digits.size() < 4 ? 4 - digits.size() : 0, u'0') + digits;
}

// The clock is read once per LineState and then reused. Every date and time placeholder in the
// same set of lines therefore shows one moment, even if the clock ticks between them.
const platform::LocalTime& Now(LineState& state) {
  if (!state.now) state.now = state.context.platform.clock.Now();
  return *state.now;
}

Text Time(LineState& state, TextView separator) {
  const auto& t = Now(state);
  const Text sep(separator);
  return Pad2(t.hour) + sep + Pad2(t.minute) + sep + Pad2(t.second);
}

// A separate engine folder, when set, is used instead of the setup folder.
Text SetupFolder(const SetupSettings& s) {
  return s.SeparateEngineFolder.empty() ? s.SetupFolder : s.SeparateEngineFolder;
}

// Fixed names have no close text, so the inner part is ignored. The value is computed only when an
// occurrence is found.
void Replace(Text& line, TextView name, const std::function<Text()>& value) {
  ReplaceEach(line, name, u"", [&](TextView, size_t, size_t) { return value(); });
}

// Outside the checks sections these folders need an administrator.
void ReplaceAdminFolder(LineState& state, Text& line, TextView name, const Text& folder) {
  // The flag is set only when an occurrence is actually replaced, and only outside the checks
  // sections.
  Replace(line, name, [&] {
    if (!state.in_checks_section) state.context.folders.AdminFoldersUsed = true;
    return folder;
  });
}

// The drive is the first character of the Windows folder: C:\WINDOWS gives "C:".
void ReplaceRootDrive(LineState& state, Text& line) {
  const Text& windows = state.context.folders.WindowsFolder;
  const Text drive = windows.substr(0, 1) + u":";
  // Only an occurrence whose end is the line's end gets a trailing backslash. A line ending in
  // <ROOTDRIVE> gets "C:\", while "<ROOTDRIVE>\Data" becomes "C:\Data".
  ReplaceEach(line, u"<ROOTDRIVE>", u"", [&](TextView, size_t, size_t end) {
    return end == line.size() ? drive + u"\\" : drive;
  });
}

}  // namespace

// Each name is searched over the whole line in turn. <TEMPFOLDERDESIGNATED> may create the work
// folder and throws FileError when it cannot, which reaches the caller.
void ReplaceFixedPlaceholders(LineState& state, Text& line) {
  EngineContext& context = state.context;
  const Folders& f = context.folders;
  ReplaceAdminFolder(state, line, u"<WINDOWSFOLDER>", f.WindowsFolder);
  ReplaceAdminFolder(state, line, u"<SYSTEMFOLDER>", f.SystemFolder);
  Replace(line, u"<SETUPFOLDER>", [&] { return SetupFolder(context.settings); });
  Replace(line, u"<TEMPFOLDER>", [&] { return f.TempFolder; });
  Replace(line, u"<TEMPFOLDERDESIGNATED>", [&] { return DesignatedWorkFolder(context); });
  // Month first, dashes between parts, four-digit year; DATESTD below puts the year first.
  Replace(line, u"<FUNCTION:DATE>", [&] {
    const auto& t = Now(state);
    return Pad2(t.month) + u"-" + Pad2(t.day) + u"-" + Pad4(t.year);
  });
  Replace(line, u"<FUNCTION:DATESTD>", [&] {
    const auto& t = Now(state);
    return Pad4(t.year) + u"-" + Pad2(t.month) + u"-" + Pad2(t.day);
  });
  Replace(line, u"<FUNCTION:TIME>", [&] { return Time(state, u":"); });
  Replace(line, u"<FUNCTION:TIMESTD>", [&] { return Time(state, u":"); });
  Replace(line, u"<FUNCTION:TIMESTD2>", [&] { return Time(state, u"."); });
  Replace(line, u"<CURRENTUSER>", [&] { return context.account.AccountName; });
  Replace(line, u"<LOUSER>", [&] { return context.account.LoggedOnUser; });
  ReplaceRootDrive(state, line);
}

}  // namespace kvx::definition::placeholders
