/*
 * Builds and manages scheduled tasks through the Task Scheduler 2.0 COM service. RegisterTask
 * connects, asks the service for a blank definition, then fills it in three passes: Describe for
 * registration info, principal and settings; AddTrigger for at most one trigger; AddAction for at
 * most one action. Each pass counts refused property calls in one shared Steps object instead of
 * stopping, and Register then hands the definition to the service. The other public methods each
 * open their own COM scope, connect, open a folder by path (the root when the path is empty) and
 * make one folder or task call, returning its HRESULT as a WinError.
 */
#include "platform/win32/win32_task_scheduler.h"

#include "platform/win32/windows_api.h"

#include <taskschd.h>

#include "platform/win32/com_owner.h"
#include "platform/win32/task_scheduler_interfaces.h"
#include "platform/win32/wide.h"

namespace kvx::win32 {
namespace {

using platform::TaskRegistration;
using platform::Text;
using platform::TextView;
using platform::WinError;
using namespace task_interfaces;
namespace trigger_type = platform::task_trigger;

// taskschd's identifiers, declared here rather than linked.
const CLSID kTaskSchedulerClass = {
    0x0f87369f, 0xa4e5, 0x4cfc, {0xbd, 0x3e, 0x73, 0xe6, 0x15, 0x45, 0x72, 0xdd}};
// Passed together with kTaskSchedulerClass to CreateInstance; the IIDs after it are used with
// QueryInterface to reach the kind-specific action and trigger interfaces.
const IID kTaskServiceInterface = {
    0x2faba4c7, 0x4da9, 0x4013, {0x96, 0x97, 0x20, 0xcc, 0x3f, 0xd4, 0x0f, 0x85}};
const IID kExecActionInterface = {
    0x4c3d624d, 0xfd6b, 0x49a3, {0xb9, 0xb7, 0x09, 0xcb, 0x3c, 0xd3, 0xf0, 0x47}};
const IID kEmailActionInterface = {
    0x10f62c64, 0x7e16, 0x4314, {0xa0, 0xc2, 0x0c, 0x36, 0x83, 0xf9, 0x9d, 0x40}};
const IID kShowMessageActionInterface = {
    0x505e9e68, 0xaf89, 0x46b8, {0xa3, 0x0f, 0x56, 0x16, 0x2a, 0x83, 0xd5, 0x37}};
const IID kTimeTriggerInterface = {
    0xb45747e0, 0xeba7, 0x4276, {0x9f, 0x29, 0x85, 0xc5, 0xbb, 0x30, 0x00, 0x06}};
const IID kDailyTriggerInterface = {
    0x126c5cd8, 0xb288, 0x41d5, {0x8d, 0xbf, 0xe4, 0x91, 0x44, 0x6a, 0xdc, 0x5c}};
const IID kWeeklyTriggerInterface = {
    0x5038fc98, 0x82ff, 0x436d, {0x87, 0x28, 0xa5, 0x12, 0xa5, 0x7c, 0x9d, 0xc1}};
const IID kMonthlyTriggerInterface = {
    0x97c45ef1, 0x6b02, 0x4a1a, {0x9c, 0x0e, 0x1e, 0xbf, 0xba, 0x15, 0x00, 0xac}};
const IID kMonthlyDowTriggerInterface = {
    0x77d025a3, 0x90fa, 0x43aa, {0xb5, 0x2e, 0xcd, 0xa5, 0x49, 0x9b, 0x94, 0x6a}};
const IID kLogonTriggerInterface = {
    0x72dade38, 0xfae4, 0x4b3e, {0xba, 0xf4, 0x5d, 0x00, 0x9a, 0xf0, 0x2b, 0x1c}};
const IID kBootTriggerInterface = {
    0x2a9c35da, 0xd357, 0x41f4, {0xbb, 0xc1, 0x20, 0x7a, 0xc1, 0xb1, 0xf3, 0xcb}};
const IID kSessionTriggerInterface = {
    0x754da71b, 0x4385, 0x4475, {0x9d, 0xd9, 0x59, 0x82, 0x94, 0xfa, 0x36, 0x41}};

// A BSTR owned for one call.
class Bstr {
 public:
  // Allocates with text.size() as the explicit length. A temporary Bstr(x) written as an argument
  // lives until the end of the full call expression, so the callee's BSTR stays valid for the
  // whole call.
  explicit Bstr(TextView text) : value_(com::AllocString(WideArg(text), static_cast<UINT>(text.size()))) {}
  ~Bstr() { com::FreeString(value_); }
  // Copying is deleted so that one BSTR is never freed twice.
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  // Lets a Bstr be passed wherever a BSTR parameter is expected while the Bstr keeps ownership.
  operator BSTR() const { return value_; }

 private:
  BSTR value_;
};

// The variant borrows text without owning it, so the BSTR must outlive every use of the variant;
// Register declares its Bstr objects before the variants for this reason.
VARIANT TextVariant(BSTR text) {
  VARIANT variant{};  // VT_EMPTY
  variant.vt = VT_BSTR;
  variant.bstrVal = text;
  return variant;
}

VARIANT EmptyVariant() {
  VARIANT variant{};  // VT_EMPTY
  return variant;
}

// Item lookups on Task Scheduler collections take a VT_I4 index; ListTasks and ListFolders count
// from 1.
VARIANT IndexVariant(long index) {
  VARIANT variant{};  // VT_EMPTY
  variant.vt = VT_I4;
  variant.lVal = index;
  return variant;
}

// VARIANT_TRUE is -1, not 1, so a plain bool conversion would not give the value COM expects.
VARIANT_BOOL Bool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// The HRESULT value is passed through unchanged, so callers receive the COM or Task Scheduler
// failure code itself.
WinError Code(HRESULT result) { return static_cast<WinError>(result); }

// Takes ownership of a BSTR returned by a get_ call: converts it using the BSTR's stored length,
// then frees it; a null BSTR gives empty text.
Text FromBstr(BSTR value) {
  Text text = value == nullptr ? Text() : FromWide(value, com::StringLength(value));
  com::FreeString(value);
  return text;
}

// Counts a refused property; the task is still registered without it.
class Steps {
 public:
  // Number of calls that returned a failing HRESULT.
  int failed = 0;
  // HRESULT of the most recent failure; stays 0 while nothing has failed.
  int32_t last_error = 0;
  // Successes leave both fields untouched: after three calls where the second and third fail,
  // failed is 2 and last_error holds the third call's code.
  void Take(HRESULT result) {
    if (SUCCEEDED(result)) return;
    ++failed;
    last_error = static_cast<int32_t>(result);
  }
};

// Creates the service object, then connects with four empty variants, which selects the local
// computer and the caller's own credentials; a creation failure is returned before Connect is
// tried.
HRESULT Connect(ComPtr<ITaskService>& service) {
  HRESULT result =
      com::CreateInstance(kTaskSchedulerClass, kTaskServiceInterface, service.out_untyped());
  if (FAILED(result)) return result;
  const VARIANT none = EmptyVariant();
  return service->Connect(none, none, none, none);
}

// service is an out parameter so the caller keeps it alive alongside folder; an empty path opens
// the root folder "\".
HRESULT OpenTaskFolder(ComPtr<ITaskService>& service, ComPtr<ITaskFolder>& folder, TextView path) {
  HRESULT result = Connect(service);
  if (FAILED(result)) return result;
  return service->GetFolder(Bstr(path.empty() ? TextView(u"\\") : path), folder.out());
}

// Skips empty values so the service keeps its own default for that property. Object and Owner are
// separate types so that a setter declared on a base interface can be called through a derived
// pointer, as the logon and session triggers do with DelayTrigger::put_Delay.
template <class Object, class Owner>
void PutText(Steps& steps, Object* object, HRESULT (STDMETHODCALLTYPE Owner::*put)(BSTR),
             const Text& value) {
  if (value.empty()) return;
  steps.Take((object->*put)(Bstr(value)));
}

// Description, author, principal id and display name are put even when empty, while the PutText
// fields are only put when set. Each sub-object is written only when its getter returned one; a
// failed getter is counted and that object's properties are skipped.
void Describe(ITaskDefinition* definition, const TaskRegistration& task, Steps& steps) {
  ComPtr<IRegistrationInfo> info;
  steps.Take(definition->get_RegistrationInfo(info.out()));
  if (info.get()) {
    steps.Take(info->put_Description(Bstr(task.description)));
    steps.Take(info->put_Author(Bstr(task.author)));
  }
  ComPtr<IPrincipal> principal;
  steps.Take(definition->get_Principal(principal.out()));
  if (principal.get()) {
    steps.Take(principal->put_Id(Bstr(task.principal_id)));
    steps.Take(principal->put_DisplayName(Bstr(task.display_name)));
    PutText(steps, principal.get(), &IPrincipal::put_GroupId, task.group_id);
    PutText(steps, principal.get(), &IPrincipal::put_UserId, task.user_id);
    steps.Take(principal->put_LogonType(static_cast<TASK_LOGON_TYPE>(task.logon_type)));
    // The run level is only set for highest; otherwise the definition keeps its default.
    if (task.run_level_highest) steps.Take(principal->put_RunLevel(TASK_RUNLEVEL_HIGHEST));
  }
  ComPtr<ITaskSettings> settings;
  steps.Take(definition->get_Settings(settings.out()));
  // Without a settings object there is nothing left to write, so Describe stops here.
  if (!settings.get()) return;
  ITaskSettings* s = settings.get();
  steps.Take(s->put_Enabled(VARIANT_TRUE));
  steps.Take(s->put_StartWhenAvailable(Bool(task.start_when_available)));
  steps.Take(s->put_AllowDemandStart(VARIANT_TRUE));
  steps.Take(s->put_DeleteExpiredTaskAfter(Bstr(task.delete_expired_after)));
  PutText(steps, s, &ITaskSettings::put_ExecutionTimeLimit, task.execution_time_limit);
  steps.Take(s->put_WakeToRun(Bool(task.wake_to_run)));
  steps.Take(s->put_Priority(task.priority));
  steps.Take(s->put_DisallowStartIfOnBatteries(Bool(task.disallow_start_on_batteries)));
  steps.Take(s->put_StopIfGoingOnBatteries(Bool(task.stop_if_going_on_batteries)));
  steps.Take(s->put_AllowHardTerminate(Bool(task.allow_hard_terminate)));
  steps.Take(s->put_Hidden(Bool(task.hidden)));
  steps.Take(s->put_Compatibility(TASK_COMPATIBILITY_V2));
  steps.Take(s->put_RunOnlyIfIdle(Bool(task.run_only_if_idle)));
  ComPtr<IIdleSettings> idle;
  steps.Take(s->get_IdleSettings(idle.out()));
  if (idle.get()) {
    PutText(steps, idle.get(), &IIdleSettings::put_IdleDuration, task.idle_duration);
    PutText(steps, idle.get(), &IIdleSettings::put_WaitTimeout, task.idle_wait_timeout);
    steps.Take(idle->put_StopOnIdleEnd(Bool(task.stop_on_idle_end)));
    steps.Take(idle->put_RestartOnIdle(Bool(task.restart_on_idle)));
  }
  // multiple_instances and logon_type are cast straight to the API enums, so their numbers must
  // match the Task Scheduler constants.
  steps.Take(s->put_MultipleInstances(static_cast<TASK_INSTANCES_POLICY>(task.multiple_instances)));
  steps.Take(s->put_RestartCount(task.restart_count));
  PutText(steps, s, &ITaskSettings::put_RestartInterval, task.restart_interval);
  steps.Take(s->put_RunOnlyIfNetworkAvailable(Bool(task.run_only_if_network)));
  // Network id and name are only put when the task requires a network.
  if (task.run_only_if_network) {
    ComPtr<INetworkSettings> network;
    steps.Take(s->get_NetworkSettings(network.out()));
    if (network.get()) {
      PutText(steps, network.get(), &INetworkSettings::put_Id, task.network_id);
      PutText(steps, network.get(), &INetworkSettings::put_Name, task.network_name);
    }
  }
}

// A failed QueryInterface is counted and leaves kind null, so the caller's if skips that kind's
// properties.
template <class Kind>
Kind* As(ITrigger* trigger, const IID& id, ComPtr<Kind>& kind, Steps& steps) {
  steps.Take(trigger->QueryInterface(id, kind.out_untyped()));
  return kind.get();
}

// Writes the properties that exist only on the specific trigger interface chosen by
// task.trigger_type; kNone and unlisted types write nothing. Intervals and bitmasks are narrowed
// to short because that is the type the setters take.
void KindProperties(ITrigger* trigger, const TaskRegistration& task, Steps& steps) {
  switch (task.trigger_type) {
    case trigger_type::kTime: {
      ComPtr<ITimeTrigger> time;
      if (As(trigger, kTimeTriggerInterface, time, steps)) {
        PutText(steps, time.get(), &ITimeTrigger::put_RandomDelay, task.random_delay);
      }
      break;
    }
    case trigger_type::kDaily: {
      ComPtr<IDailyTrigger> daily;
      if (As(trigger, kDailyTriggerInterface, daily, steps)) {
        steps.Take(daily->put_DaysInterval(static_cast<short>(task.days_interval)));
        PutText(steps, daily.get(), &IDailyTrigger::put_RandomDelay, task.random_delay);
      }
      break;
    }
    case trigger_type::kWeekly: {
      ComPtr<WeeklyTrigger> weekly;
      if (As(trigger, kWeeklyTriggerInterface, weekly, steps)) {
        steps.Take(weekly->put_WeeksInterval(static_cast<short>(task.weeks_interval)));
        steps.Take(weekly->put_DaysOfWeek(static_cast<short>(task.days_of_week)));
        PutText(steps, weekly.get(), &WeeklyTrigger::put_RandomDelay, task.random_delay);
      }
      break;
    }
    case trigger_type::kMonthly: {
      ComPtr<MonthlyTrigger> monthly;
      if (As(trigger, kMonthlyTriggerInterface, monthly, steps)) {
        steps.Take(monthly->put_DaysOfMonth(task.days_of_month));
        steps.Take(monthly->put_MonthsOfYear(static_cast<short>(task.months_of_year)));
        steps.Take(monthly->put_RunOnLastDayOfMonth(Bool(task.run_on_last_day_of_month)));
        PutText(steps, monthly.get(), &MonthlyTrigger::put_RandomDelay, task.random_delay);
      }
      break;
    }
    case trigger_type::kMonthlyDow: {
      ComPtr<MonthlyDowTrigger> monthly;
      if (As(trigger, kMonthlyDowTriggerInterface, monthly, steps)) {
        steps.Take(monthly->put_DaysOfWeek(static_cast<short>(task.days_of_week)));
        steps.Take(monthly->put_MonthsOfYear(static_cast<short>(task.months_of_year)));
        steps.Take(monthly->put_WeeksOfMonth(static_cast<short>(task.weeks_of_month)));
        steps.Take(monthly->put_RunOnLastWeekOfMonth(Bool(task.run_on_last_week_of_month)));
        PutText(steps, monthly.get(), &MonthlyDowTrigger::put_RandomDelay, task.random_delay);
      }
      break;
    }
    case trigger_type::kBoot: {
      ComPtr<DelayTrigger> boot;
      if (As(trigger, kBootTriggerInterface, boot, steps)) {
        PutText(steps, boot.get(), &DelayTrigger::put_Delay, task.delay);
      }
      break;
    }
    case trigger_type::kLogon: {
      ComPtr<UserTrigger> logon;
      if (As(trigger, kLogonTriggerInterface, logon, steps)) {
        // put_Delay is declared on DelayTrigger and put_UserId on UserTrigger; PutText calls both
        // through the logon object.
        PutText(steps, logon.get(), &DelayTrigger::put_Delay, task.delay);
        PutText(steps, logon.get(), &UserTrigger::put_UserId, task.trigger_user_id);
      }
      break;
    }
    case trigger_type::kSessionStateChange: {
      ComPtr<SessionTrigger> session;
      if (As(trigger, kSessionTriggerInterface, session, steps)) {
        PutText(steps, session.get(), &DelayTrigger::put_Delay, task.delay);
        PutText(steps, session.get(), &UserTrigger::put_UserId, task.trigger_user_id);
        steps.Take(session->put_StateChange(task.state_change));
      }
      break;
    }
    default:
      break;
  }
}

// Adds at most one trigger. A failed Create is counted and ends the function because there is no
// trigger to configure; otherwise the id is always put, then the kind-specific properties, then
// the boundaries and time limit when they are set.
void AddTrigger(ITaskDefinition* definition, const TaskRegistration& task, Steps& steps) {
  if (task.trigger_type == trigger_type::kNone) return;
  ComPtr<ITriggerCollection> triggers;
  steps.Take(definition->get_Triggers(triggers.out()));
  if (!triggers.get()) return;
  ComPtr<ITrigger> trigger;
  const HRESULT created =
      triggers->Create(static_cast<TASK_TRIGGER_TYPE2>(task.trigger_type), trigger.out());
  steps.Take(created);
  if (FAILED(created) || !trigger.get()) return;
  ITrigger* t = trigger.get();
  steps.Take(t->put_Id(Bstr(task.trigger_id)));
  KindProperties(t, task, steps);
  PutText(steps, t, &ITrigger::put_StartBoundary, task.start_boundary);
  PutText(steps, t, &ITrigger::put_EndBoundary, task.end_boundary);
  PutText(steps, t, &ITrigger::put_ExecutionTimeLimit, task.trigger_execution_time_limit);
  // Repetition depends on the interval alone: with an empty interval nothing is written, but when
  // an interval is set the duration is put even if it is empty.
  if (!task.repetition_interval.empty()) {
    ComPtr<IRepetitionPattern> repetition;
    steps.Take(t->get_Repetition(repetition.out()));
    if (repetition.get()) {
      steps.Take(repetition->put_Duration(Bstr(task.repetition_duration)));
      steps.Take(repetition->put_Interval(Bstr(task.repetition_interval)));
      steps.Take(repetition->put_StopAtDurationEnd(Bool(task.repetition_stop_at_end)));
    }
  }
  // Enabled belongs to the properties the calendar kinds share.
  if (task.trigger_type >= trigger_type::kTime && task.trigger_type <= trigger_type::kMonthlyDow) {
    steps.Take(t->put_Enabled(VARIANT_TRUE));
  }
}

// Builds a VARIANT vector with lower bound 0 and one element, holding the path as a BSTR, and
// hands it to put_Attachments; a null vector is counted as E_OUTOFMEMORY.
void AddAttachment(EmailAction* mail, const Text& path, Steps& steps) {
  SAFEARRAY* list = com::CreateVector(VT_VARIANT, 0, 1);
  if (list == nullptr) return steps.Take(E_OUTOFMEMORY);
  LONG index = 0;
  VARIANT item = TextVariant(com::AllocString(WideArg(path), static_cast<UINT>(path.size())));
  steps.Take(com::PutElement(list, &index, &item));
  // item owns its string, so it is cleared right after PutElement whatever that returned; the
  // vector is destroyed after put_Attachments.
  com::ClearVariant(&item);
  steps.Take(mail->put_Attachments(list));
  com::DestroyArray(list);
}

// Adds at most one action of task.action_type. Exec, email and message actions get their kind
// interface and fields; any other type is created with nothing set. A failed QueryInterface is
// counted and ends the function.
void AddAction(ITaskDefinition* definition, const TaskRegistration& task, Steps& steps) {
  if (task.action_type == platform::task_action::kNone) return;
  ComPtr<IActionCollection> actions;
  steps.Take(definition->get_Actions(actions.out()));
  if (!actions.get()) return;
  ComPtr<IAction> action;
  const HRESULT created =
      actions->Create(static_cast<TASK_ACTION_TYPE>(task.action_type), action.out());
  steps.Take(created);
  if (FAILED(created) || !action.get()) return;
  if (task.action_type == platform::task_action::kExec) {
    ComPtr<IExecAction> exec;
    steps.Take(action->QueryInterface(kExecActionInterface, exec.out_untyped()));
    if (!exec.get()) return;
    // The program path is put even when empty; working folder and arguments only when set.
    steps.Take(exec->put_Path(Bstr(task.exe_path)));
    PutText(steps, exec.get(), &IExecAction::put_WorkingDirectory, task.exe_working_folder);
    PutText(steps, exec.get(), &IExecAction::put_Arguments, task.exe_arguments);
  } else if (task.action_type == platform::task_action::kEmail) {
    ComPtr<EmailAction> mail;
    steps.Take(action->QueryInterface(kEmailActionInterface, mail.out_untyped()));
    if (!mail.get()) return;
    // Every mail field is put even when empty, and one attachment is always added, an empty path
    // included.
    steps.Take(mail->put_Server(Bstr(task.mail_server)));
    steps.Take(mail->put_From(Bstr(task.mail_from)));
    steps.Take(mail->put_ReplyTo(Bstr(task.mail_reply_to)));
    steps.Take(mail->put_To(Bstr(task.mail_to)));
    steps.Take(mail->put_Subject(Bstr(task.mail_subject)));
    steps.Take(mail->put_Body(Bstr(task.mail_body)));
    AddAttachment(mail.get(), task.mail_attachment, steps);
  } else if (task.action_type == platform::task_action::kMessage) {
    ComPtr<ShowMessageAction> message;
    steps.Take(action->QueryInterface(kShowMessageActionInterface, message.out_untyped()));
    if (!message.get()) return;
    steps.Take(message->put_MessageBody(Bstr(task.message_body)));
    steps.Take(message->put_Title(Bstr(task.message_title)));
  }
}

HRESULT Register(ITaskService* service, ITaskDefinition* definition,
                 const TaskRegistration& task) {
  ComPtr<ITaskFolder> folder;
  HRESULT result = service->GetFolder(
      Bstr(task.folder.empty() ? TextView(u"\\") : TextView(task.folder)), folder.out());
  if (FAILED(result)) return result;
  // account and password are declared before the variants that borrow them, so their strings stay
  // alive through RegisterTaskDefinition.
  const Bstr account(task.account);
  const Bstr password(task.password);
  // The user is passed only with credentials and a non-empty account; the password is passed
  // whenever credentials are, even if it is empty.
  const VARIANT user = task.pass_credentials && !task.account.empty() ? TextVariant(account)
                                                                        : EmptyVariant();
  const VARIANT secret = task.pass_credentials ? TextVariant(password) : EmptyVariant();
  ComPtr<IRegisteredTask> registered;
  result = folder->RegisterTaskDefinition(Bstr(task.name), definition, TASK_CREATE_OR_UPDATE,
                                          user, secret,
                                          static_cast<TASK_LOGON_TYPE>(task.logon_type),
                                          EmptyVariant(), registered.out());
  if (FAILED(result)) return result;
  ComPtr<IRegisteredTask> found;
  return folder->GetTask(Bstr(task.name), found.out());
}

}  // namespace

// Only checks that the service class can be created; it does not connect, so a service that
// refuses Connect still reports true.
bool Win32TaskScheduler::Available() {
  // apartment is declared before the ComPtrs, so they are destroyed first and release their
  // objects while the scope still exists.
  ComScope apartment;
  ComPtr<ITaskService> service;
  return SUCCEEDED(
      com::CreateInstance(kTaskSchedulerClass, kTaskServiceInterface, service.out_untyped()));
}

// failed_settings is reset first, but last_error is only written when something fails, so full
// success leaves the caller's value as it was. Refused properties do not stop registration, and a
// registration failure overwrites the last property error. For example, two refused puts followed
// by a successful Register return 0 with failed_settings 2 and last_error holding the second
// refusal's code.
WinError Win32TaskScheduler::RegisterTask(const TaskRegistration& task, int& failed_settings,
                                          int32_t& last_error) {
  failed_settings = 0;
  ComScope apartment;
  ComPtr<ITaskService> service;
  HRESULT result = Connect(service);
  if (FAILED(result)) return last_error = static_cast<int32_t>(result), Code(result);
  ComPtr<ITaskDefinition> definition;
  result = service->NewTask(0, definition.out());
  if (FAILED(result)) return last_error = static_cast<int32_t>(result), Code(result);
  Steps steps;
  Describe(definition.get(), task, steps);
  AddTrigger(definition.get(), task, steps);
  AddAction(definition.get(), task, steps);
  failed_settings = steps.failed;
  if (steps.failed > 0) last_error = steps.last_error;
  result = Register(service.get(), definition.get(), task);
  if (FAILED(result)) last_error = static_cast<int32_t>(result);
  return Code(result);
}

WinError Win32TaskScheduler::CreateFolder(TextView path) {
  ComScope apartment;
  ComPtr<ITaskService> service;
  ComPtr<ITaskFolder> root;
  HRESULT result = OpenTaskFolder(service, root, u"\\");
  if (FAILED(result)) return Code(result);
  ComPtr<ITaskFolder> made;
  return Code(root->CreateFolder(Bstr(path), EmptyVariant(), made.out()));
}

WinError Win32TaskScheduler::DeleteFolder(TextView path) {
  ComScope apartment;
  ComPtr<ITaskService> service;
  ComPtr<ITaskFolder> root;
  HRESULT result = OpenTaskFolder(service, root, u"\\");
  if (FAILED(result)) return Code(result);
  return Code(root->DeleteFolder(Bstr(path), 0));
}

// Reports only whether the folder can be opened; the folder object is released on return.
WinError Win32TaskScheduler::OpenFolder(TextView path) {
  ComScope apartment;
  ComPtr<ITaskService> service;
  ComPtr<ITaskFolder> folder;
  return Code(OpenTaskFolder(service, folder, path));
}

WinError Win32TaskScheduler::FindTask(TextView folder_path, TextView name) {
  ComScope apartment;
  ComPtr<ITaskService> service;
  ComPtr<ITaskFolder> folder;
  HRESULT result = OpenTaskFolder(service, folder, folder_path);
  if (FAILED(result)) return Code(result);
  ComPtr<IRegisteredTask> task;
  return Code(folder->GetTask(Bstr(name), task.out()));
}

// names is cleared first, so an early failure leaves it empty. TASK_ENUM_HIDDEN includes hidden
// tasks. Items that cannot be fetched or named are skipped and the call still returns 0.
WinError Win32TaskScheduler::ListTasks(TextView folder_path, std::vector<Text>& names) {
  names.clear();
  ComScope apartment;
  ComPtr<ITaskService> service;
  ComPtr<ITaskFolder> folder;
  HRESULT result = OpenTaskFolder(service, folder, folder_path);
  if (FAILED(result)) return Code(result);
  ComPtr<IRegisteredTaskCollection> tasks;
  result = folder->GetTasks(TASK_ENUM_HIDDEN, tasks.out());
  if (FAILED(result)) return Code(result);
  LONG count = 0;
  result = tasks->get_Count(&count);
  if (FAILED(result)) return Code(result);
  // Task Scheduler collections are indexed from 1, so i runs from 1 to count inclusive.
  for (LONG i = 1; i <= count; ++i) {
    ComPtr<IRegisteredTask> task;
    if (FAILED(tasks->get_Item(IndexVariant(i), task.out()))) continue;
    BSTR name = nullptr;
    if (SUCCEEDED(task->get_Name(&name))) names.push_back(FromBstr(name));
  }
  return 0;
}

// Collects full paths from get_Path, not bare names; entries that cannot be fetched or read are
// skipped and the result is still 0.
WinError Win32TaskScheduler::ListFolders(TextView folder_path, std::vector<Text>& paths) {
  paths.clear();
  ComScope apartment;
  ComPtr<ITaskService> service;
  ComPtr<ITaskFolder> folder;
  HRESULT result = OpenTaskFolder(service, folder, folder_path);
  if (FAILED(result)) return Code(result);
  ComPtr<ITaskFolderCollection> folders;
  result = folder->GetFolders(0, folders.out());
  if (FAILED(result)) return Code(result);
  LONG count = 0;
  result = folders->get_Count(&count);
  if (FAILED(result)) return Code(result);
  for (LONG i = 1; i <= count; ++i) {
    ComPtr<ITaskFolder> sub;
    if (FAILED(folders->get_Item(IndexVariant(i), sub.out()))) continue;
    BSTR path = nullptr;
    if (SUCCEEDED(sub->get_Path(&path))) paths.push_back(FromBstr(path));
  }
  return 0;
}

WinError Win32TaskScheduler::StopTask(TextView folder_path, TextView name) {
  ComScope apartment;
  ComPtr<ITaskService> service;
  ComPtr<ITaskFolder> folder;
  HRESULT result = OpenTaskFolder(service, folder, folder_path);
  if (FAILED(result)) return Code(result);
  ComPtr<IRegisteredTask> task;
  result = folder->GetTask(Bstr(name), task.out());
  if (FAILED(result)) return Code(result);
  return Code(task->Stop(0));
}

WinError Win32TaskScheduler::DeleteTask(TextView folder_path, TextView name) {
  ComScope apartment;
  ComPtr<ITaskService> service;
  ComPtr<ITaskFolder> folder;
  HRESULT result = OpenTaskFolder(service, folder, folder_path);
  if (FAILED(result)) return Code(result);
  return Code(folder->DeleteTask(Bstr(name), 0));
}

// Empty parameters pass an empty variant, not an empty string. use_run_ex selects RunEx, which
// adds flags, session and account, and the account is passed as a BSTR even when empty. The
// running-task object is released on return, so the result only tells whether the start was
// accepted.
WinError Win32TaskScheduler::RunTask(TextView folder_path, TextView name, TextView parameters,
                                     bool use_run_ex, int32_t flags, int32_t session,
                                     TextView account) {
  ComScope apartment;
  ComPtr<ITaskService> service;
  ComPtr<ITaskFolder> folder;
  HRESULT result = OpenTaskFolder(service, folder, folder_path);
  if (FAILED(result)) return Code(result);
  ComPtr<IRegisteredTask> task;
  result = folder->GetTask(Bstr(name), task.out());
  if (FAILED(result)) return Code(result);
  const Bstr text(parameters);
  const VARIANT values = parameters.empty() ? EmptyVariant() : TextVariant(text);
  ComPtr<IRunningTask> running;
  if (!use_run_ex) return Code(task->Run(values, running.out()));
  return Code(task->RunEx(values, flags, session, Bstr(account), running.out()));
}

}  // namespace kvx::win32
