#!/usr/bin/env bash
# A newer shared DLL for the system folder while a program has the older one
# loaded: the new file is parked in the in-use folder with a restart-time move,
# the file joins the registration list, and the uninstaller is placed there as
# "KVXExtraProc.exe" with the logon tasks (or the RunOnce fallback) that
# register the file after the restart. Very silent with /NORESTART: 3010.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"

hold="$KVX_WIN_BUILD_DIR/examples/hold_file.exe"
session_key='HKLM\System\CurrentControlSet\Control\Session Manager'
run_once_key='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\RunOnce'
platform_root="$DRIVE_C/ProgramData/KVX Setup Installer Platform"
in_use_win='C:\ProgramData\KVX Setup Installer Platform\InUseProcessing\1'
in_use="$platform_root/InUseProcessing/1"
name=KVXSysInUse
library="$DRIVE_C/windows/syswow64/kvxheld.dll"
tasks_root="$DRIVE_C/windows/system32/tasks"

rm -rf "$platform_root" "$tasks_root/KVX Setup Installer Helper for $name"-*
wine reg delete "$session_key" /v PendingFileRenameOperations /f >/dev/null 2>&1 || true
wine reg delete "$run_once_key" /va /f /reg:32 >/dev/null 2>&1 || true
cp "$KVX_WIN_BUILD_DIR/examples/kvxexample_1_1.dll" "$library"

dist="$WORK/dist"
one_file_distribution "$dist" kvxheld.dll "" "<PROGRAMINFO>" "NAME:$name" "VERSION:1.0" \
  "</PROGRAMINFO>" "<MISCELLANEOUS>" "PROCESSCLOSEMODE:0" "</MISCELLANEOUS>" "<INSTALL>" \
  "kvxheld.dll<TO><SYSTEMFOLDER>\\kvxheld.dll<REG32>" "</INSTALL>"
cp "$KVX_WIN_BUILD_DIR/examples/kvxexample.dll" "$dist/kvxheld.dll"

# The program using the older library, until the test ends.
cp "$hold" "$WORK/user.exe"
start_holding "$WORK/user.exe" /LOAD 'C:\windows\system32\kvxheld.dll'

run_setup "$dist" "/VERYSILENT /NORESTART"
log="$dist/Install Log-$name.txt"
log_text="$(read_text "$log")"
assert_exit 3010 "for a system library in use (log: $(tail -n 40 <<<"$log_text"))"
cmp -s "$KVX_WIN_BUILD_DIR/examples/kvxexample_1_1.dll" "$library" ||
  fail "the library in use changed before the restart"
assert_file "$in_use/kvxprocren1.dat" "the new library parked for the restart"
cmp -s "$dist/kvxheld.dll" "$in_use/kvxprocren1.dat" || fail "the parked file is not the new library"
assert_file "$in_use/KVXExtraProc.exe" "the registration program"
assert_file "$in_use/KVXregisf.dat" "the registration list"
list="$(read_text "$in_use/KVXregisf.dat")"
assert_eq "C:\\ProgramData|$name|C:\\windows\\system32\\kvxheld.dll<YESREG>" \
  "$(tr '\n' '|' <<<"$list" | sed 's/|$//')" "the registration list"
for line in " - Call InUseProcess (32-bit)" " - File is IN USE!  Will set to overwrite on reboot." \
            " - Write KVXregisf.dat to in-use folder" " - Write to KVXregisf.dat as 32-bit"; do
  [[ "$log_text" == *"$line"* ]] || fail "the log lacks [$line]; it reads: $(tail -n 40 <<<"$log_text")"
done

# Logon tasks where the Task Scheduler takes them, else the RunOnce value.
tasks="$(ls "$tasks_root" 2>/dev/null | grep -c "KVX Setup Installer Helper for $name" || true)"
run_once="$(reg_query "$run_once_key" 32 | grep -i 'KVXExtraProc' || true)"
note "task lines: $(grep -i 'task' <<<"$log_text" | sed 's/^.* - //' | tr '\n' '|')"
note "tasks registered: $tasks; RunOnce: ${run_once:-none}"
# Wine registers both tasks but writes only their registration info and
# settings to the task file (no principal, trigger or action): what the
# tasks run is covered by the host tests.
assert_eq 2 "$tasks" "logon tasks registered (RunOnce: ${run_once:-none})"
task_xml="$(cat "$tasks_root/KVX Setup Installer Helper for $name-1")"
[[ "$task_xml" == *"<Description>This is used by the KVX Setup installer platform"* ]] ||
  fail "the task is not the registration task: $task_xml"
pending="$(wine reg query "$session_key" /v PendingFileRenameOperations 2>/dev/null | tr -d '\r')"
[[ "${pending^^}" == *'SYSWOW64\KVXHELD.DLL'* ]] ||
  fail "no restart-time move onto the library: [$pending]"
