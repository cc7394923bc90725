// File conditions: existence or version of a file, with the system-folder
// rules of a 32-bit engine on 64-bit Windows.
#include "checks/custom_prerequisites_internal.h"
#include "checks/redirection.h"
#include "install/file_versions.h"
#include "log/install_log.h"
#include "core/run_end.h"

namespace kvx::checks::prereq {
namespace {

// kNone leaves redirection alone; k32 and k64 choose which system folder a path means.
enum class Folder { kNone, k32, k64 };

struct FileCondition {
  Text path;
  std::optional<Condition> condition;
};

// The operator begins at the first "=" or "!", or at the ">" or "<" just
// before such an "="; placeholders such as "<SYSTEMFOLDER>" hold neither.
FileCondition SplitFileCondition(TextView line) {
  // Example: '<SYSTEMFOLDER>\a.dll >= 6.1' steps back over '>', giving the path
  // '<SYSTEMFOLDER>\a.dll' and an at-least condition on '6.1'. A lone '!' without '=' yields no
  // condition, so only existence is tested.
  size_t at = line.find_first_of(u"=!");
  if (at == text::npos) return {text::Trim(line), std::nullopt};
  if (at > 0 && (line[at - 1] == u'>' || line[at - 1] == u'<')) --at;
  return {text::Trim(line.substr(0, at)), ParseCondition(text::Trim(line.substr(at)))};
}

[[noreturn]] void RedirectionFailed(EngineContext& context, TextView reason) {
  const Text message =
      u"Error: This installer will not work on your computer. Reason: " + Text(reason);
  context.settings.MessageText = message;
  // Very silent runs write the error-return file instead of showing the box.
  if (context.settings.RunMode == RunMode::kVerySilent) {
    log::WriteReturnErrorFile(context, u"64-Bit file redirection is not working correctly.",
                              message);
  } else {
    context.platform.ui.MessageBox(message, u"Error", platform::message_box::kOk);
  }
  context.settings.ExitCode = ExitCode::kRedirectionFailed;
  EndSetup(context);
}

// Redirection on reaches the 32-bit system folder through System32, off the
// native one. Returns the state to restore afterwards.
bool SwitchFor(PrerequisiteRun& run, Folder folder) {
  auto& context = run.context;
  const bool was_off = context.system.RedirectionOff;
  // On 32-bit Windows, or for kNone, nothing is switched or reported.
  if (!context.system.Is64BitWindows || folder == Folder::kNone) return was_off;
  if (folder == Folder::k64 && !DisableFileSystemRedirection(context)) {
    RedirectionFailed(context,
                      u"64-bit filesystem redirection could not be disabled on your "
                      u"computer.");
  }
  if (folder == Folder::k32 && !RevertFileSystemRedirection(context)) {
    RedirectionFailed(context,
                      u"64-bit filesystem redirection was needed but could not be "
                      u"enabled on your computer.");
  }
  run.report.Add(context.system.RedirectionOff ? u"64-bit filesystem redirection is off."
                                               : u"64-bit filesystem redirection is on.");
  // Returns the state before switching, which Restore compares against.
  return was_off;
}

void Restore(EngineContext& context, bool was_off) {
  // Switches back only if the state actually changed.
  if (was_off == context.system.RedirectionOff) return;
  if (was_off && !DisableFileSystemRedirection(context)) {
    RedirectionFailed(context,
                      u"64-bit filesystem redirection could not be re-disabled on your "
                      u"computer.");
  }
  if (!was_off && !RevertFileSystemRedirection(context)) {
    RedirectionFailed(context,
                      u"64-bit filesystem redirection could not be re-enabled on your "
                      u"computer.");
  }
}

Text ReplaceNoCase(Text s, TextView from, TextView to) {
  for (size_t at = text::FindNoCase(s, from); at != text::npos;
       at = text::FindNoCase(s, from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

// "*text*" as the file name: the first file of the folder whose name holds text.
Text ResolvePattern(EngineContext& context, const Text& path) {
  const size_t slash = path.rfind(u'\\');
  const Text folder = slash == text::npos ? Text() : path.substr(0, slash);
  const Text name = path.substr(slash == text::npos ? 0 : slash + 1);
  const size_t first = name.find(u'*');
  const size_t second = first == text::npos ? text::npos : name.find(u'*', first + 1);
  // Names without two asterisks are used as given. Only the text between the first two asterisks
  // is matched, ignoring case; anything after the second is ignored.
  if (second == text::npos) return path;
  const Text inner = name.substr(first + 1, second - first - 1);
  std::vector<platform::FindEntry> entries;
  // A failed listing leaves the pattern itself for the existence test.
  if (context.platform.files.Find(folder + u"\\*", entries) != 0) return path;
  for (const auto& entry : entries) {
    // Folders are skipped, and the first file in listing order wins.
    if (entry.attributes & platform::file_attribute::kDirectory) continue;
    if (text::ContainsNoCase(entry.name, inner)) return folder + u"\\" + entry.name;
  }
  return path;
}

// Connecting texts for the report line, chosen by operator and by outcome.
struct Links {
  TextView success, failure;
};
Links LinksOf(Operator op) {
  switch (op) {
    case Operator::kEqual:
      return {u"' and needed to have a version of '", u"' but needed to have a version of '"};
    case Operator::kAtLeast:
    case Operator::kRange:
      return {u"' and needed to have a version of at least '",
              u"' but needed to have a version of at least '"};
    case Operator::kAtMost:
      return {u"' and needed to have a version of less than or equal to '",
              u"' but needed to have a version of less than or equal to '"};
    case Operator::kNotEqual:
      break;
  }
  // kNotEqual leaves the switch to share this return.
  return {u"' and needed to NOT have a version of '", u"' but needed to NOT have a version of '"};
}

bool Satisfies(EngineContext& context, Text version, const Condition& condition) {
  Text expected = condition.expected;
  // kEqual needs kSameVersion; each other single operator accepts all but one outcome. A range
  // needs both the kAtLeast test on the lower bound and the kAtMost test on the upper bound.
  const int16_t lower = install::CompareVersions(context, version, expected, true);
  switch (condition.op) {
    case Operator::kEqual:
      return lower == install::kSameVersion;
    case Operator::kNotEqual:
      return lower != install::kSameVersion;
    case Operator::kAtLeast:
      return lower != install::kSourceOlder;
    case Operator::kAtMost:
      return lower != install::kSourceNewer;
    case Operator::kRange:
      break;
  }
  Text upper = condition.upper;
  return lower != install::kSourceOlder &&
         install::CompareVersions(context, version, upper, true) != install::kSourceNewer;
}

CheckOutcome TestFile(PrerequisiteRun& run, const Text& raw_path,
                      const std::optional<Condition>& condition) {
  const Text path = ResolvePattern(run.context, raw_path);
  // Existence is tested first, so a missing file fails even a not-equal condition.
  if (!run.context.files.FileExistsU(path)) {
    run.report.Add(u"Failed file check on '" + path +
                   u"'. File could not be found / does not exist.");
    return CheckOutcome::kFailed;
  }
  if (!condition) {
    run.report.Add(u"Successful file check on '" + path + u"'. The file did exist.");
    return CheckOutcome::kPassed;
  }
  install::FileVersion version;
  // A file without readable version info fails any version condition.
  if (!install::ReadFileVersion(run.context.platform.shell, path, version)) {
    run.report.Add(u"Failed file check on '" + path + u"'. Could not get the file's version info.");
    return CheckOutcome::kFailed;
  }
  const Text v = install::VersionText(version);
  const bool ok = Satisfies(run.context, v, *condition);
  const Links links = LinksOf(condition->op);
  Text line = (ok ? u"Successful file check on '" : u"Failed file check on '") + path +
              u"'. Its reported version was '" + v + Text(ok ? links.success : links.failure) +
              condition->expected + u"'";
  // Range lines name the upper bound after the lower one.
  if (condition->op == Operator::kRange) {
    line += u" and of less than or equal to '" + condition->upper + u"'";
  }
  run.report.Add(line);
  return ok ? CheckOutcome::kPassed : CheckOutcome::kFailed;
}

CheckOutcome TestIn(PrerequisiteRun& run, Folder folder, const FileCondition& file) {
  // Redirection is restored after every test, whether it passed or failed.
  const bool was_off = SwitchFor(run, folder);
  const CheckOutcome outcome = TestFile(run, file.path, file.condition);
  Restore(run.context, was_off);
  return outcome;
}

struct Target {
  Folder folder = Folder::kNone;
  bool ignored = false;
};

Target ChooseFolder(PrerequisiteRun& run, FileCondition& file, const Text& line) {
  auto& context = run.context;
  const Text& system = context.folders.SystemFolder;
  const bool is64 = context.system.Is64BitWindows;
  Target target;
  // The placeholders are tried in this order and only the first kind found is replaced, in every
  // occurrence. A path that starts with the system folder itself counts as <SYSTEMFOLDER>.
  if (text::ContainsNoCase(file.path, u"<SYSTEMFOLDER64BIT>")) {
    target.folder = Folder::k64;
    file.path = ReplaceNoCase(file.path, u"<SYSTEMFOLDER64BIT>", system);
    if (!is64) {
      // With system_folder_mode 1 the 32-bit folder stands in; the folder stays k64, but SwitchFor
      // switches nothing on 32-bit Windows.
      target.ignored = run.prerequisite.system_folder_mode != 1;
      run.report.Add(target.ignored
                         ? u"This is a 32-bit OS which does not have a 64-bit system folder. This "
                           u"file condition will be ignored."
                         : u"This is a 32-bit OS which does not have a 64-bit system folder, but "
                           u"the 32-bit folder will be used to test this condition instead.");
    }
  } else if (text::ContainsNoCase(file.path, u"<SYSTEMFOLDER32BIT>")) {
    target.folder = Folder::k32;
    file.path = ReplaceNoCase(file.path, u"<SYSTEMFOLDER32BIT>", system);
  } else if (text::ContainsNoCase(file.path, u"<SYSTEMFOLDER>") ||
             (!system.empty() && text::StartsWithNoCase(file.path, system))) {
    file.path = ReplaceNoCase(file.path, u"<SYSTEMFOLDER>", system);
    // A plain system-folder path means the native folder only for a 64-bit install on 64-bit
    // Windows; otherwise it means the 32-bit folder.
    const bool native = context.settings.INSTALLAS64BIT && is64;
    target.folder = native ? Folder::k64 : Folder::k32;
    run.report.Add((native ? u"64-bit system folder will be used. (Line: "
                           : u"32-bit system folder will be used. (Line: ") +
                   line + u")");
  }
  return target;
}

}  // namespace

CheckOutcome EvaluateFileCheck(PrerequisiteRun& run, const Text& line) {
  FileCondition file = SplitFileCondition(line);
  const Target target = ChooseFolder(run, file, line);
  // Verdict::Take ignores this outcome, so the check leaves the verdict unchanged.
  if (target.ignored) return CheckOutcome::kIgnored;
  const CheckOutcome outcome = TestIn(run, target.folder, file);
  // There is one retry in the other system folder, only for a failed test that has a system
  // folder, with mode 1, on 64-bit Windows. Example: a failed k32 test retries once as k64, and
  // the retry's result is final.
  const bool retry = outcome == CheckOutcome::kFailed && target.folder != Folder::kNone &&
                     run.prerequisite.system_folder_mode == 1 && run.context.system.Is64BitWindows;
  if (!retry) return outcome;
  const Folder other = target.folder == Folder::k64 ? Folder::k32 : Folder::k64;
  run.report.Add(other == Folder::k64
                     ? u"Attempting re-try of file condition in 64-bit system folder."
                     : u"Attempting re-try of file condition in 32-bit system folder.");
  // The same resolved path is tested again with the redirection state switched the other way.
  return TestIn(run, other, file);
}

}  // namespace kvx::checks::prereq
