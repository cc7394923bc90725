// Check programs: a program that leaves "kvxsetup-ret1.dat" in the temp folder
// reports a failure; the Office/Access checker adds "kvxsetup-ret2.dat".
#include <algorithm>
#include <vector>

#include "checks/custom_prerequisites_internal.h"
#include "checks/custom_prerequisites_run.h"

namespace kvx::checks::prereq {
namespace {

// The check program creates this file only when its checks failed; RunCheckProgram decides failure
// by whether the file exists, not by the exit code.
constexpr char16_t kFailureFile[] = u"kvxsetup-ret1.dat";
constexpr char16_t kInformationFile[] = u"kvxsetup-ret2.dat";
constexpr TextView kOfficeVersionMarker = u"office version: ";

// Special flags 2 and 3 mark the Office/Access checker; only these read the information file and
// the extra fields of the failure file.
bool IsOfficeChecker(const definition::CustomPrerequisite& p) {
  return p.special_flag == 2 || p.special_flag == 3;
}

// The path is the temp folder, a backslash and the name, e.g. TempFolder "C:\Temp" gives
// "C:\Temp\kvxsetup-ret1.dat".
Text ResultFile(const EngineContext& context, TextView name) {
  return context.folders.TempFolder + u"\\" + Text(name);
}

// Every line of a result file; the file is deleted afterwards.
std::vector<Text> TakeLines(EngineContext& context, const Text& path) {
  auto& files = context.files;
  std::vector<Text> lines;
  const int slot = files.FreeFileU();
  files.OpenForInput(path, slot, static_cast<int>(context.DefinitionEncoding));
  Text line;
  // LineInputU reports whether more lines follow; the last one comes with false.
  bool more = true;
  while (more) {
    more = files.LineInputU(slot, line, static_cast<int>(context.DefinitionEncoding));
    // The final line is kept only when it is non-empty, so a trailing newline adds no entry; empty
    // lines before it are kept, which keeps line numbers aligned with the file.
    if (more || !line.empty()) lines.push_back(line);
  }
  files.CloseU(slot);
  // Deleting the file after reading stops a later check from reading it again.
  files.Kill(path);
  return lines;
}

// Lines are numbered from 1; a number past the last line yields empty text, so a short file leaves
// the later fields empty.
Text LineAt(const std::vector<Text>& lines, size_t number) {
  return number <= lines.size() ? lines[number - 1] : Text();
}

void CollectOfficeVersions(EngineContext& context, TextView line) {
  auto& versions = context.settings.OfficeVersionsToHandle;
  // Every case-insensitive "office version: " in the line adds the text up to the next space or
  // tab, e.g. "Office Version: 16 office version: 15" adds "16" and "15"; empty or already listed
  // versions are skipped.
  for (size_t at = text::FindNoCase(line, kOfficeVersionMarker); at != text::npos;
       at = text::FindNoCase(line, kOfficeVersionMarker, at + 1)) {
    const size_t from = at + kOfficeVersionMarker.size();
    size_t end = from;
    while (end < line.size() && line[end] != u' ' && line[end] != u'\t') ++end;
    Text version(line.substr(from, end - from));
    if (!version.empty() &&
        std::find(versions.begin(), versions.end(), version) == versions.end()) {
      versions.push_back(std::move(version));
    }
  }
}

// Lines 1 and 2 are the Access folder and bitness the checker found; the rest
// goes to the report.
void ReadInformationFile(PrerequisiteRun& run, bool check_failed) {
  const auto lines = TakeLines(run.context, ResultFile(run.context, kInformationFile));
  auto& folders = run.context.folders;
  folders.AccessFolder = folders.CheckerAccessFolder = LineAt(lines, 1);
  folders.AccessBits = LineAt(lines, 2);
  // Index 2 skips the two lines used above; every other line goes to the report, and office
  // versions are collected only when the check failed.
  for (size_t i = 2; i < lines.size(); ++i) {
    run.report.Add(lines[i]);
    if (check_failed) CollectOfficeVersions(run.context, lines[i]);
  }
}

void CorrectCheckerExitCode(PrerequisiteRun& run, const Text& expected_text) {
  const int64_t expected = text::LeadingInteger(expected_text);
  // The exit code is replaced only when the expected text starts with a nonzero integer and the
  // checker returned 0, e.g. "3" with exit code 0 sets 3 and adds the note.
  if (expected == 0 || run.prerequisite.exit_code != 0) return;
  run.prerequisite.exit_code = static_cast<int32_t>(expected);
  run.report.Add(
      u"Unusual situation: The exit code returned from the Access checker doesn't match the "
      u"expected exit code based on the temp log. Expected exit code was " +
      text::FromInt(expected) + u", but 0 was returned. Proceeding based on expected exit code.");
}

CheckOutcome ReportFailure(PrerequisiteRun& run, const Text& command, uint32_t code, bool first) {
  auto& p = run.prerequisite;
  const auto lines = TakeLines(run.context, ResultFile(run.context, kFailureFile));
  const bool checker = IsOfficeChecker(p);
  if (checker) {
    p.checker_access_label = LineAt(lines, 2);
    p.checker_office_version = LineAt(lines, 3);
    p.checker_service_pack = LineAt(lines, 4);
    p.checker_page = LineAt(lines, 5);
    if (first) CorrectCheckerExitCode(run, LineAt(lines, 6));
  }
  Text line = u"Failed RunCheckEXE: '" + command +
              u"'. It reported that its checks failed. Specific reason: " + LineAt(lines, 1) +
              u" [Exit Code: " + text::FromUInt(code) + u"]";
  if (checker) line += u" [IU/WEB Access Ver: " + p.checker_access_label + u"]";
  run.report.Add(line);
  return CheckOutcome::kFailed;
}

}  // namespace

CheckOutcome RunCheckProgram(PrerequisiteRun& run, const Text& command, bool first) {
  auto& files = run.context.files;
  const Text failure = ResultFile(run.context, kFailureFile);
  const Text information = ResultFile(run.context, kInformationFile);
  // A file left by an earlier program must not speak for this one.
  if (files.FileExistsU(failure)) files.Kill(failure);
  if (files.FileExistsU(information)) files.Kill(information);

  const ProgramRun result = RunPrerequisiteProgram(run.context, command, false);
  // The exit code is stored only on the first run, and before the started test, so a program that
  // could not start stores 0.
  if (first) run.prerequisite.exit_code = static_cast<int32_t>(result.exit_code);
  if (!result.started) {
    run.report.Add(u"Failed RunCheckEXE: '" + command + u"'. Could not run this program.");
    return CheckOutcome::kFailed;
  }
  const bool failed = files.FileExistsU(failure);
  // The information file is read before ReportFailure so the checker's folder and bitness are
  // stored whether or not it failed.
  if (IsOfficeChecker(run.prerequisite) && files.FileExistsU(information)) {
    ReadInformationFile(run, failed);
  }
  if (failed) return ReportFailure(run, command, result.exit_code, first);
  run.report.Add(u"Success on RunCheckEXE: '" + command +
                 u"'. It reported that its checks passed. [Exit Code: " +
                 text::FromUInt(result.exit_code) + u"]");
  return CheckOutcome::kPassed;
}

}  // namespace kvx::checks::prereq
