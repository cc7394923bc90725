// TASKSCHEDULERITEM: blocks: the task's definition text and to whom it applies.
#include "definition/block_parser.h"

namespace kvx::definition {
namespace {

// Later tests override earlier ones, so "1" beats every word: "ALL" gives 0, "NONADMIN" 2, "ADMIN"
// 1 and "ALL,1" 1, while a value with none of them keeps current.
int16_t AppliesTo(text::TextView value, int16_t current) {
  int16_t result = current;
  if (text::Contains(value, u"ALL")) result = 0;
  if (text::Contains(value, u"0")) result = 0;
  if (text::Contains(value, u"NONADMIN")) result = 2;
  if (text::Contains(value, u"NON-ADMIN")) result = 2;
  if (text::Contains(value, u"2")) result = 2;
  // "NON-ADMIN" also contains "ADMIN"; it stays 2.
  if (text::Contains(value, u"ADMIN") && result != 2) result = 1;
  if (text::Contains(value, u"1")) result = 1;
  return result;
}

// Unlike AppliesTo, "ADMIN" counts only at the value's start, so "NONADMIN" stays 2; "1" anywhere
// still wins, and an unmatched value keeps current.
int16_t NadoWhere(text::TextView value, int16_t current) {
  int16_t result = current;
  if (text::Contains(value, u"NONADMIN") || text::Contains(value, u"NON-ADMIN") ||
      text::Contains(value, u"2")) {
    result = 2;
  }
  // The value's own leading blanks do not hide the word.
  if (text::StartsWith(text::Trim(value), u"ADMIN")) result = 1;
  if (text::Contains(value, u"1")) result = 1;
  return result;
}

// Returns the upper-cased, untrimmed rest of the line after the key, which suits the substring
// tests above.
std::optional<text::Text> UpperValue(const stmt::Line& line, text::TextView key) {
  const size_t at = line.Find(key);
  if (at == text::npos) return std::nullopt;
  return line.upper.substr(at + key.size());
}

}  // namespace

size_t ReadTaskBlock(SectionLines lines, size_t open, TaskItem& task) {
  task.name = text::Trim(*stmt::Line(lines[open]).ValueOf(u"TASKSCHEDULERITEM:"));
  return ReadBlockBody(lines, open, kTaskBlockReach, u"/TASKSCHEDULERITEM", kTaskNotClosedMessage,
                       [&](const stmt::Line& line) {
                         if (auto v = UpperValue(line, u"APPLIESTO:")) {
                           task.applies_to = AppliesTo(*v, task.applies_to);
                         }
                         if (auto v = UpperValue(line, u"NADOWHERE:")) {
                           task.nado_where = NadoWhere(*v, task.nado_where);
                         }
                         // Every line handed to this callback is appended after CR LF, key lines
                         // included, so the definition text begins with a line break.
                         task.definition += u"\r\n" + line.trimmed;
                       });
}

}  // namespace kvx::definition
