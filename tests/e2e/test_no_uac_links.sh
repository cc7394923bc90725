#!/usr/bin/env bash
# A <NOUAC> link on an elevated install: its hidden task is registered in the
# program's own task folder, the intermediary program is written to the
# program folder, and the uninstaller removes both. Wine registers the task
# but refuses the principal's run level (E_NOTIMPL), so the creation is
# partial and the link is left pointing at its own target, as it must be when
# the task is not exactly as described. The intermediary itself starts a
# program (/FTS:) and, when the task it is asked to run does not exist, falls
# back to the link's own program (/R: ... /A:).
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=snapshot_lib.sh
. "$(dirname "$0")/snapshot_lib.sh"

name='KVX NoUac'
program_folder="$DRIVE_C/Program Files (x86)/$name"
intermediary="$program_folder/KVXIntermediary.exe"
task_folder="$DRIVE_C/windows/system32/tasks/$name"
link="$PUBLIC_DESKTOP/NoUac Tool.lnk"
markers="$DRIVE_C/e2e/no_uac"
dist="$WORK/dist"
one_file_distribution "$dist" app.txt app "<PROGRAMINFO>" "NAME:$name" "VERSION:1.0" \
  "INITIALFOLDER:$name" "</PROGRAMINFO>" "<INSTALL>" "app.txt<TO><PROGRAMFOLDER>" "</INSTALL>" \
  "<LINKS>" "<PROGRAMFOLDER>\\app.txt<LOCATION>DesktopALL<NAME>NoUac Tool<NOUAC>" "</LINKS>"

# The prefix is shared: what an earlier failed run left goes first.
rm -rf "$program_folder" "$task_folder" "$markers" "$link"
wine reg delete "$UNINSTALL_KEY\\$name 1.0" /f /reg:32 >/dev/null 2>&1 || true
mkdir -p "$markers"

run_setup "$dist" /VERYSILENT
assert_exit 0 "install with a <NOUAC> link"
log="$(read_text "$dist/Install Log-KVXNoUac.txt")"
for line in " - Extract the KVXIntermediary program to the program folder" \
  " - Success extracting KVXIntermediary program to program folder" \
  " - BEGIN modifying <NOUAC> links to point to KVXIntermediary.exe (to run created tasks)"; do
  grep -qF -- "$line" <<<"$log" || fail "missing log line: $line"
done
assert_file "$intermediary" "the intermediary program in the program folder"
assert_file "$task_folder/NoUac Tool" "the link's task in the program's task folder"
xml="$(read_text "$task_folder/NoUac Tool")"
grep -qF "Helper task used to start NoUac Tool." <<<"$xml" || fail "the task's description is not in its XML"
grep -qF "<Author>$name Setup</Author>" <<<"$xml" || fail "the task's author is not the program's setup"
grep -qF "<Hidden>true</Hidden>" <<<"$xml" && note "the task is hidden" ||
  note "Wine's task XML does not show the hidden setting"

app_target="$(win_path "$program_folder/app.txt")"
if grep -qF " - Success Creating Task (Name: NoUac Tool)" <<<"$log"; then
  note "the task was made with every setting: the link starts the intermediary"
  assert_eq "Target=$(win_path "$intermediary")" "$(link_info "$link" | grep '^Target=')" "link target"
  link_info "$link" | grep -qF "Arguments=/R:NoUac Tool,\\$name /A:$app_target" ||
    fail "the link does not ask the intermediary for its task: $(link_info "$link")"
elif grep -qF " - ERROR: (Partial) Creating Task (Name: NoUac Tool)." <<<"$log"; then
  note "Wine refused a task setting (the run level): the link keeps its own target"
  grep -qF " - Warning: Because a successful task scheduler task could not be created for NoUac Tool, the link/shortcut created will be the original one specified (i.e. the <NOUAC> tag has no effect)." <<<"$log" ||
    fail "the log does not say why the link keeps its target"
  assert_link "$link" "$app_target"
else
  fail "the link's task was not created; the log reads:"$'\n'"$(grep -F Task <<<"$log")"
fi

# The program itself: /FTS: starts what the task names; /R: for a task that
# does not exist starts the link's own program instead.
cmd='C:\windows\system32\cmd.exe'
installed="$(win_path "$intermediary")"
run_batch fts "\"$installed\" /FTS:\"$cmd\" /c echo started^>C:\\e2e\\no_uac\\fts.txt"
assert_eq 0 "$BATCH_EXIT" "exit code of the intermediary for /FTS:"
run_batch fallback "\"$installed\" /R:No Such Task,\\$name /A:$cmd /c echo fallback^>C:\\e2e\\no_uac\\fallback.txt"
assert_eq 0 "$BATCH_EXIT" "exit code of the intermediary for a missing task"
# Wine's cmd /c ends with the batch's last error level: not 0 here.
run_batch unknown "\"$installed\" /Q:nothing" || true
assert_eq 1 "$BATCH_EXIT" "exit code of the intermediary for an unknown request"
for marker in fts fallback; do
  for _ in $(seq 1 50); do [ -s "$markers/$marker.txt" ] && break; sleep 0.2; done
  assert_file "$markers/$marker.txt" "the file the program started by the intermediary ($marker) wrote"
done
run_batch run-task "\"$installed\" /R:NoUac Tool,\\$name /A:$cmd /c echo fell back^>C:\\e2e\\no_uac\\run.txt" || true
for _ in $(seq 1 15); do [ -s "$markers/run.txt" ] && break; sleep 0.2; done
if [ -s "$markers/run.txt" ]; then
  note "Wine's scheduler did not run the registered task: the intermediary started the program itself"
else
  note "Wine's scheduler accepted the run of the registered task (exit code $BATCH_EXIT)"
fi

data="$program_folder/KVXun.dat"
grep -qF "TASKSCHEDULERITEM:UNINSTALLDELETE" <<<"$(read_text "$data")" ||
  fail "the data file has no deletion block for the link's task"
command="$(uninstall_string "$name 1.0")"
[ -n "$command" ] || fail "no Add/Remove Programs entry for $name"
run_batch uninstall-no-uac "$command /AUTO"
assert_eq 0 "$BATCH_EXIT" "exit code of the uninstaller (output: $(cat "$BATCH_OUTPUT"))"
wait_program_gone "$(uninstaller_of "$command")"
assert_no_file "$task_folder/NoUac Tool" "the link's task after the uninstall"
assert_no_file "$task_folder" "the program's task folder after the uninstall"
assert_no_file "$intermediary" "the intermediary program after the uninstall"
assert_no_file "$link" "the link after the uninstall"
rm -rf "$markers"
note "the task, the intermediary and the link went with the uninstall"
