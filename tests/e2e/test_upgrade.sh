#!/usr/bin/env bash
# Version 2.0 ("APPWITHUPGRADE") replaces version 1.0 very silently: one
# Add/Remove entry, the old files gone, the user's files carried over with
# their exact content, and the 2.0 uninstaller then leaves nothing of either.
# An "UPGRADEONLY" package needs an installed version: 20 without one, an
# upgrade with one.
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
only="$(version_2 only UPGRADEONLY)"

run_setup "$only" /VERYSILENT
assert_exit 20 "for an upgrade-only package with nothing installed"
assert_no_file "$UPGRADE_FOLDER" "the refused upgrade made the program folder"

run_setup "$v1" /VERYSILENT
assert_exit 0 "for version 1.0"
create_user_files
check_version_1_complete

run_setup "$v2" /VERYSILENT
assert_exit 0 "for the upgrade to 2.0 (log: $(upgrade_log "$v2" | tail -n 15))"
log="$(upgrade_log "$v2")"
grep -q ' - The OLD version was removed' <<<"$log" || fail "the log does not report the old version's removal"
assert_eq "$UPGRADE_NAME 2.0" "$(upgrade_entries)" "Add/Remove entries after the upgrade"
assert_line "$UPGRADE_FOLDER/app.txt" "$UPGRADE_NAME 2.0 app.txt"
assert_line "$UPGRADE_FOLDER/new-only.txt" "$UPGRADE_NAME 2.0 new-only.txt"
assert_no_file "$UPGRADE_FOLDER/old-only.txt" "version 1.0's own file outlived the upgrade"
check_user_file "$UPGRADE_FOLDER/user.cfg" "$USER_CFG"
check_user_file "$UPGRADE_FOLDER/config/user.ini" "$USER_INI"
assert_no_file "$UPGRADE_FOLDER/settings/user.ini" "the moved user file is still in its old place"
assert_no_file "$UPGRADE_FOLDER/KVXun1.dat" "a second uninstall data file"
assert_line "$UPGRADE_FOLDER/KVXun.dat" "NAME:$UPGRADE_NAME"
grep -q '2.0' <(read_text "$UPGRADE_FOLDER/KVXun.dat") || fail "KVXun.dat is not version 2.0's"
assert_no_file "$(temp_folder)/KVXUpgradeTemp" "the upgrade temp folder outlived the upgrade"

# The user's files now belong to version 2.0: its uninstaller removes them too.
uninstall_entry "$UPGRADE_NAME 2.0"
assert_eq "" "$(upgrade_entries)" "Add/Remove entries after uninstalling 2.0"
assert_no_file "$UPGRADE_FOLDER" "the program folder after uninstalling 2.0"
assert_no_file "$COMMON_PROGRAMS/$UPGRADE_NAME" "the Programs menu folder after uninstalling 2.0"

run_setup "$v1" /VERYSILENT
assert_exit 0 "for version 1.0 again"
create_user_files
run_setup "$only" /VERYSILENT
assert_exit 0 "for the upgrade-only package over 1.0 (log: $(upgrade_log "$only" | tail -n 15))"
assert_eq "$UPGRADE_NAME 2.0" "$(upgrade_entries)" "Add/Remove entries after the upgrade-only package"
check_user_file "$UPGRADE_FOLDER/user.cfg" "$USER_CFG"
check_user_file "$UPGRADE_FOLDER/config/user.ini" "$USER_INI"
uninstall_entry "$UPGRADE_NAME 2.0"
assert_no_file "$UPGRADE_FOLDER" "the program folder after the last uninstall"
note "version 2.0 replaced 1.0 and kept the user's files; nothing is left of either"
