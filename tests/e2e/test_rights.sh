#!/usr/bin/env bash
# A MODIFYRIGHTS statement grants Guests the batch logon right: the install
# logs the check and the grant, the uninstall data file gets the line that
# takes it back (account qualified as BUILTIN\Guests), and the uninstaller
# applies it and ends with 0. Wine 8.0's LSA rights calls are stubs (success,
# nothing stored; the enumeration always finds nobody), so the right itself
# is checked by the host tests against the simulated LSA, not here.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=snapshot_lib.sh
. "$(dirname "$0")/snapshot_lib.sh"

name='KVX Rights'
dist="$WORK/dist"
one_file_distribution "$dist" app.txt app "<PROGRAMINFO>" "NAME:$name" "VERSION:1.0" \
  "INITIALFOLDER:$name" "</PROGRAMINFO>" "<INSTALL>" "app.txt<TO><PROGRAMFOLDER>" "</INSTALL>" \
  "<MISCELLANEOUS>" "MODIFYRIGHTS:Guests<TYPE>ADD<RIGHT>sebatchlogonright" "</MISCELLANEOUS>"

rm -rf "$DRIVE_C/Program Files (x86)/$name"
wine reg delete "$UNINSTALL_KEY\\$name 1.0" /f /reg:32 >/dev/null 2>&1 || true

run_setup "$dist" /VERYSILENT
assert_exit 0 "install with a rights change"
log="$(read_text "$dist/Install Log-KVXRights.txt")"
for line in " - BEGIN ModifyRights (Privileges) Processing" \
  " - ModifyRights: Add right SeBatchLogonRight for Guests" " - Success adding right" \
  " - At least one success, so refreshing policy for both the computer and the user" \
  " - END ModifyRights (Privileges) Processing"; do
  grep -qF -- "$line" <<<"$log" || fail "missing log line '$line'; the log reads:"$'\n'"$(grep -F Rights <<<"$log")"
done
data="$DRIVE_C/Program Files (x86)/$name/KVXun.dat"
read_text "$data" | grep -qxF 'MODIFYRIGHTS:BUILTIN\Guests<TYPE>REMOVE<RIGHT>SeBatchLogonRight' ||
  fail "the data file does not take the right back: $(read_text "$data" | grep -F MODIFYRIGHTS)"

command="$(uninstall_string "$name 1.0")"
[ -n "$command" ] || fail "no Add/Remove Programs entry for $name"
run_batch uninstall-rights "$command /AUTO"
assert_eq 0 "$BATCH_EXIT" "exit code of the uninstaller (output: $(cat "$BATCH_OUTPUT"))"
wait_program_gone "$(uninstaller_of "$command")"
assert_no_file "$data" "the uninstall data file"
note "the grant was logged, recorded in the undo direction and taken back by the uninstaller"
