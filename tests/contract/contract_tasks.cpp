// The Task Scheduler: folders, registration, listing, deletion.
#include "tests/contract/contract.h"

#include <algorithm>

namespace kvx::contract {

namespace {

constexpr WinError kAlreadyExists = 0x800700B7;  // HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS)
constexpr WinError kFileNotFound = 0x80070002;

// Builds a minimal exec-action registration whose display name is the task name. Only the folder
// and name vary between cases.
platform::TaskRegistration Task(TextView folder, TextView name) {
  platform::TaskRegistration task;
  task.folder = Text(folder);
  task.name = Text(name);
  task.author = u"KVX contract";
  task.principal_id = u"P1";
  task.display_name = Text(name);
  task.action_type = platform::task_action::kExec;
  task.exe_path = u"C:\\Windows\\System32\\cmd.exe";
  task.exe_arguments = u"/c exit 0";
  return task;
}

// Returns the failure count that RegisterTask writes to its out-parameter and passes the status
// back through result. The extra error value is dropped.
int Register(CaseContext& c, const platform::TaskRegistration& task, WinError& result) {
  int failed = 0;
  int32_t error = 0;
  result = c.platform.tasks->RegisterTask(task, failed, error);
  return failed;
}

void FoldersHoldTasksUntilEmptied(CaseContext& c) {
  platform::TaskScheduler& tasks = *c.platform.tasks;
  const Text top = u"\\KVXContract Tasks", sub = top + u"\\Sub";
  // Results are ignored here because these items usually do not exist. The order is task, then
  // subfolder, then top folder, since a folder still holding a task or a folder cannot be deleted,
  // as checked below.
  tasks.DeleteTask(sub, u"One");  // an earlier failed run's leftovers
  tasks.DeleteFolder(sub);
  tasks.DeleteFolder(top);
  c.check.Code(tasks.CreateFolder(sub), 0, "CreateFolder makes every missing level");
  c.check.Code(tasks.CreateFolder(sub), kAlreadyExists, "CreateFolder of an existing folder");
  std::vector<Text> folders;
  c.check.Code(tasks.ListFolders(top, folders), 0, "GetFolders of the level above");
  // ListFolders returns the full path, "\KVXContract Tasks\Sub", not just "Sub".
  c.check.True(folders.size() == 1 && folders[0] == sub, "the subfolder's full path");
  WinError result = 0;
  Register(c, Task(sub, u"One"), result);
  c.check.Code(result, 0, "RegisterTask in the folder");
  // FindTask returns 0 when the task exists.
  c.check.Code(tasks.FindTask(sub, u"One"), 0, "GetTask finds it");
  c.check.True(tasks.FindTask(sub, u"Other") != 0, "GetTask of another name fails");
  c.check.True(tasks.DeleteFolder(sub) != 0, "DeleteFolder of a folder holding a task fails");
  c.check.Code(tasks.DeleteTask(sub, u"One"), 0, "DeleteTask");
  // A second delete of the same task must return kFileNotFound.
  c.check.Code(tasks.DeleteTask(sub, u"One"), kFileNotFound, "DeleteTask of a missing task");
  c.check.True(tasks.DeleteFolder(top) != 0, "DeleteFolder of a folder holding a folder fails");
  // The subfolder must be deleted before the top folder, which is empty only once the subfolder is
  // gone.
  c.check.Code(tasks.DeleteFolder(sub), 0, "DeleteFolder of the emptied folder");
  c.check.Code(tasks.DeleteFolder(top), 0, "DeleteFolder of the top folder");
  c.check.True(tasks.OpenFolder(top) != 0, "GetFolder of a deleted folder fails");
}

void RegistrationNeedsItsFolder(CaseContext& c) {
  WinError result = 0;
  // This folder is never created, so registration must fail.
  Register(c, Task(u"\\KVXContract Missing Folder", u"Lost"), result);
  c.check.True(result != 0, "RegisterTaskDefinition in a missing folder fails");
}

// A folder lists its tasks; a registered task can be run and stopped.
void ListedRunAndStopped(CaseContext& c) {
  platform::TaskScheduler& tasks = *c.platform.tasks;
  const Text folder = u"\\KVXContract Listed";
  // Folder creation and registration are not checked. A failure there shows up in the GetTasks
  // check.
  tasks.CreateFolder(folder);
  WinError result = 0;
  Register(c, Task(folder, u"Listed"), result);
  std::vector<Text> names;
  c.check.Code(tasks.ListTasks(folder, names), 0, "GetTasks");
  c.check.True(names.size() == 1 && names[0] == u"Listed", "the folder lists its task");
  c.check.Code(tasks.RunTask(folder, u"Listed", u"", false, 0, -99, u""), 0, "Run");
  c.check.Code(tasks.StopTask(folder, u"Listed"), 0, "Stop");
  // These tasks live outside the scratch folder and key that the runner clears, so the case
  // removes them itself.
  tasks.DeleteTask(folder, u"Listed");
  tasks.DeleteFolder(folder);
}

// A sealed secret opens again on this computer.
void SealedSecretsOpenAgain(CaseContext& c) {
  platform::DataProtection* protection = c.platform.protection;
  c.check.True(protection != nullptr, "the platform seals secrets");
  if (protection == nullptr) return;
  // The secret contains a zero byte and a byte above 0x7F, so sealing must handle arbitrary bytes
  // rather than text.
  const std::vector<uint8_t> plain = {'p', 'w', 0, 0xE9, '!'};
  std::vector<uint8_t> sealed, opened;
  c.check.True(protection->Protect(plain, sealed), "CryptProtectData");
  // The plain byte sequence must not appear anywhere inside the sealed bytes.
  c.check.True(std::search(sealed.begin(), sealed.end(), plain.begin(), plain.end()) ==
                   sealed.end(),
               "the sealed form does not hold the secret");
  c.check.True(protection->Unprotect(sealed, opened) && opened == plain, "CryptUnprotectData");
}

void ChangedSealedSecretIsRefused(CaseContext& c) {
  platform::DataProtection* protection = c.platform.protection;
  std::vector<uint8_t> sealed, opened;
  c.check.True(protection->Protect({'p', 'w'}, sealed), "CryptProtectData");
  // Flips bit 0x40 of the middle byte. For a 200-byte sealed blob, that is the byte at index 100.
  sealed[sealed.size() / 2] ^= 0x40;
  c.check.True(!protection->Unprotect(sealed, opened), "a changed byte is refused");
}

}  // namespace

std::span<const ContractCase> TaskSchedulerCases() {
  // The static array outlives the call, so the returned span stays valid.
  static constexpr ContractCase kCases[] = {
      {"folders_hold_tasks_until_emptied", FoldersHoldTasksUntilEmptied},
      {"registration_needs_its_folder", RegistrationNeedsItsFolder},
      {"sealed_secrets_open_again", SealedSecretsOpenAgain},
      {"changed_sealed_secret_is_refused", ChangedSealedSecretIsRefused,
       "Wine's CryptUnprotectData opened a blob with a changed byte in its middle; Windows "
       "checks the blob's MAC and fails"},
      {"listed_run_and_stopped", ListedRunAndStopped,
       "Wine's ITaskFolder::GetTasks and IRegisteredTask Run, RunEx and Stop return E_NOTIMPL; "
       "Windows lists a folder's tasks and runs and stops a registered task"},
  };
  return kCases;
}

}  // namespace kvx::contract
