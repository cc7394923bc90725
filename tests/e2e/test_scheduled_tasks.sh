#!/usr/bin/env bash
# A definition's task block makes a task in its own folder through the Task
# Scheduler service (Wine keeps each task's XML under system32\tasks), a run
# block runs it, and the installed uninstaller deletes it again together with
# the folder. The task's password appears neither in the install log nor in
# the uninstall data file; an uninstall-time task keeps it sealed there and
# is made by the uninstaller.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=snapshot_lib.sh
. "$(dirname "$0")/snapshot_lib.sh"

name='KVX Tasks'
tasks="$DRIVE_C/windows/system32/tasks"
folder="$tasks/KVX E2E Tasks"
later="$tasks/KVX E2E Later"
dist="$WORK/dist"
one_file_distribution "$dist" app.txt app "<PROGRAMINFO>" "NAME:$name" "VERSION:1.0" \
  "INITIALFOLDER:$name" "</PROGRAMINFO>" "<INSTALL>" "app.txt<TO><PROGRAMFOLDER>" "</INSTALL>" \
  "<MISCELLANEOUS>" \
  "TASKSCHEDULERITEM:" "TaskName:Nightly" "TaskFolder:\\KVX E2E Tasks" \
  "TaskDesc:Made by the end-to-end test" "ActionExe:C:\\windows\\system32\\cmd.exe" "ActionExeArgs:/c exit 0" "TriggerType:TASK_TRIGGER_DAILY" "TriggerStartTime:NOWT03:00:00" \
  "PW:e2eSecretPw" "/TASKSCHEDULERITEM" \
  "TASKSCHEDULERITEM:RUN" "TaskName:Nightly" "TaskFolder:\\KVX E2E Tasks" "/TASKSCHEDULERITEM" \
  "TASKSCHEDULERITEM:UNINSTALLCREATE" "TaskName:Afterwards" "TaskFolder:\\KVX E2E Later" \
  "ActionExe:C:\\windows\\system32\\cmd.exe" "TriggerType:1" "TriggerStartTime:NOW+1T12:00:00" \
  "PW:e2eLaterPw" "/TASKSCHEDULERITEM" \
  "</MISCELLANEOUS>"

# The prefix is shared: what an earlier failed run left goes first.
rm -rf "$DRIVE_C/Program Files (x86)/$name" "$folder" "$later"
wine reg delete "$UNINSTALL_KEY\\$name 1.0" /f /reg:32 >/dev/null 2>&1 || true

run_setup "$dist" /VERYSILENT
assert_exit 0 "install with task blocks"
log="$(read_text "$dist/Install Log-KVXTasks.txt")"
# Wine leaves some properties unimplemented (the principal's display name and
# logon type, the trigger's id): the task is made without them, which the
# log reports as a partial creation.
if grep -qF " - Success Creating Task (Name: Nightly)" <<<"$log"; then
  note "the task was created with every property"
elif grep -qF " - ERROR: (Partial) Creating Task (Name: Nightly)." <<<"$log"; then
  note "the task was created, some properties refused (Wine)"
else
  fail "the task was not created; the log reads:"$'\n'"$(grep -F Task <<<"$log")"
fi
grep -qF "PW:********" <<<"$log" || fail "the block's password line is not masked in the log"
if grep -qF e2eSecretPw <<<"$log"; then fail "the task password is in the install log"; fi
assert_file "$folder/Nightly" "the registered task's definition"
xml="$(read_text "$folder/Nightly")"
grep -qF "Made by the end-to-end test" <<<"$xml" || fail "the task's description is not in its XML"
grep -qF "<Author>Setup</Author>" <<<"$xml" || fail "the engine's name is not the task's author"
# Wine writes neither the actions nor the triggers into the task's XML.
for section in Actions Triggers; do
  if grep -qF "<$section>" <<<"$xml"; then
    note "Wine stored the task's $section"
  else
    note "Wine's task XML holds no $section"
  fi
done
if grep -qF " - Success Running Task (Name: Nightly)" <<<"$log"; then
  note "Wine ran the task on demand (IRegisteredTask::Run)"
else
  note "Wine could not run the task on demand: $(grep -F 'Running Task' <<<"$log" | tail -1)"
fi

data="$DRIVE_C/Program Files (x86)/$name/KVXun.dat"
contents="$(read_text "$data")"
grep -qF "TASKSCHEDULERITEM:UNINSTALLDELETE" <<<"$contents" ||
  fail "the data file has no deletion block for the task"
grep -qF "TaskName:Nightly" <<<"$contents" || fail "the deletion block does not name the task"
grep -qF "PWPROTECTED:" <<<"$contents" || fail "the uninstall-time task's password is not sealed"
for secret in e2eSecretPw e2eLaterPw; do
  if grep -qF "$secret" <<<"$contents"; then fail "a task password is readable in the data file"; fi
  if grep -rqF "$secret" "$DRIVE_C/users" 2>/dev/null; then
    fail "a task password is readable in a file under the users' folders"
  fi
done

command="$(uninstall_string "$name 1.0")"
[ -n "$command" ] || fail "no Add/Remove Programs entry for $name"
run_batch uninstall-tasks "$command /AUTO"
assert_eq 0 "$BATCH_EXIT" "exit code of the uninstaller (output: $(cat "$BATCH_OUTPUT"))"
wait_program_gone "$(uninstaller_of "$command")"
assert_no_file "$folder/Nightly" "the task after the uninstall"
assert_no_file "$folder" "the task folder after the uninstall"
assert_no_file "$data" "the uninstall data file"
# The uninstall-time task was made with the password the data file kept sealed.
assert_file "$later/Afterwards" "the task the uninstaller makes"
rm -rf "$later"
note "the task went with the uninstall; the uninstall-time task was made from its sealed block"
