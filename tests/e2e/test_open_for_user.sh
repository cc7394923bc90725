#!/usr/bin/env bash
# What the user asked to see opens when the engine ends: "/SHOWLOG" shows the
# install log in Notepad, and the finish screen's readme box opens the readme
# in Notepad. An engine above the desktop shell's level lends them the shell's
# token. Wine runs every process, its desktop shell included, with one full
# administrator token at high integrity, as Windows without user account
# control does: the engine is not above the shell there and starts them
# plainly, so this test shows that they still open, not which token they got.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=wizard_lib.sh
. "$(dirname "$0")/wizard_lib.sh"

export WINEDLLOVERRIDES="winemenubuilder.exe=d"  # Notepad allowed here
# Notepad must not outlive the test: later tests count the windows a run shows.
end_notepad() {
  wine taskkill /f /im notepad.exe >/dev/null 2>&1 || true
  # Wine's taskkill has been seen to leave it running; the Unix process goes for sure.
  pkill -f -i '\\notepad\.exe' 2>/dev/null || true
}
trap 'end_notepad; end_leftover_setups' EXIT

NAME="KVX Open For User"
folder="$DRIVE_C/Program Files (x86)/$NAME 1.0"

# distribution DIR: one readme, offered on the finish screen.
distribution() {
  one_file_distribution "$1" readme.txt "read me first" \
    "<PROGRAMINFO>" "NAME:$NAME" "VERSION:1.0" "</PROGRAMINFO>" \
    "<INSTALL>" "readme.txt<TO><PROGRAMFOLDER>" "</INSTALL>" \
    "<MISCELLANEOUS>" "OPENREADME:<PROGRAMFOLDER>\\readme.txt" "</MISCELLANEOUS>"
}

forget_install "$folder" "$NAME 1.0"
dist="$WORK/showlog"
distribution "$dist"
run_setup "$dist" /VERYSILENT /SHOWLOG
assert_exit 0 "very silent install with /SHOWLOG"
# A successful install leaves its log in the program folder, and that copy is shown.
assert_file "$folder/KVXLastInstallLog.txt" "the log kept for /SHOWLOG"
notepad="$(wait_window "KVXLastInstallLog.txt - Notepad" 20)"
note "Notepad shows the log after the run ended (window $notepad)"
end_notepad

forget_install "$folder" "$NAME 1.0"
dist="$WORK/readme"
distribution "$dist"
WIZARD="$NAME 1.0 Install"
README_BOX="Open the README file when you click OK"
start_setup "$dist"
ui_wait "$WIZARD" "Next" 60
ui_click "$WIZARD" "Next"
ui_wait "$WIZARD" "  OK" 120
ui_checked "$WIZARD" "$README_BOX" || fail "the readme box is not checked on the finish screen"
ui_click "$WIZARD" "  OK"
wait_setup 60
assert_exit 0 "finish with the readme box checked"
notepad="$(wait_window "readme.txt - Notepad" 20)"
note "Notepad shows the readme chosen on the finish screen (window $notepad)"
