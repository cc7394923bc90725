#!/usr/bin/env bash
# A definition with a licence text shows it on the second screen; Next stays
# locked until "I agree" is chosen, and Back returns to the welcome screen.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=wizard_lib.sh
. "$(dirname "$0")/wizard_lib.sh"

WIZARD="Demo App 1.0 Install"
AGREE="I have read this, understand it, and agree to it"
dist="$(new_distribution dist utf8)"
printf '<DISCLAIMER>\r\nDemo App licence terms.\r\nUse it kindly.\r\n</DISCLAIMER>\r\n' >>"$dist/KVXset.dat"
start_setup "$dist"

ui_click "$WIZARD" "Next" 60
ui_wait "$WIZARD" "$AGREE" 30
ui_visible "$WIZARD" "Demo App 1.0 License Agreement" ||
  fail "the licence screen lacks its title; controls:"$'\n'"$(uiprobe list "$WIZARD")"
! ui_enabled "$WIZARD" "Next" || fail "Next is enabled before agreeing"
shoot licence-locked
ui_click "$WIZARD" "Back"
ui_wait "$WIZARD" "Change" 30
ui_click "$WIZARD" "Next"
ui_click "$WIZARD" "$AGREE"
ui_wait "$WIZARD" "Next" 10
shoot licence-agreed
ui_click "$WIZARD" "I do not agree to this"
sleep 0.5
! ui_enabled "$WIZARD" "Next" || fail "Next is enabled after \"I do not agree\""
ui_click "$WIZARD" "$AGREE"
ui_click "$WIZARD" "Next"
ui_click "$WIZARD" "  OK" 120
wait_setup 60
assert_exit 0 "(licence agreed and installed)"
assert_file "$WINEPREFIX/drive_c/Program Files (x86)/Demo App 1.0/DemoApp.txt" "installed file"
note "Next stayed locked until the licence was agreed to"
