#!/usr/bin/env bash
# Running the same version a second time meets the installed copy: a very
# silent run ends with 12 and leaves its reason; an interactive run asks
# whether to remove it first. "No" ends with 12; "Yes" runs the installed
# uninstaller, waits for it and goes on as a fresh install.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=wizard_lib.sh
. "$(dirname "$0")/wizard_lib.sh"

return_file="$(temp_folder)/kvxreturnerror.dat"
folder="$(new_distribution installed-version utf8)"
forget_demo_entry

run_setup "$folder" /VERYSILENT
assert_exit 0 "(first install)"

rm -f "$return_file"
start_setup "$folder" /VERYSILENT
wait_setup_answering 60
assert_exit 12 "(the same version again, very silent)"
[ -z "$SETUP_WINDOWS" ] || fail "a very silent run showed $SETUP_WINDOWS"
mapfile -t lines < <(read_text "$return_file")
assert_eq "This appears to already have been installed on your computer." "${lines[0]}" "reason line"

start_setup "$folder"
ui_wait "Notice" "No" 60
screenshot "same-version-question.png" >/dev/null
texts="$(window_texts)"
[[ "$texts" == *"Demo App 1.0 was found on your computer. Do you want to remove it now?"* ]] ||
  fail "the question does not name the installed version: $texts"
ui_click "Notice" "No"
wait_setup 30
assert_exit 12 "(the same version again, answered No)"

start_setup "$folder"
ui_click "Notice" "Yes" 60
ui_click "Demo App Uninstall" "Yes" 60
ui_click "Demo App Uninstall" "OK" 120
ui_wait "Demo App 1.0 Install" "Next" 60
screenshot "wizard-after-removal.png" >/dev/null
assert_no_reg_key "$UNINSTALL_KEY\\Demo App 1.0" 32
ui_click "Demo App 1.0 Install" "Cancel"
wait_setup 30
assert_exit 22 "(the wizard after the removal, cancelled)"
note "the same version was removed by its uninstaller and the run went on to the wizard"
forget_demo_entry
forget_demo_installs
