#!/usr/bin/env bash
# A cancel after the uninstall data file was written starts the installed
# uninstaller with the automatic uninstall command ("uninstaller" data-file
# /AUTO). Run with exactly that command right after a very silent install, it
# leaves drive_c and the registry as they were before the install. The
# command equals the Add/Remove Programs command plus " /AUTO".
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=snapshot_lib.sh
. "$(dirname "$0")/snapshot_lib.sh"

folder_win='C:\Program Files (x86)\Cancel Path'
dist="$(new_distribution dist utf8 "Cancel Path" "INITIALFOLDER:Cancel Path")"
take_snapshot before
run_setup "$dist" /VERYSILENT
assert_exit 0 "install"
take_snapshot installed
assert_snapshot_has before installed '^\+ f \./Program Files \(x86\)/Cancel Path/DemoApp\.txt ' \
  '^\+ f \./Program Files \(x86\)/Cancel Path/KVXun\.dat '

auto_command="\"$folder_win\\Uninstall-CancelPath.exe\" $folder_win\\KVXun.dat /AUTO"
assert_eq "$auto_command" "$(uninstall_string 'Cancel Path 1.0') /AUTO" "Add/Remove Programs command plus /AUTO"
run_batch cancel-uninstall "$auto_command"
assert_eq 0 "$BATCH_EXIT" "exit code of the uninstaller (output: $(cat "$BATCH_OUTPUT"))"
wait_program_gone "$(uninstaller_of "$auto_command")"
take_snapshot removed
assert_snapshot_changes before removed ""
note "the automatic uninstall command leaves the system as before the install"
