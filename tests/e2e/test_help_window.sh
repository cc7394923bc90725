#!/usr/bin/env bash
# "Setup.exe /?" shows the command-line help box, and ends with 0 once it is closed.
. "$(dirname "$0")/lib.sh"

folder="$(new_distribution dist ansi)"
start_setup "$folder" "/?"
window="$(wait_window "Installer Command-Line Help" 30)"
sleep 0.5  # let the box paint before the picture
shot="$(screenshot help-window.png)"
cp "$shot" "$ARTIFACTS/help_window.png"
press_key "$window" Return
wait_setup 30
assert_exit 0 "after the help box was closed"
