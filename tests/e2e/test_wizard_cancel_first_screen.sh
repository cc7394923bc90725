#!/usr/bin/env bash
# Cancel on the welcome screen ends at once with exit code 22 and installs nothing.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=wizard_lib.sh
. "$(dirname "$0")/wizard_lib.sh"

WIZARD="Demo App 1.0 Install"
dist="$(new_distribution dist utf8)"
forget_demo_entry
start_setup "$dist"
ui_click "$WIZARD" "Cancel" 60
wait_setup 30
assert_exit 22 "(cancel on the first screen)"
assert_no_file "$WINEPREFIX/drive_c/Program Files (x86)/Demo App 1.0" "program folder after cancel"
assert_no_reg_key "$UNINSTALL_KEY\\Demo App 1.0" 32
note "cancel before installing ended with 22 and left nothing"
