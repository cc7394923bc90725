#!/usr/bin/env bash
# An upgrade whose old uninstaller fails (exit code 2) ends with 9, and one
# whose old uninstaller hangs on to its mutex ends with 10 once the wait runs
# out. Either way version 1.0 stays complete: its files, its uninstall data as
# it was, its entry and shortcut, and the user's files back in their places.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=upgrade_lib.sh
. "$(dirname "$0")/upgrade_lib.sh"
# shellcheck source=upgrade_versions.sh
. "$(dirname "$0")/upgrade_versions.sh"

remove_upgrade_traces
v1="$(version_1 v1)"
v2="$(version_2 v2)"
run_setup "$v1" /VERYSILENT
assert_exit 0 "for version 1.0"
create_user_files

# The real uninstaller is put aside; the stand-in removes nothing.
stand_in_uninstaller
old_data="$(md5sum <"$UPGRADE_FOLDER/KVXun.dat")"

return_file="$(temp_folder)/kvxreturnerror.dat"
rm -f "$return_file"
KVX_FAKE_UNINSTALL_EXIT=2 run_setup "$v2" /VERYSILENT
assert_exit 9 "when the old uninstaller fails"
grep -q 'CRITICAL ERROR: The OLD version could NOT be removed - the uninstall either could not be started or it failed!' \
  <(upgrade_log "$v2") || fail "the log does not report the failed old uninstaller"
check_version_1_complete
assert_eq "$old_data" "$(md5sum <"$UPGRADE_FOLDER/KVXun.dat")" "version 1.0's uninstall data after the failed upgrade"
assert_file "$return_file" "error-return file of the failed upgrade"

rm -f "$return_file"
RUN_LIMIT=150 run_setup "$v2" /VERYSILENT
end_stuck_uninstaller
assert_exit 10 "when the old uninstaller hangs on to its mutex"
grep -q 'the uninstall process seems to be taking a long time' <(upgrade_log "$v2") ||
  fail "the log does not report the time-out"
check_version_1_complete
assert_eq "$old_data" "$(md5sum <"$UPGRADE_FOLDER/KVXun.dat")" "version 1.0's uninstall data after the time-out"
assert_file "$return_file" "error-return file of the timed-out upgrade"

# With its own uninstaller back, version 1.0 still uninstalls completely.
put_back_uninstaller
uninstall_entry "$UPGRADE_NAME 1.0"
assert_eq "" "$(upgrade_entries)" "Add/Remove entries after uninstalling 1.0"
note "failed and hung old uninstallers end with 9 and 10 and leave version 1.0 complete"
