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

folder_win='C:\Program Files (x86)\KVX Example'

check_files() {
  local file
  for file in hello.exe readme.txt data/settings.ini data/images/logo.txt data/images/banner.txt \
      data/sounds/readme-sounds.txt data/sounds/effects/chime.txt; do
    assert_file "$EXAMPLE_FOLDER/$file" "installed file"
    cmp -s "$dist/$file" "$EXAMPLE_FOLDER/$file" || fail "$file differs from its source"
  done
  assert_file "$EXAMPLE_FOLDER/Uninstall-KVXExample.exe" "uninstaller"
  assert_file "$EXAMPLE_DLL" "shared DLL"
  cmp -s "$dist/kvxexample.dll" "$EXAMPLE_DLL" || fail "the DLL differs from its source"
  # The program run at the end wrote its marker.
  assert_file "$EXAMPLE_FOLDER/FirstRun.txt" "marker of the program run at the end"
  grep -q '/firstrun' "$EXAMPLE_FOLDER/FirstRun.txt" || fail "FirstRun.txt lacks the argument"
}

check_registry() {
  local settings='HKLM\SOFTWARE\KVX Example\Settings' native='HKLM\SOFTWARE\KVX Example\Native'
  assert_reg "$settings" 32 InstallPath "$folder_win"
  assert_reg "$settings" 32 Launches 0x7
  assert_eq REG_DWORD "$(reg_type "$settings" 32 Launches)" "type of Launches"
  assert_no_reg_key "$settings" 64
  assert_reg "$native" 64 Edition "64-bit view"
  assert_no_reg_key "$native" 32
  # Self-registration of the 32-bit DLL and its shared count.
  assert_reg 'HKLM\SOFTWARE\KVX Example' 32 Registered "$EXAMPLE_DLL_WIN"
  assert_reg "$SHARED_DLLS_KEY" 32 "$EXAMPLE_DLL_WIN" 0x1
}

check_shortcuts() {
  local group="$COMMON_PROGRAMS/KVX Example"
  assert_link "$PUBLIC_DESKTOP/KVX Example.lnk" "$folder_win\\hello.exe"
  assert_link "$group/KVX Example.lnk" "$folder_win\\hello.exe" "/greet"
  assert_link "$group/Read Me.lnk" "$folder_win\\readme.txt"
  assert_link "$group/Uninstall KVX Example.lnk" "$folder_win\\Uninstall-KVXExample.exe"
  local url="$group/KVX Example on the Web.url"
  assert_file "$url" "internet shortcut"
  assert_line "$url" "[InternetShortcut]"
  assert_line "$url" "URL=https://example.com/kvx-example"
}

check_add_remove_entry() {
  local key="$UNINSTALL_KEY\\KVX Example 1.0"
  assert_reg "$key" 32 DisplayName "KVX Example 1.0"
  assert_reg "$key" 32 DisplayVersion "1.0"
  assert_reg "$key" 32 Publisher "KVX Example Works"
  assert_reg "$key" 32 InstallLocation "$folder_win\\"
  local command
  command="$(reg_data "$key" 32 UninstallString)"
  [[ "$command" == *"Uninstall-KVXExample.exe"*"$folder_win\\KVXun.dat"* ]] ||
    fail "UninstallString does not name the uninstaller and KVXun.dat: [$command]"
  assert_no_reg_key "$key" 64
}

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

check_files
check_registry
check_shortcuts
check_add_remove_entry
check_uninstall_data
check_log
note "the example is installed completely"
