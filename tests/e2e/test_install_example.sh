#!/usr/bin/env bash
# The example distribution (examples/) installs very silently with exit code 0
# and leaves every file, registry value (in its view), shortcut, the Add/Remove
# Programs entry, the uninstall data file, the DLL's self-registration and its
# shared-DLL count; the log holds the phases in order and ends complete.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"

remove_example_traces
ensure_shared_dlls_key
dist="$(example_distribution dist)"
run_setup "$dist" /VERYSILENT
log="$dist/Install Log-KVXExample.txt"
assert_file "$log" "install log"
cp "$log" "$ARTIFACTS/$TEST_NAME-install-log.txt"
assert_exit 0 "(log: $(read_text "$log" | tail -n 15))"

folder_win="$EXAMPLE_FOLDER_WIN"

check_uninstall_data() {
  local data="$EXAMPLE_FOLDER/KVXun.dat"
  assert_file "$data" "uninstall data file"
  cp "$data" "$ARTIFACTS/$TEST_NAME-KVXun.dat.txt"
  assert_line "$data" "NAME:KVX Example"
  assert_line "$data" "VERSION:1.0"
  assert_line "$data" "<UNINSTALLFILES>"
  assert_line "$data" "$folder_win\\hello.exe"
  assert_line "$data" "$folder_win\\data\\sounds\\effects\\chime.txt"
  assert_line "$data" "$folder_win\\Uninstall-KVXExample.exe"
  assert_line "$data" "$folder_win\\FirstRun.txt"
  read_text "$data" | grep -qF "$EXAMPLE_DLL_WIN" || fail "KVXun.dat does not list the DLL"
  read_text "$data" | grep -qF 'KVX Example\Settings' || fail "KVXun.dat has no undo line for the registry key"
  assert_line "$data" "*****END OF UNINSTALL DEFINITION FILE FOR KVX Example 1.0*****"
}

check_log() {
  local expected actual
  expected="BEGIN Program Installation
BEGIN inserting the user chosen program path into the KVXset.dat file
END inserting the user chosen program path into the KVXset.dat file
BEGIN Copying Files
END Copying Files
BEGIN Getting the Uninstall File Path
END Getting the Uninstall File Path
BEGIN Processing Links
END Processing Links
BEGIN Processing Registry
BEGIN Processing Registry DeleteValue Statements
END Processing Registry DeleteValue Statements
BEGIN Processing Registry DeleteKey Statements
END Processing Registry DeleteKey Statements
BEGIN Processing Registry CreateKey Statements
END Processing Registry CreateKey Statements
BEGIN Processing Registry SetKeyValue Statements
END Processing Registry SetKeyValue Statements
END Processing Registry
BEGIN Putting Uninstall info in Add/Remove Programs
END Putting Uninstall info in Add/Remove Programs
BEGIN OpenProgram requestedExecutionLevel Processing
END OpenProgram requestedExecutionLevel Processing
BEGIN Writing Uninstall Info File
END Writing Uninstall Info File
BEGIN Processing Run Program items
END Processing Run Program items
END Program Installation"
  actual="$(log_phase_lines "$log")"
  [ "$actual" = "$expected" ] ||
    fail "phase lines of the log differ:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"
  assert_eq "**PROGRAM INSTALLATION COMPLETE!**" "$(read_text "$log" | sed '/^[[:space:]]*$/d' | tail -n 1)" \
    "last line of the log"
}

check_example_files "$dist"
check_example_registry
check_example_shortcuts
check_example_add_remove_entry
check_uninstall_data
check_log
note "the example is installed completely"
