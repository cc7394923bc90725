#!/usr/bin/env bash
# A person double-clicks Setup.exe: the wizard shows its welcome screen with
# the default folder, Next installs, the finish screen offers the readme, and
# OK ends with exit code 0 leaving the files, shortcuts and the Add/Remove
# Programs entry of a complete install.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=wizard_lib.sh
. "$(dirname "$0")/wizard_lib.sh"

WIZARD="KVX Example 1.0 Install"

remove_example_traces
ensure_shared_dlls_key
dist="$(example_distribution dist)"
start_setup "$dist"

ui_wait "$WIZARD" "Next" 60
ui_visible "$WIZARD" "$EXAMPLE_FOLDER_WIN" || fail "the welcome screen does not show the default folder"
ui_visible "$WIZARD" "Welcome to the install wizard for KVX Example 1.0" ||
  fail "the welcome screen lacks its title; controls:"$'\n'"$(uiprobe list "$WIZARD")"
ui_checked "$WIZARD" "Place shortcut on Desktop" || fail "the desktop shortcut box is not checked"
shoot welcome
ui_click "$WIZARD" "Next"

ui_wait "$WIZARD" "  OK" 120
ui_visible "$WIZARD" "KVX Example 1.0 has been successfully installed on your computer!" ||
  fail "the finish screen lacks its title; controls:"$'\n'"$(uiprobe list "$WIZARD")"
ui_checked "$WIZARD" "Open the README file when you click OK" || fail "the readme box is not checked"
shoot finish
# Notepad is disabled in the tests; the readme is left closed.
ui_click "$WIZARD" "Open the README file when you click OK"
ui_click "$WIZARD" "  OK"
wait_setup 60
assert_exit 0 "(wizard walk)"

check_example_files "$dist"
check_example_shortcuts
check_example_add_remove_entry
assert_file "$EXAMPLE_FOLDER/KVXLastInstallLog.txt" "log copy in the program folder"
note "the wizard installed the example completely"
