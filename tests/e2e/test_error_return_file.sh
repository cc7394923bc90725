#!/usr/bin/env bash
# Start-up failures of unattended runs: exit codes, and the error-return file
# (UTF-16LE, four lines) that a very silent run leaves in the temp folder.
. "$(dirname "$0")/lib.sh"

return_file="$(temp_folder)/kvxreturnerror.dat"
no_upgrade_reason="Error: No previous installation could be found to upgrade. This installation is an upgrade for prior versions and no such version could be found."

# A definition that cannot be read ends with 1 in every mode.
folder="$(new_distribution no-definition)"
for args in "/VERYSILENT" "/PASSIVE"; do
  rm -f "$return_file"
  start_setup "$folder" "$args"
  wait_setup_answering 60
  assert_exit 1 "without a definition ($args)"
done

# UPGRADEONLY with nothing installed: 20; very silent wins over /PASSIVE.
folder="$(new_distribution upgrade-only utf16le "Demo App" "TYPE:UPGRADEONLY")"
for args in "/VERYSILENT" "/PASSIVE /SILENT" "/quiet"; do
  rm -f "$return_file"
  start_setup "$folder" "$args"
  wait_setup_answering 60
  assert_exit 20 "of an upgrade with nothing to upgrade ($args)"
  [ -z "$SETUP_WINDOWS" ] || fail "a very silent run showed $SETUP_WINDOWS"
  assert_file "$return_file" "error-return file"
  assert_eq "fffe" "$(leading_bytes "$return_file" 2)" "byte-order mark of the error-return file"
  mapfile -t lines < <(read_text "$return_file")
  assert_eq 4 "${#lines[@]}" "line count of the error-return file"
  assert_eq "$no_upgrade_reason" "${lines[0]}" "reason line"
  assert_eq "ENGLISH" "${lines[1]}" "language line"
  assert_eq "" "${lines[2]}" "third line"
  [ -n "${lines[3]}" ] || fail "the error-return file has no detail line"
done

# A passive run shows the message instead of writing the file.
rm -f "$return_file"
start_setup "$folder" "/PASSIVE"
wait_setup_answering 60
assert_exit 20 "of a passive upgrade with nothing to upgrade"
[ -n "$SETUP_WINDOWS" ] || fail "a passive run ended with 20 without showing its message"
assert_no_file "$return_file" "a passive run wrote the error-return file"
