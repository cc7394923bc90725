#!/usr/bin/env bash
# An ACLITEM grants Users full control of a machine registry key: the install
# saves the key's access list first (through the tool its uninstaller writes
# out), changes it and records the restore; the uninstall puts the saved list
# back. Registry keys, because Wine 8.0 stores a key's security but not a
# file's (file and folder items are host-tested against the simulation).
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=snapshot_lib.sh
. "$(dirname "$0")/snapshot_lib.sh"

name='KVX Permissions'
key='HKEY_LOCAL_MACHINE\SOFTWARE\KVXAclItemE2E'
dist="$WORK/dist"
one_file_distribution "$dist" app.txt app "<PROGRAMINFO>" "NAME:$name" "VERSION:1.0" \
  "INITIALFOLDER:$name" "</PROGRAMINFO>" "<INSTALL>" "app.txt<TO><PROGRAMFOLDER>" "</INSTALL>" \
  "<MISCELLANEOUS>" "ACLITEM:REG" "ACLAPPLIESTO:Users" "ACLMODE:Grant (Add To)" \
  "ACLPERMISSION:Full" "ACLOBJECT:$key" "/ACLITEM" "</MISCELLANEOUS>"

rm -rf "$DRIVE_C/Program Files (x86)/$name"
wine reg delete "$UNINSTALL_KEY\\$name 1.0" /f /reg:32 >/dev/null 2>&1 || true
wine reg delete "$key" /f /reg:32 >/dev/null 2>&1 || true
wine reg add "$key" /f /reg:32 >/dev/null 2>&1 || fail "cannot create $key"

before="$(reg_key_sddl "$key" before)"
grep -q '^D:' <<<"$before" || fail "no access list read: $before"
grep -qF '(A;CI;KA;;;BU)' <<<"$before" && fail "Users already have full control: $before"

run_setup "$dist" /VERYSILENT
assert_exit 0 "install with a permission item"
log="$(read_text "$dist/Install Log-KVXPermissions.txt")"
for line in " - BEGIN ACLITEM (Security Permissions) Processing" \
  " - Success backing up security permissions" \
  " - Attempting to modify security permissions with these settings: -on \"$key\" -ot reg -actn ace -ace \"n:S-1-5-32-545;p:full;m:grant;s:y;w:dacl\"" \
  " - Success modifying security permissions" " - END ACLITEM (Security Permissions) Processing"; do
  grep -qF -- "$line" <<<"$log" || fail "missing log line '$line'; the log reads:"$'\n'"$(grep -F -e ACL -e security <<<"$log")"
done
grep -qF '(A;CI;KA;;;BU)' <<<"$(reg_key_sddl "$key" installed)" || fail "Users did not get full control"
folder="$DRIVE_C/Program Files (x86)/$name"
backup='C:\Program Files (x86)\KVX Permissions\UninstData\kvxaclrest1.dat'
read_text "$folder/KVXun.dat" |
  grep -qxF "ACLCUSTOMLINE:-on \"dummy entry\" -ot file -actn restore -bckp \"$backup\"" ||
  fail "no restore line: $(read_text "$folder/KVXun.dat" | grep -F ACL)"
[ -f "$folder/UninstData/kvxaclrest1.dat" ] || fail "no saved permissions in UninstData"
leftover="$(find "$(temp_folder)" -maxdepth 1 -name 'KVXACL*' 2>/dev/null)"
[ -z "$leftover" ] || fail "the tool's folder stayed: $leftover"

command="$(uninstall_string "$name 1.0")"
[ -n "$command" ] || fail "no Add/Remove Programs entry for $name"
run_batch uninstall-permissions "$command /AUTO"
assert_eq 0 "$BATCH_EXIT" "exit code of the uninstaller (output: $(cat "$BATCH_OUTPUT"))"
wait_program_gone "$(uninstaller_of "$command")"
assert_eq "$before" "$(reg_key_sddl "$key" restored)" "the key's access list after the uninstall"
assert_no_file "$folder/KVXun.dat" "the uninstall data file"
[ -d "$folder" ] && fail "the program folder stayed: $(ls -R "$folder")"
wine reg delete "$key" /f /reg:32 >/dev/null 2>&1 || true
note "the key's access list was saved, changed at install and restored at uninstall"
