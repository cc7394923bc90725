#!/usr/bin/env bash
# The uninstaller writes the permissions tool into the folder it is given on
# "/GETSETACL" and nowhere without one; the tool saves a registry key's access
# list as SDDL, grants Users full control, and puts the saved list back.
# Measured on Wine 8.0: key security is stored, so the change and its restore
# show; a file's or folder's SetNamedSecurityInfoW succeeds without storing
# anything (Wine synthesises file security), so folders are host-tested only.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=snapshot_lib.sh
. "$(dirname "$0")/snapshot_lib.sh"

key='HKCU\Software\KVXSetAclE2E'
win_work="$(drive_c_path "$WORK")"
mkdir -p "$WORK/tool"
cp "$KVX_WIN_BUILD_DIR/Uninstaller.exe" "$WORK/Uninstaller.exe"
wine reg delete "$key" /f >/dev/null 2>&1 || true
wine reg add "$key" /f >/dev/null 2>&1 || fail "cannot create $key"

# cmd passes the failing exit status on to wine, which set -e would take for the test's own.
run_batch getsetacl-nofolder "\"$win_work\\Uninstaller.exe\" /GETSETACL" || true
assert_eq 2 "$BATCH_EXIT" "exit code without a folder"
run_batch getsetacl "\"$win_work\\Uninstaller.exe\" /GETSETACL \"$win_work\\tool\""
assert_eq 0 "$BATCH_EXIT" "exit code with a folder"
cmp -s "$WORK/tool/KVX-SetACL.exe" "$KVX_WIN_BUILD_DIR/KVX-SetACL.exe" ||
  fail "the written tool is not the built KVX-SetACL.exe"

tool="\"$win_work\\tool\\KVX-SetACL.exe\""
on="-on \"HKEY_CURRENT_USER\\Software\\KVXSetAclE2E\" -ot reg"
sddl() { tr -d '\r' <"$1" | cut -f3; }

run_batch backup "$tool $on -actn list -lst \"f:sddl;w:d\" -bckp \"$win_work\\saved.dat\""
assert_eq 0 "$BATCH_EXIT" "backup"
before="$(sddl "$WORK/saved.dat")"
grep -q '^D:' <<<"$before" || fail "the backup holds no access list: $before"
grep -qF '(A;CI;KA;;;BU)' <<<"$before" && fail "Users already have full control: $before"

run_batch grant "$tool $on -actn ace -ace \"n:S-1-5-32-545;p:full;m:grant;s:y;w:dacl\" -log \"$win_work\\out.dat\""
assert_eq 0 "$BATCH_EXIT" "grant (log: $(iconv -f UTF-16 -t UTF-8 "$WORK/out.dat" 2>/dev/null))"
run_batch after "$tool $on -actn list -lst \"f:sddl;w:d\" -bckp \"$win_work\\after.dat\""
grep -qF '(A;CI;KA;;;BU)' <<<"$(sddl "$WORK/after.dat")" ||
  fail "Users did not get full control: $(sddl "$WORK/after.dat")"

run_batch restore "$tool -on \"dummy entry\" -ot file -actn restore -bckp \"$win_work\\saved.dat\""
assert_eq 0 "$BATCH_EXIT" "restore"
run_batch restored "$tool $on -actn list -lst \"f:sddl;w:d\" -bckp \"$win_work\\restored.dat\""
assert_eq "$before" "$(sddl "$WORK/restored.dat")" "the access list after the restore"

run_batch badtrustee "$tool $on -actn ace -ace \"n:NoSuchAccountKvx;p:read\"" || true
assert_eq 6 "$BATCH_EXIT" "an unknown trustee"
wine reg delete "$key" /f >/dev/null 2>&1 || true
note "tool written on /GETSETACL; a key's access list saved, changed and restored"
