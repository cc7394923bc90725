#!/usr/bin/env bash
# One definition with every system integration at once: a scheduled task with
# a password, a user right, a permission change on a machine key, a file
# association and a <NOUAC> link. The install makes each of them; the
# installed uninstaller takes all of them back, and a snapshot of the files
# and the registry taken before the install equals one taken after the
# removal. Wine 8.0 stores the key's access list but not user rights (its LSA
# calls succeed and store nothing), so the right is checked through the log
# and the undo line only.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=snapshot_lib.sh
. "$(dirname "$0")/snapshot_lib.sh"

name='KVX Together'
folder="$DRIVE_C/Program Files (x86)/$name"
folder_win="C:\\Program Files (x86)\\$name"
key='HKEY_LOCAL_MACHINE\SOFTWARE\KVXTogetherAcl'
tasks="$DRIVE_C/windows/system32/tasks"
link="$PUBLIC_DESKTOP/$name.lnk"

forget_earlier_run() {
  rm -rf "$folder" "$tasks/KVX Together Jobs" "$tasks/$name" "$link"
  local entry view
  for entry in "$UNINSTALL_KEY\\$name 1.0" 'HKCR\.kvxtogether' 'HKCR\filekvxtogether' "$key"; do
    for view in 32 64; do wine reg delete "$entry" /f "/reg:$view" >/dev/null 2>&1 || true; done
  done
}

forget_earlier_run
wine reg add "$key" /f /reg:32 >/dev/null 2>&1 || fail "cannot create $key"
acl_before="$(reg_key_sddl "$key" acl-before)"
dist="$WORK/dist"
mkdir -p "$dist"
cp "$KVX_SETUP_EXE" "$KVX_WIN_BUILD_DIR/examples/hello.exe" "$dist/"
write_definition "$dist/KVXset.dat" utf8 \
  "<PROGRAMINFO>" "NAME:$name" "VERSION:1.0" "INITIALFOLDER:$name" "</PROGRAMINFO>" \
  "<INSTALL>" "hello.exe<TO><PROGRAMFOLDER>" "</INSTALL>" \
  "<LINKS>" "<PROGRAMFOLDER>\\hello.exe<LOCATION>DesktopALL<NAME>$name<NOUAC>" "</LINKS>" \
  "<MISCELLANEOUS>" \
  "TASKSCHEDULERITEM:" "TaskName:Nightly" "TaskFolder:\\KVX Together Jobs" \
  "ActionExe:C:\\windows\\system32\\cmd.exe" "ActionExeArgs:/c exit 0" \
  "TriggerType:TASK_TRIGGER_DAILY" "TriggerStartTime:NOWT03:00:00" "PW:togetherSecretPw" \
  "/TASKSCHEDULERITEM" \
  "MODIFYRIGHTS:Guests<TYPE>ADD<RIGHT>sebatchlogonright" \
  "ACLITEM:REG" "ACLAPPLIESTO:Users" "ACLMODE:Grant (Add To)" "ACLPERMISSION:Full" \
  "ACLOBJECT:$key" "/ACLITEM" \
  "FILETYPEASSOCIATE:kvxtogether<WITH>\"<PROGRAMFOLDER>\\hello.exe\"<ICON><PROGRAMFOLDER>\\hello.exe,0" \
  "</MISCELLANEOUS>"
: >"$dist/bp-kvxsetflag.dat"

take_snapshot before
run_setup "$dist" /VERYSILENT
log_file="$dist/Install Log-KVXTogether.txt"
[ ! -f "$log_file" ] || cp "$log_file" "$ARTIFACTS/$TEST_NAME-install-log.txt"
assert_exit 0 "install with every integration"
log="$(read_text "$log_file")"
for line in " - Success adding right" " - Success modifying security permissions" \
  " - Success extracting KVXIntermediary program to program folder"; do
  grep -qF -- "$line" <<<"$log" || fail "missing log line: $line"
done
grep -qE " - (Success|ERROR: \(Partial\)) Creating Task \(Name: Nightly\)" <<<"$log" ||
  fail "the task was not created: $(grep -F 'Task (Name' <<<"$log")"
if grep -qF togetherSecretPw <<<"$log"; then fail "the task password is in the install log"; fi
take_snapshot installed
assert_snapshot_has before installed \
  '^\+ f \./windows/system32/tasks/KVX Together Jobs/Nightly ' \
  "^\\+ f \\./windows/system32/tasks/$name/$name " \
  "^\\+ f \\./Program Files \\(x86\\)/$name/KVXIntermediary\\.exe " \
  "^\\+ f \\./users/Public/Desktop/$name\\.lnk " \
  '^\+ 32 \[HKEY_LOCAL_MACHINE\\Software\\Classes\\\.kvxtogether\] @="filekvxtogether"' \
  '^\+ 32 \[HKEY_LOCAL_MACHINE\\Software\\Classes\\filekvxtogether\\shell\\open\\command\]'
grep -qF '(A;CI;KA;;;BU)' <<<"$(reg_key_sddl "$key" acl-installed)" || fail "Users did not get full control"
data="$(read_text "$folder/KVXun.dat")"
grep -qxF 'MODIFYRIGHTS:BUILTIN\Guests<TYPE>REMOVE<RIGHT>SeBatchLogonRight' <<<"$data" ||
  fail "the data file does not take the right back"
if grep -qF togetherSecretPw <<<"$data"; then fail "the task password is in the data file"; fi

command="$(uninstall_string "$name 1.0")"
[ -n "$command" ] || fail "no Add/Remove Programs entry for $name"
run_batch uninstall-together "$command /AUTO"
assert_eq 0 "$BATCH_EXIT" "exit code of the uninstaller (output: $(cat "$BATCH_OUTPUT"))"
wait_program_gone "$(uninstaller_of "$command")"
take_snapshot removed
assert_eq "$acl_before" "$(reg_key_sddl "$key" acl-removed)" "the key's access list after the uninstall"
assert_snapshot_changes before removed ''
wine reg delete "$key" /f /reg:32 >/dev/null 2>&1 || true
note "task, right, permission, association and no-UAC link were made and all taken back"
