/*
 * Reads task blocks made of "key<separator>value" lines into create, delete or run requests, and
 * carries them out through context.platform.tasks. ReadTaskBlock parses each line with
 * ForEachKeyLine and the Apply*Key functions, converting symbol names, comma masks, booleans and
 * trigger times into values. CreateTask maps the resulting TaskDefinition onto a
 * platform::TaskRegistration and registers it, while RemoveTask and RunTask act on named tasks.
 * Block text is also rewritten line by line: MaskedTaskText hides passwords, TaskTextForUninstall
 * seals a PW value as a PWPROTECTED hex line, and OpenTaskText unseals it. The last registration
 * error is kept in context.records.LastTaskError.
 */
#include "install/scheduled_tasks.h"

#include <optional>
#include <string>
#include <vector>

#include "checks/impersonation.h"

namespace kvx::install {
namespace {

using text::Text;
using text::TextView;

// A name that a block may use in place of a number, together with that number.
struct Symbol {
  const char16_t* name;
  int value;
};

// Task Scheduler 2.0 enumeration names by their documented values, the
// priority names on the scheduler's 0 to 10 scale, and the calendar names
// as the scheduler's bit masks.
constexpr Symbol kCreateSymbols[] = {
    {u"TASK_LOGON_NONE", 0}, {u"TASK_LOGON_PASSWORD", 1}, {u"TASK_LOGON_S4U", 2},
    {u"TASK_LOGON_INTERACTIVE_TOKEN", 3}, {u"TASK_LOGON_GROUP", 4},
    {u"TASK_LOGON_SERVICE_ACCOUNT", 5}, {u"TASK_LOGON_INTERACTIVE_TOKEN_OR_PASSWORD", 6},
    {u"TASK_RUNLEVEL_HIGHEST", 1}, {u"TASK_ACTION_EXEC", 0}, {u"TASK_ACTION_COM_HANDLER", 5},
    {u"TASK_ACTION_SEND_EMAIL", 6}, {u"TASK_ACTION_SHOW_MESSAGE", 7}, {u"TASK_TRIGGER_EVENT", 0},
    {u"TASK_TRIGGER_TIME", 1}, {u"TASK_TRIGGER_DAILY", 2}, {u"TASK_TRIGGER_WEEKLY", 3},
    {u"TASK_TRIGGER_MONTHLY", 4}, {u"TASK_TRIGGER_MONTHLYDOW", 5}, {u"TASK_TRIGGER_IDLE", 6},
    {u"TASK_TRIGGER_REGISTRATION", 7}, {u"TASK_TRIGGER_BOOT", 8}, {u"TASK_TRIGGER_LOGON", 9},
    {u"TASK_TRIGGER_SESSION_STATE_CHANGE", 11}, {u"TASK_CONSOLE_CONNECT", 1},
    {u"TASK_CONSOLE_DISCONNECT", 2}, {u"TASK_REMOTE_CONNECT", 3}, {u"TASK_REMOTE_DISCONNECT", 4},
    {u"TASK_SESSION_LOCK", 7}, {u"TASK_SESSION_UNLOCK", 8}, {u"TASK_COMPATIBILITY_V1", 1},
    {u"TASK_COMPATIBILITY_V2", 2}, {u"TASK_CREATE_OR_UPDATE", 6},
    {u"THREAD_PRIORITY_UPPERNORMAL", 4}, {u"THREAD_PRIORITY_NORMAL", 5},
    {u"THREAD_PRIORITY_BELOW_NORMAL", 7},
    {u"SUNDAY", 1}, {u"MONDAY", 2}, {u"TUESDAY", 4}, {u"WEDNESDAY", 8}, {u"THURSDAY", 16},
    {u"FRIDAY", 32}, {u"SATURDAY", 64},
    {u"JANUARY", 1}, {u"FEBRUARY", 2}, {u"MARCH", 4}, {u"APRIL", 8}, {u"MAY", 16},
    {u"JUNE", 32}, {u"JULY", 64}, {u"AUGUST", 128}, {u"SEPTEMBER", 256}, {u"OCTOBER", 512},
    {u"NOVEMBER", 1024}, {u"DECEMBER", 2048},
    {u"WEEK_1", 1}, {u"WEEK_2", 2}, {u"WEEK_3", 4}, {u"WEEK_4", 8},
};

// These are the only names EXTRAFLAGS accepts, combined by OR; the DAY_n form is not recognised
// for this table.
constexpr Symbol kRunFlagSymbols[] = {
    {u"TASK_RUN_NO_FLAGS", 0}, {u"TASK_RUN_AS_SELF", 1}, {u"TASK_RUN_IGNORE_CONSTRAINTS", 2},
    {u"TASK_RUN_USE_SESSION_ID", 4}, {u"TASK_RUN_USER_SID", 8},
};

// The lookup ignores case. The DAY_n rule applies only when the table is kCreateSymbols, which is
// recognised by the address of its first element.
template <size_t N>
bool FindSymbol(const Symbol (&table)[N], const Text& element, int& number) {
  for (const Symbol& symbol : table) {
    if (text::EqualsNoCase(element, symbol.name)) return number = symbol.value, true;
  }
  // "DAY_1" to "DAY_31": one bit per day of the month.
  if (&table[0] == &kCreateSymbols[0] && text::StartsWithNoCase(element, u"DAY_")) {
    const Text digits = element.substr(4);
    const int64_t day = text::LeadingInteger(digits);
    // The round trip through FromInt rejects "DAY_01", "DAY_3X" and similar forms. DAY_3 gives 1
    // << 2 = 4, and DAY_31 gives bit 30.
    if (day >= 1 && day <= 31 && text::FromInt(day) == digits) {
      return number = static_cast<int>(1u << (day - 1)), true;
    }
  }
  return false;
}

// Leading-number conversion of a text that starts like a number.
bool PlainNumber(const Text& trimmed, int& number) {
  if (trimmed.empty()) return false;
  const char16_t first = trimmed[0];
  // A leading digit, sign, dot or '&' is enough. The number is whatever LeadingInteger reads from
  // the start, and the rest of the text is not examined.
  const bool numeric = (first >= u'0' && first <= u'9') || first == u'-' || first == u'+' ||
                       first == u'.' || first == u'&';
  if (!numeric) return false;
  number = static_cast<int>(text::LeadingInteger(trimmed));
  return true;
}

// One element or, split at commas, several combined by OR; names become
// their numbers first.
template <size_t N>
bool ConvertList(const Symbol (&table)[N], TextView value, bool list, int& number) {
  std::vector<Text> elements;
  if (list) {
    Text rest(value);
    while (true) {
      const size_t comma = rest.find(u',');
      // Each comma ends an element, so a trailing or doubled comma yields an empty element. An
      // empty element matches neither a name nor a number, so the whole value fails.
      elements.push_back(text::Trim(rest.substr(0, comma)));
      if (comma == Text::npos) break;
      rest = rest.substr(comma + 1);
    }
  } else {
    elements.push_back(text::Trim(value));
  }
  int combined = 0;
  for (const Text& element : elements) {
    int one = 0;
    if (!FindSymbol(table, element, one) && !PlainNumber(element, one)) return false;
    // A single element is taken as it is, and several are combined by OR: "MONDAY, FRIDAY" gives 2
    // | 32 = 34, and "JANUARY,MARCH" gives 5.
    combined = elements.size() == 1 ? one : (combined | one);
  }
  number = combined;
  return true;
}

bool ToNumber(TextView value, int& number) {
  return ConvertList(kCreateSymbols, value, false, number);
}
bool ToMask(TextView value, int& number) { return ConvertList(kCreateSymbols, value, true, number); }

// Besides TRUE and FALSE, any number or kCreateSymbols name is accepted, with nonzero meaning
// true: "1" and "TASK_LOGON_PASSWORD" are true, while "0" and "TASK_LOGON_NONE" are false.
bool ToBoolean(TextView value, bool& flag) {
  const Text trimmed = text::Trim(value);
  if (text::EqualsNoCase(trimmed, u"TRUE")) return flag = true, true;
  if (text::EqualsNoCase(trimmed, u"FALSE")) return flag = false, true;
  int number = 0;
  if (!ToNumber(trimmed, number)) return false;
  flag = number != 0;
  return true;
}

Text WithoutQuotes(TextView value) { return text::ReplaceAll(value, u"\"", u""); }

// "CURRENT USER": the logged-on user while impersonating, else the engine's account.
Text AccountFor(const EngineContext& context, const Text& value) {
  // Only the text CURRENT USER, trimmed and compared without case, is replaced; any other value is
  // returned untrimmed.
  if (!text::EqualsNoCase(text::Trim(value), u"CURRENT USER")) return value;
  return checks::Impersonating(context) ? context.account.LoggedOnUser
                                        : context.account.AccountName;
}

// --- trigger times ---
int64_t DaysFromCivil(int y, int m, int d) {
  // The year is shifted to begin in March, so February's leap day falls at its end. Days are then
  // counted in whole eras of 400 years, 146097 days each, plus the day within the era. For
  // example, month 1 day 1 becomes day 306 of the shifted year.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// This is the inverse of DaysFromCivil: TriggerTime adds whole days to a DaysFromCivil result and
// reads the calendar date back with this function.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// A value below 10 is zero-padded, so 7 gives "07".
Text TwoDigits(int value) { return (value < 10 ? u"0" : u"") + text::FromInt(value); }

struct Clock {
  int64_t day = 0;   // days since 1970-01-01
  int seconds = 0;   // of the day
};

bool ParseTimeOfDay(TextView part, int& seconds) {
  std::vector<int> fields;
  Text rest(part);
  while (!rest.empty()) {
    fields.push_back(static_cast<int>(text::LeadingInteger(text::Before(rest, u":"))));
    const size_t colon = rest.find(u':');
    if (colon == Text::npos) break;
    rest = rest.substr(colon + 1);
  }
  if (fields.empty()) return false;
  // Missing minutes and seconds count as 0: "8:5" gives 8*3600 + 5*60 = 29100 seconds, and "10"
  // gives 36000.
  fields.resize(3, 0);
  seconds = fields[0] * 3600 + fields[1] * 60 + fields[2];
  return true;
}


// False when the time part holds no time of day.
bool TriggerTime(EngineContext& context, TextView value, Text& result) {
  // Reads "[date]T[time]" or a time alone and writes "y-mm-ddThh:mm:ss" followed by any offset
  // that was given. The date and time parts are split at the first T, in either case.
  const platform::LocalTime now = context.platform.clock.Now();
  const int64_t today = DaysFromCivil(now.year, now.month, now.day);
  const int now_seconds = now.hour * 3600 + now.minute * 60 + now.second;
  Text date_part, time_part;
  const size_t t = text::SimpleUpper(value).find(u'T');
  if (t == Text::npos) {
    time_part = Text(value);
  } else {
    date_part = Text(value.substr(0, t));
    time_part = Text(value.substr(t + 1));
  }
  int seconds = now_seconds;
  Text offset;
  const Text upper_time = text::SimpleUpper(text::Trim(time_part));
  // NOW+n adds n minutes to the present time of day. With a date of NOW or no date, and no offset,
  // the result stays on today unless those minutes carry it past midnight.
  const size_t now_plus = upper_time.find(u"NOW+");
  if (now_plus != Text::npos) {
    seconds = now_seconds + static_cast<int>(text::LeadingInteger(upper_time.substr(now_plus + 4))) * 60;
  } else if (!upper_time.empty() && upper_time != u"NOW") {
    // The first + or - starts an offset that is copied to the end of the result, so "10:00+02:00"
    // keeps "+02:00".
    const size_t sign = time_part.find_first_of(u"+-");
    if (sign != Text::npos) {
      offset = time_part.substr(sign);
      time_part = time_part.substr(0, sign);
    }
    const Text clock = text::Trim(time_part);
    // A time that is neither NOW nor begins with a digit makes the whole key, and so the block
    // read, fail.
    if (clock.empty() || clock[0] < u'0' || clock[0] > u'9') return false;
    ParseTimeOfDay(clock, seconds);
  }
  int64_t day = today;
  const Text upper_date = text::SimpleUpper(text::Trim(date_part));
  if (upper_date.empty() || upper_date == u"NOW") {
    // Without a date, a time already past, or any offset, moves the run to tomorrow: at 10:00,
    // "08:15" gives tomorrow 08:15, while "11:00" stays today.
    day = !offset.empty() || seconds < now_seconds ? today + 1 : today;
  } else if (upper_date.find(u"NOW") != Text::npos) {
    const size_t plus = upper_date.find(u"NOW+");
    // A date that contains NOW but not NOW+ is taken as today.
    day = today + (plus == Text::npos ? 0 : text::LeadingInteger(upper_date.substr(plus + 4)));
  } else {
    // A date given as yyyy-mm-dd.
    const Text y = text::Before(upper_date, u"-");
    const Text rest = text::After(upper_date, u"-");
    const int month = static_cast<int>(text::LeadingInteger(text::Before(rest, u"-")));
    const int day_of_month = static_cast<int>(text::LeadingInteger(text::After(rest, u"-")));
    // The year needs some text before the first dash, and month and day must lie within 1 to 12
    // and 1 to 31.
    if (y.empty() || month < 1 || month > 12 || day_of_month < 1 || day_of_month > 31) return false;
    day = DaysFromCivil(static_cast<int>(text::LeadingInteger(y)), month, day_of_month);
  }
  // Seconds beyond one day roll into the date: at 23:30, "NOW+60" gives 88200 seconds, so the day
  // becomes tomorrow and the time 00:30:00.
  day += seconds / 86400;
  seconds %= 86400;
  int y = 0, m = 0, d = 0;
  CivilFromDays(day, y, m, d);
  result = text::FromInt(y) + u"-" + TwoDigits(m) + u"-" + TwoDigits(d) + u"T" +
           TwoDigits(seconds / 3600) + u":" + TwoDigits(seconds / 60 % 60) + u":" +
           TwoDigits(seconds % 60) + offset;
  return true;
}

// Keys arrive upper-cased. A false return comes only from a value that does not convert, and it
// stops the read of the whole block. Both spellings of the delete-after key, and both attachment
// keys, fill the same field.
bool ApplyCreateKey(EngineContext& context, const Text& k, const Text& value, TaskDefinition& d) {
  if (k == u"TASKNAME") return d.name = value, true;
  if (k == u"TASKDESC") return d.description = value, true;
  if (k == u"TASKFOLDER") return d.folder = value, true;
  if (k == u"TASKAUTHOR") return d.author = value, true;
  if (k == u"ACTIONTYPE") return ToNumber(value, d.action_type);
  if (k == u"ACTIONEXE") return d.exe_path = value, true;
  if (k == u"ACTIONEXEARGS") return d.exe_args = value, true;
  if (k == u"ACTIONEXEWORKINGDIRECTORY") return d.exe_folder = value, true;
  if (k == u"ACTIONSHOWMSGTEXT") return d.message_text = value, true;
  if (k == u"ACTIONSHOWMSGTITLE") return d.message_title = value, true;
  if (k == u"ACTIONEMAILSERVER") return d.mail_server = value, true;
  if (k == u"ACTIONEMAILFROM") return d.mail_from = value, true;
  if (k == u"ACTIONEMAILREPLYTO") return d.mail_reply_to = value, true;
  if (k == u"ACTIONEMAILTO") return d.mail_to = value, true;
  if (k == u"ACTIONEMAILSUBJECT") return d.mail_subject = value, true;
  if (k == u"ACTIONEMAILBODY") return d.mail_body = value, true;
  if (k == u"ACTIONEMAILATTACHMENT" || k == u"ACTIONEMAILATTACHMENT(0)") {
    return d.mail_attachment = value, true;
  }
  if (k == u"LOGONTYPE") return ToNumber(value, d.logon_type);
  if (k == u"GROUPID") return d.group_id = value, true;
  if (k == u"USERID") return d.user_id = AccountFor(context, value), true;
  if (k == u"PW") return d.password = value, true;
  if (k == u"HIDDEN") return ToBoolean(value, d.hidden);
  if (k == u"RUNELEVATED") return ToBoolean(value, d.run_elevated);
  if (k == u"RUNELEVATEDCREATEANYWAY") return ToBoolean(value, d.run_elevated_create_anyway);
  if (k == u"WAKETORUN") return ToBoolean(value, d.wake_to_run);
  if (k == u"DELETEEXPIREDTASKAFTER" || k == u"DELETEXPIREDTASKAFTER") {
    return d.delete_expired_after = value, true;
  }
  if (k == u"PRIORITY") return ToNumber(value, d.priority);
  if (k == u"EXECUTIONTIMELIMIT") return d.execution_time_limit = value, true;
  if (k == u"BLOCKHARDTERMINATE") return ToBoolean(value, d.block_hard_terminate);
  if (k == u"NOBATTERYSTART") return ToBoolean(value, d.no_battery_start);
  if (k == u"STOPIFGOINGONBATTERY") return ToBoolean(value, d.stop_if_going_on_battery);
  if (k == u"STARTWHENAVAILABLE") return ToBoolean(value, d.start_when_available);
  if (k == u"RUNONLYIFIDLE") return ToBoolean(value, d.run_only_if_idle);
  if (k == u"IDLEDURATION") return d.idle_duration = value, true;
  if (k == u"IDLEWAITTIMEOUT") return d.idle_wait_timeout = value, true;
  if (k == u"STOPONIDLEEND") return ToBoolean(value, d.stop_on_idle_end);
  if (k == u"RESTARTONIDLE") return ToBoolean(value, d.restart_on_idle);
  if (k == u"MULTIPLEINSTANCES") return ToNumber(value, d.multiple_instances);
  if (k == u"RESTARTCOUNT") return ToNumber(value, d.restart_count);
  if (k == u"RESTARTINTERVAL") return d.restart_interval = value, true;
  if (k == u"RUNONLYIFNETWORKAVAIL") return ToBoolean(value, d.run_only_if_network);
  if (k == u"NETWORKNAME") return d.network_name = value, true;
  if (k == u"NETWORKID") return d.network_id = value, true;
  if (k == u"TRIGGERTYPE") return ToNumber(value, d.trigger_type);
  if (k == u"TRIGGERSTARTTIME") return TriggerTime(context, value, d.start_time);
  if (k == u"TRIGGERSTOPTIME") return TriggerTime(context, value, d.stop_time);
  if (k == u"TRIGGERREPEATINTERVAL") return d.repeat_interval = value, true;
  if (k == u"TRIGGERREPEATDURATION") return d.repeat_duration = value, true;
  if (k == u"TRIGGERREPEATSTOPATDURATIONEND") return ToBoolean(value, d.repeat_stop_at_end);
  if (k == u"TRIGGERDAYSINTERVAL") return ToNumber(value, d.days_interval);
  if (k == u"TRIGGERWEEKSINTERVAL") return ToNumber(value, d.weeks_interval);
  if (k == u"TRIGGERDAYSOFWEEK") return ToMask(value, d.days_of_week);
  if (k == u"TRIGGERDAYSOFMONTH") return ToMask(value, d.days_of_month);
  if (k == u"TRIGGERMONTHSOFYEAR") return ToMask(value, d.months_of_year);
  if (k == u"TRIGGERWEEKSOFMONTH") return ToMask(value, d.weeks_of_month);
  if (k == u"TRIGGERRUNONLASTDAYOFMONTH") return ToBoolean(value, d.run_on_last_day_of_month);
  if (k == u"TRIGGERRUNONLASTWEEKOFMONTH") return ToBoolean(value, d.run_on_last_week_of_month);
  if (k == u"TRIGGERDELAY") return d.trigger_delay = value, true;
  if (k == u"TRIGGERUSERID") return d.trigger_user_id = AccountFor(context, value), true;
  if (k == u"TRIGGERSTATECHANGE") return ToNumber(value, d.state_change);
  return true;  // unknown keys are ignored
}

// Only NOSTOP can fail here, when its value is not a boolean.
bool ApplyDeleteKey(const Text& k, const Text& value, TaskDeleteRequest& r) {
  if (k == u"TASKNAME") return r.name = value, true;
  if (k == u"TASKFOLDER") return r.folder = value, true;
  if (k == u"NOSTOP") return ToBoolean(value, r.no_stop);
  return true;
}

bool ApplyRunKey(const Text& k, const Text& value, TaskRunRequest& r) {
  if (k == u"TASKNAME") return r.name = value, true;
  if (k == u"TASKFOLDER") return r.folder = value, true;
  if (k == u"EXEPARAMS") return r.parameters = value, true;
  if (k == u"SESSIONID") {
    int session = 0;
    // SESSIONID accepts only a leading number; symbol names are not looked up for it.
    if (!PlainNumber(value, session)) return false;
    return r.session_id = session, true;
  }
  if (k == u"EXTRAFLAGS") {
    int flags = 0;
    // EXTRAFLAGS is a comma list of kRunFlagSymbols names or numbers combined by OR, so
    // "TASK_RUN_AS_SELF, TASK_RUN_USER_SID" gives 9.
    if (!ConvertList(kRunFlagSymbols, value, true, flags)) return false;
    return r.flags = flags, true;
  }
  if (k == u"USERACCT") return r.account = value, true;
  return true;
}

// Values of these keys lose every quote character.
bool DropsQuotes(const Text& key) {
  for (const char16_t* name : {u"TASKNAME", u"TASKFOLDER", u"ACTIONEXE",
                               u"ACTIONEXEWORKINGDIRECTORY", u"ACTIONEMAILATTACHMENT",
                               u"ACTIONEMAILATTACHMENT(0)", u"GROUPID", u"USERID"}) {
    if (key == name) return true;
  }
  return false;
}

enum class Action { kCreate, kDelete, kRun, kOther };

Action ActionOf(TextView action) {
  const Text upper = text::SimpleUpper(text::Trim(action));
  // An empty action means create, and an unknown action makes ReadTaskBlock fail at once.
  if (upper.empty() || upper == u"CREATE") return Action::kCreate;
  if (upper == u"DELETE") return Action::kDelete;
  if (upper == u"RUN") return Action::kRun;
  return Action::kOther;
}

// Calls line(key upper-cased, value) for each "key<separator>value" line of
// the text; stops at the first false.
template <typename Line>
bool ForEachKeyLine(TextView block, TextView separator, Line&& line) {
  Text rest(block);
  while (true) {
    const size_t end = rest.find(u"\r\n");
    // Each CRLF-separated line is trimmed and split at the first separator. Lines without the
    // separator are skipped, and so is every line when the separator is empty.
    const Text piece = text::Trim(rest.substr(0, end));
    const size_t at = piece.find(separator);
    if (at != Text::npos && !separator.empty()) {
      const Text key = text::SimpleUpper(text::Trim(piece.substr(0, at)));
      if (!line(key, text::Trim(piece.substr(at + separator.size())))) return false;
    }
    if (end == Text::npos) return true;
    rest = rest.substr(end + 2);
  }
}

Text TimeStamp(EngineContext& context) {
  const platform::LocalTime now = context.platform.clock.Now();
  // The stamp has minute resolution, in the form yyyymmdd-hhmm; it becomes part of the principal
  // and trigger ids.
  return text::FromInt(now.year) + TwoDigits(now.month) + TwoDigits(now.day) + u"-" +
         TwoDigits(now.hour) + TwoDigits(now.minute);
}

Text EngineNameWithoutExtension(const EngineContext& context) {
  const Text& name = context.settings.EngineName;
  // Drops the text from the last dot onward, so "setup.exe" gives "setup"; the result is the
  // author when the block names none.
  const size_t dot = name.rfind(u'.');
  return dot == Text::npos ? name : name.substr(0, dot);
}

// The folder of an exec action's program when no working folder is given.
Text DerivedWorkingFolder(const Text& exe_path) {
  Text path = exe_path;
  const size_t dot = path.find(u'.');
  // A dot followed by three characters and then a blank marks the end of the program path, so the
  // arguments are cut off. For example, C:\Tools\run.exe /q becomes C:\Tools\run.exe, and the
  // folder returned is C:\Tools.
  if (dot != Text::npos && dot + 4 < path.size() && path[dot + 4] == u' ') {
    path = path.substr(0, dot + 4);
  }
  const size_t slash = path.rfind(u'\\');
  const Text file = slash == Text::npos ? path : path.substr(slash + 1);
  const size_t at = path.find(file);
  // A path without a folder in front of the file name, such as run.exe, gives no working folder.
  if (file.empty() || at == Text::npos || at < 2) return Text();
  return path.substr(0, at - 1);
}

void AddTrigger(const TaskDefinition& d, const Text& stamp, platform::TaskRegistration& task) {
  namespace kind = platform::task_trigger;
  const int type = d.trigger_type;
  const bool calendar = type >= kind::kTime && type <= kind::kMonthlyDow;
  // Event and registration triggers, like any other unlisted type, add no trigger at all, while an
  // idle trigger gets only its type and id.
  if (!calendar && type != kind::kIdle && type != kind::kBoot && type != kind::kLogon &&
      type != kind::kSessionStateChange) {
    return;
  }
  task.trigger_type = type;
  task.trigger_id = u"T" + stamp;
  // Start and end boundaries, the execution limit, repetition and random delay apply only to the
  // calendar kinds, and repetition is set only when an interval is given.
  if (calendar) {
    task.start_boundary = d.start_time;
    task.end_boundary = d.stop_time;
    task.trigger_execution_time_limit = d.execution_time_limit;
    if (!d.repeat_interval.empty()) {
      task.repetition_interval = d.repeat_interval;
      task.repetition_duration = d.repeat_duration;
      task.repetition_stop_at_end = d.repeat_stop_at_end;
    }
    task.random_delay = d.trigger_delay;
  }
  switch (type) {
    case kind::kDaily:
      // An interval left at 0 is sent as 1; weekly intervals are handled the same way.
      task.days_interval = d.days_interval == 0 ? 1 : d.days_interval;
      break;
    case kind::kWeekly:
      task.weeks_interval = d.weeks_interval == 0 ? 1 : d.weeks_interval;
      task.days_of_week = d.days_of_week;
      break;
    case kind::kMonthly:
      task.days_of_month = d.days_of_month;
      task.months_of_year = d.months_of_year;
      task.run_on_last_day_of_month = d.run_on_last_day_of_month;
      break;
    case kind::kMonthlyDow:
      task.days_of_week = d.days_of_week;
      task.months_of_year = d.months_of_year;
      task.weeks_of_month = d.weeks_of_month;
      task.run_on_last_week_of_month = d.run_on_last_week_of_month;
      break;
    case kind::kBoot:
      task.delay = d.trigger_delay;
      break;
    case kind::kLogon:
      task.delay = d.trigger_delay;
      task.trigger_user_id = d.trigger_user_id;
      break;
    case kind::kSessionStateChange:
      task.delay = d.trigger_delay;
      task.trigger_user_id = d.trigger_user_id;
      task.state_change = d.state_change;
      break;
    default:
      break;
  }
}

void AddAction(const TaskDefinition& d, platform::TaskRegistration& task) {
  switch (d.action_type) {
    case platform::task_action::kExec:
      task.action_type = d.action_type;
      task.exe_path = d.exe_path;
      task.exe_arguments = d.exe_args;
      // An empty working folder is derived from the program path, NODEFINE in any case leaves none
      // set, and any other value is used as given.
      if (d.exe_folder.empty()) {
        task.exe_working_folder = DerivedWorkingFolder(d.exe_path);
      } else if (!text::EqualsNoCase(d.exe_folder, u"NODEFINE")) {
        task.exe_working_folder = d.exe_folder;
      }
      break;
    case platform::task_action::kEmail:
      task.action_type = d.action_type;
      task.mail_server = d.mail_server;
      task.mail_from = d.mail_from;
      task.mail_reply_to = d.mail_reply_to;
      task.mail_to = d.mail_to;
      task.mail_subject = d.mail_subject;
      task.mail_body = d.mail_body;
      task.mail_attachment = d.mail_attachment;
      break;
    case platform::task_action::kMessage:
      task.action_type = d.action_type;
      task.message_body = d.message_text;
      // A message without a title is titled with the task's name.
      task.message_title = d.message_title.empty() ? d.name : d.message_title;
      break;
    // Any other action type leaves the registration without action fields.
    default:
      break;
  }
}

Text FolderOf(const Text& folder) { return folder.empty() ? Text(u"\\") : folder; }

// Both empty and "\" mean the scheduler's root, which this code never creates, empties or deletes.
bool IsRoot(const Text& folder) { return folder == u"\\" || folder.empty(); }

platform::TaskRegistration Registration(EngineContext& context, const TaskDefinition& d) {
  platform::TaskRegistration task;
  const Text stamp = TimeStamp(context);
  task.folder = FolderOf(d.folder);
  task.name = d.name;
  task.description = d.description;
  task.author = d.author.empty() ? EngineNameWithoutExtension(context) : d.author;
  // The principal and trigger ids share the minute stamp, with P and T in front.
  task.principal_id = u"P" + stamp;
  task.display_name = d.name;
  task.group_id = d.group_id;
  // A group id takes precedence: the user id is sent only when there is no group, and the account
  // set below is the group when one exists.
  if (d.group_id.empty()) task.user_id = d.user_id;
  task.logon_type = d.logon_type;
  task.run_level_highest = d.run_elevated;
  task.start_when_available = d.start_when_available;
  task.delete_expired_after = d.delete_expired_after;
  task.execution_time_limit = d.execution_time_limit;
  task.wake_to_run = d.wake_to_run;
  // A priority of 0 is sent as 7, the value kCreateSymbols gives THREAD_PRIORITY_BELOW_NORMAL.
  task.priority = d.priority == 0 ? 7 : d.priority;
  task.disallow_start_on_batteries = d.no_battery_start;
  task.stop_if_going_on_batteries = d.stop_if_going_on_battery;
  // BLOCKHARDTERMINATE is stored inverted as the allow-hard-terminate setting.
  task.allow_hard_terminate = !d.block_hard_terminate;
  task.hidden = d.hidden;
  task.run_only_if_idle = d.run_only_if_idle;
  task.idle_duration = d.idle_duration;
  task.idle_wait_timeout = d.idle_wait_timeout;
  task.stop_on_idle_end = d.stop_on_idle_end;
  task.restart_on_idle = d.restart_on_idle;
  task.multiple_instances = d.multiple_instances;
  task.restart_count = d.restart_count;
  task.restart_interval = d.restart_interval;
  task.run_only_if_network = d.run_only_if_network;
  if (d.run_only_if_network) {
    task.network_id = d.network_id;
    task.network_name = d.network_name;
  }
  AddTrigger(d, stamp, task);
  AddAction(d, task);
  task.account = d.group_id.empty() ? d.user_id : d.group_id;
  // Logon types 2 and 3, which are S4U and interactive token in kCreateSymbols, pass no
  // credentials. Type 5, service account, passes the account with an empty password. Every other
  // type passes the block's password.
  switch (d.logon_type) {
    case 2: case 3:
      task.pass_credentials = false;
      break;
    case 5:
      task.pass_credentials = true;
      task.password.clear();
      break;
    default:
      task.pass_credentials = true;
      task.password = d.password;
  }
  return task;
}

// The folder and each folder above it up to the root's child, deepest first.
std::vector<Text> FolderLevels(const Text& folder) {
  std::vector<Text> levels;
  Text path = folder;
  while (path.size() > 1 && path.back() == u'\\') path.pop_back();
  while (!IsRoot(path)) {
    levels.push_back(path);
    const size_t slash = path.rfind(u'\\');
    if (slash == Text::npos || slash == 0) break;
    path = path.substr(0, slash);
  }
  return levels;
}

// Only empty folders go; the first that stays keeps the ones above it.
void DeleteEmptyFolders(platform::TaskScheduler& tasks, const Text& folder) {
  for (const Text& level : FolderLevels(folder)) tasks.DeleteFolder(level);
}

// Removals leave alone any folder whose path contains MICROSOFT, in any case.
bool IsMicrosoftFolder(TextView folder) { return text::ContainsNoCase(folder, u"MICROSOFT"); }

// A folder that cannot be listed is still tried: the scheduler itself keeps
// a folder that holds a task.
void CleanUpFolder(platform::TaskScheduler& tasks, const Text& folder) {
  if (IsRoot(folder)) return;
  std::vector<Text> left;
  if (tasks.ListTasks(folder, left) != 0 || left.empty()) DeleteEmptyFolders(tasks, folder);
}

void StopAndWait(EngineContext& context, const Text& folder, const Text& name) {
  context.platform.tasks->StopTask(folder, name);
  // Pending UI messages are pumped after the stop request, before the caller deletes the task.
  context.platform.ui.PumpMessages();
}

bool RemoveAllInFolder(EngineContext& context, const Text& folder, bool no_stop) {
  // The root and Microsoft folders are never emptied wholesale, and a folder that cannot be listed
  // also returns false.
  if (IsRoot(folder) || IsMicrosoftFolder(folder)) return false;
  platform::TaskScheduler& tasks = *context.platform.tasks;
  std::vector<Text> names;
  if (tasks.ListTasks(folder, names) != 0) return false;
  // Each task is stopped first unless no_stop is set, then deleted; errors from single deletions
  // are not checked.
  for (const Text& name : names) {
    if (!no_stop) StopAndWait(context, folder, name);
    tasks.DeleteTask(folder, name);
  }
  CleanUpFolder(tasks, folder);
  return true;
}

Text Hex(const std::vector<uint8_t>& bytes) { return text::HexBytes(bytes.data(), bytes.size()); }

bool FromHex(TextView hex, std::vector<uint8_t>& bytes) {
  // Odd lengths fail, and only 0-9 and upper-case A-F count as digits, so "0A1F" gives {10, 31}
  // while "0a" fails.
  if (hex.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    int value = 0;
    for (size_t j = i; j < i + 2; ++j) {
      const char16_t c = hex[j];
      const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                        : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                 : -1;
      if (digit < 0) return false;
      value = value * 16 + digit;
    }
    bytes.push_back(static_cast<uint8_t>(value));
  }
  return true;
}

// Rewrites each line of a block text; keep(line, key) returns the new line,
// or nullopt to drop it.
template <typename Keep>
Text RewriteLines(TextView block, Keep&& keep) {
  Text out;
  Text rest(block);
  bool first = true;
  while (true) {
    const size_t end = rest.find(u"\r\n");
    const Text line = rest.substr(0, end);
    const size_t colon = line.find(u':');
    const Text key =
        colon == Text::npos ? Text() : text::SimpleUpper(text::Trim(line.substr(0, colon)));
    if (std::optional<Text> kept = keep(line, key, colon)) {
      // A CRLF precedes each kept line except the block's first line; the flag is cleared after
      // that first line whether or not it was kept.
      if (!first) out += u"\r\n";
      out += *kept;
    }
    first = false;
    if (end == Text::npos) return out;
    rest = rest.substr(end + 2);
  }
}

// The key of a line that holds a PW value sealed by data protection and written as hex.
constexpr char16_t kSealedKey[] = u"PWPROTECTED";

}  // namespace

bool TaskSchedulerAvailable(EngineContext& context) {
  // A missing scheduler interface and an unavailable scheduler both make CreateTask, RemoveTask
  // and RunTask return their failure value.
  return context.platform.tasks != nullptr && context.platform.tasks->Available();
}

bool ReadTaskBlock(EngineContext& context, TextView block, TextView action, TextView separator,
                   TaskRequests& requests) {
  // requests is reset first, so after a failure it holds only what the lines before the failing
  // one set.
  requests = TaskRequests();
  const Action kind = ActionOf(action);
  if (kind == Action::kOther) return false;
  return ForEachKeyLine(block, separator, [&](const Text& key, Text value) {
    // Quotes are removed before the empty test, so a value of just "" counts as empty. Empty
    // values are skipped and leave the field at its default.
    if (DropsQuotes(key)) value = WithoutQuotes(value);
    if (value.empty()) return true;
    switch (kind) {
      case Action::kCreate: return ApplyCreateKey(context, key, value, requests.create);
      case Action::kDelete: return ApplyDeleteKey(key, value, requests.remove);
      case Action::kRun: return ApplyRunKey(key, value, requests.run);
      default: return false;
    }
  });
}

bool ReadTaskBlock(EngineContext& context, TextView block, TextView action, TextView separator,
                   TaskDefinition& definition) {
  TaskRequests requests;
  // Only a create action is read; after a read failure, definition still receives whatever was
  // read.
  if (ActionOf(action) != Action::kCreate) return false;
  const bool read = ReadTaskBlock(context, block, action, separator, requests);
  definition = std::move(requests.create);
  return read;
}

int CreateTask(EngineContext& context, const TaskDefinition& definition) {
  if (!TaskSchedulerAvailable(context)) return 0;
  platform::TaskScheduler& tasks = *context.platform.tasks;
  // Registration reads the clock, so the principal and trigger ids carry the minute of this call.
  platform::TaskRegistration task = Registration(context, definition);
  // A folder that already exists answers with an error: nothing to do then.
  if (!IsRoot(task.folder)) tasks.CreateFolder(task.folder);
  int failed = 0;
  // LastTaskError goes into the call and comes back out of it, and it is stored whether
  // registration succeeds or not.
  int32_t error = context.records.LastTaskError;
  platform::WinError result = tasks.RegisterTask(task, failed, error);
  // A refused registration with no failed count is tried once more without the highest run level,
  // but only when the block allows creating anyway.
  if (result != 0 && failed == 0 && definition.run_elevated &&
      definition.run_elevated_create_anyway) {
    task.run_level_highest = false;
    result = tasks.RegisterTask(task, failed, error);
  }
  context.records.LastTaskError = error;
  if (result != 0) {
    // After a failure, the folder levels that are left empty are deleted again.
    if (!IsRoot(task.folder)) DeleteEmptyFolders(tasks, task.folder);
    return 0;
  }
  // The result is 0 when the task was not registered, 1 when it was registered, and 2 when it was
  // registered but failed is greater than 0.
  return failed > 0 ? 2 : 1;
}

bool RemoveTask(EngineContext& context, TextView name, TextView folder_text, bool no_stop) {
  // An empty folder text means the root.
  const Text folder = FolderOf(Text(folder_text));
  if (IsMicrosoftFolder(folder) || !TaskSchedulerAvailable(context)) return false;
  platform::TaskScheduler& tasks = *context.platform.tasks;
  const Text wanted = text::SimpleUpper(text::Trim(name));
  // *.*<RECURSIVE> empties the folders two levels below this folder, deepest first, then the
  // folder itself; Microsoft folders at any of these levels are skipped.
  if (wanted == u"*.*<RECURSIVE>") {
    bool any = false;
    std::vector<Text> subfolders;
    tasks.ListFolders(folder, subfolders);
    for (const Text& sub : subfolders) {
      if (IsMicrosoftFolder(sub)) continue;
      std::vector<Text> deeper;
      tasks.ListFolders(sub, deeper);
      for (const Text& inner : deeper) {
        // The removal is called before any is read, so every folder is emptied even after an
        // earlier one succeeded.
        if (!IsMicrosoftFolder(inner)) any = RemoveAllInFolder(context, inner, no_stop) || any;
      }
      any = RemoveAllInFolder(context, sub, no_stop) || any;
    }
    // For the root this returns any alone, because the root itself is never emptied.
    return RemoveAllInFolder(context, folder, no_stop) || any;
  }
  if (wanted == u"*.*") return RemoveAllInFolder(context, folder, no_stop);
  // A single task needs its folder to open. A failed delete returns false without cleaning up the
  // folder.
  if (tasks.OpenFolder(folder) != 0) return false;
  if (!no_stop) StopAndWait(context, folder, Text(name));
  if (tasks.DeleteTask(folder, name) != 0) return false;
  CleanUpFolder(tasks, folder);
  return true;
}

bool RunTask(EngineContext& context, const TaskRunRequest& request) {
  if (!TaskSchedulerAvailable(context)) return false;
  const Text folder = FolderOf(request.folder);
  int32_t session = request.session_id;
  // A value of -1 asks for the active console session; without a security interface it stays -1.
  if (session == -1) {
    session = context.platform.security != nullptr
                  ? static_cast<int32_t>(context.platform.security->ActiveConsoleSessionId())
                  : -1;
  }
  int32_t flags = request.flags;
  // For example, session -1 resolved to 1 with flags 0 gives the extended run with flags 4, while
  // no session and flags 0 give the plain run.
  const bool run_ex = !(session < 0 && flags <= 0);
  // A session to run in is named by TASK_RUN_USE_SESSION_ID.
  if (run_ex && session >= 0) flags |= 4;
  return context.platform.tasks->RunTask(folder, request.name, request.parameters, run_ex, flags,
                                         session, request.account) == 0;
}

int32_t LastTaskError(const EngineContext& context) { return context.records.LastTaskError; }

Text MaskedTaskText(TextView block) {
  return RewriteLines(block, [](const Text& line, const Text& key,
                                size_t colon) -> std::optional<Text> {
    // The part up to and including the colon is kept as written, so "pw : secret" becomes "pw
    // :********".
    if (key == u"PW" || key == kSealedKey) return line.substr(0, colon + 1) + u"********";
    return line;
  });
}

Text TaskTextForUninstall(const EngineContext& context, TextView action, TextView block) {
  // Only an UNINSTALLCREATE action keeps a password, and PWPROTECTED lines already in the block
  // are always dropped.
  const bool needs_password = text::EqualsNoCase(text::Trim(action), u"UNINSTALLCREATE");
  platform::DataProtection* protection = context.platform.protection;
  return RewriteLines(block, [&](const Text& line, const Text& key,
                                 size_t colon) -> std::optional<Text> {
    if (key == kSealedKey) return std::nullopt;
    if (key != u"PW") return line;
    const Text value = text::Trim(line.substr(colon + 1));
    // A PW line is dropped when no password is needed, when the value is empty, when there is no
    // data protection, or when sealing fails. Otherwise its UTF-8 bytes are sealed and written as
    // PWPROTECTED:<hex>.
    if (!needs_password || value.empty() || protection == nullptr) return std::nullopt;
    const std::string utf8 = text::ToUtf8(value);
    std::vector<uint8_t> sealed;
    if (!protection->Protect(std::vector<uint8_t>(utf8.begin(), utf8.end()), sealed)) {
      return std::nullopt;
    }
    return Text(kSealedKey) + u":" + Hex(sealed);
  });
}

bool OpenTaskText(EngineContext& context, TextView block, Text& opened) {
  bool all = true;
  platform::DataProtection* protection = context.platform.protection;
  opened = RewriteLines(block, [&](const Text& line, const Text& key,
                                   size_t colon) -> std::optional<Text> {
    if (key == u"PW") return std::nullopt;  // never written by the engine
    if (key != kSealedKey) return line;
    std::vector<uint8_t> sealed, plain;
    // A line that cannot be decoded or unsealed is dropped and makes the result false, but the
    // remaining lines are still rewritten.
    if (protection == nullptr || !FromHex(text::Trim(line.substr(colon + 1)), sealed) ||
        !protection->Unprotect(sealed, plain)) {
      all = false;
      return std::nullopt;
    }
    // The plain bytes are read back as UTF-8, the form in which TaskTextForUninstall sealed them.
    return u"PW:" + text::FromUtf8(std::string(plain.begin(), plain.end()));
  });
  return all;
}

}  // namespace kvx::install
