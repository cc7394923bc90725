#!/usr/bin/env bash
# The finish screen's "Open the ... program" box starts the program when it
# stays checked, and does not when the user clears it.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=wizard_lib.sh
. "$(dirname "$0")/wizard_lib.sh"

NAME="Finish Program"
WIZARD="$NAME 1.0 Install"
OPEN_BOX="Open the $NAME 1.0 program when you click OK"
folder="$WINEPREFIX/drive_c/Program Files (x86)/$NAME 1.0"

# install_and_finish CHECKED: installs, leaves the box as CHECKED (yes/no), clicks OK.
install_and_finish() {
  forget_install "$folder" "$NAME 1.0"
  local dist
  dist="$(new_distribution "dist-$1" utf8 "$NAME")"
  write_definition "$dist/KVXset.dat" utf8 "<PROGRAMINFO>" "NAME:$NAME" "VERSION:1.0" "</PROGRAMINFO>" \
    "<INSTALL>" "hello.exe<TO><PROGRAMFOLDER>" "</INSTALL>" \
    "<MISCELLANEOUS>" "OPENPROGRAM:<PROGRAMFOLDER>\\hello.exe /firstrun" "</MISCELLANEOUS>"
  cp "$KVX_WIN_BUILD_DIR/examples/hello.exe" "$dist/hello.exe"
  start_setup "$dist"
  ui_wait "$WIZARD" "Next" 60
  ui_click "$WIZARD" "Next"
  ui_wait "$WIZARD" "  OK" 120
  ui_checked "$WIZARD" "$OPEN_BOX" || fail "the program box is not checked on the finish screen"
  [ "$1" = yes ] || ui_click "$WIZARD" "$OPEN_BOX"
  shoot "finish-$1"
  ui_click "$WIZARD" "  OK"
  wait_setup 60
  assert_exit 0 "(finish with the program box $1)"
}

install_and_finish yes
for _ in $(seq 50); do [ -f "$folder/FirstRun.txt" ] && break; sleep 0.2; done
assert_file "$folder/FirstRun.txt" "marker of the program started from the finish screen"
install_and_finish no
sleep 2
assert_no_file "$folder/FirstRun.txt" "marker although the program box was cleared"
note "the finish screen starts the program only when its box is checked"
