#!/usr/bin/env bash
# "Change" opens the folder chooser; a folder that does not exist yet is
# confirmed with the "Create Folder?" question, shown on the welcome screen
# and installed to.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=wizard_lib.sh
. "$(dirname "$0")/wizard_lib.sh"

WIZARD="Demo App 1.0 Install"
target_unix="$WORK/Chosen Folder/Demo"
target="$(drive_c_path "$target_unix")"
dist="$(new_distribution dist utf8)"
start_setup "$dist"

ui_click "$WIZARD" "Change" 60
chooser="$(wait_window "${CHOOSER_TITLE:-Choose Folder}" 30)"
SHOT_SETTLE=1.5 shoot chooser
ui_type "$(xdotool getwindowname "$chooser")" Edit "$target"
ui_click "$(xdotool getwindowname "$chooser")" "OK"
wait_window "Create Folder?" 30 >/dev/null
shoot create-folder-question
ui_click "Create Folder?" "Yes"
ui_wait "$WIZARD" "$target" 30
shoot welcome-changed
ui_click "$WIZARD" "Next"
ui_click "$WIZARD" "  OK" 120
wait_setup 60
assert_exit 0 "(install into the chosen folder)"
assert_file "$target_unix/DemoApp.txt" "file in the chosen folder"
assert_no_file "$WINEPREFIX/drive_c/Program Files (x86)/Demo App 1.0/DemoApp.txt" "file in the default folder"
# Installed outside the folders later tests clear: forgotten here, or the
# next install of Demo App 1.0 would meet it as the same version installed.
rm -rf "$target_unix"
forget_demo_entry
note "the chosen new folder was created after the question and installed to"
