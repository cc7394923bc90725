#!/usr/bin/env bash
# The engine's own windows in an interactive run: the start-up message in the
# message box Notice1 (a long one makes the box taller instead of cutting the
# text), and the missing-requirement window of a failed prerequisite, whose
# Cancel ends the run with 17.
. "$(dirname "$0")/lib.sh"
# shellcheck source=wizard_lib.sh
. "$(dirname "$0")/wizard_lib.sh"

# The window's height in pixels.
window_height() { xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: [0-9]*x\([0-9]*\)$/\1/p'; }

# show_startup_message NAME SHOT MESSAGE-LINES...: an interactive run whose
# definition carries the message; the box is photographed, its text read and
# answered with Return; the wizard that follows is cancelled (22). NOTICE_TEXT
# and NOTICE_HEIGHT keep what was seen.
show_startup_message() {
  local name="$1" shot="$2" window
  shift 2
  local folder
  folder="$(new_distribution "$name" utf8 "Demo App")"
  demo_definition "Demo App"  # the lines new_distribution wrote, in this shell
  write_definition "$folder/KVXset.dat" utf8 "${DEFINITION[@]}" "<GUI>" "SHOWWELCOME:0" "</GUI>" \
    "MSGONSTARTUP:$1" "${@:2}" "/ENDMSGONSTARTUP"
  start_setup "$folder"
  window="$(wait_window "Notice" 30)"
  sleep 0.5  # let the box paint before the picture
  screenshot "$shot" >/dev/null
  NOTICE_TEXT="$(window_texts)"
  NOTICE_HEIGHT="$(window_height "$window")"
  press_key "$window" Return
  ui_click "Demo App 1.0 Install" "Cancel" 60
  wait_setup 30
  assert_exit 22 "after the start-up message was answered and the wizard cancelled"
}

show_startup_message short notice-short.png "Welcome to the Demo App installer." \
  "Click OK to go on."
assert_eq 'Welcome to the Demo App installer.\r\nClick OK to go on.' "$NOTICE_TEXT" "message shown"
short_height="$NOTICE_HEIGHT"

sentence="This sentence repeats so that the message needs many more lines than the box was designed for."
long=()
for _ in 1 2 3 4 5 6 7 8; do long+=("$sentence $sentence"); done
show_startup_message long notice-long.png "${long[@]}"
[[ "$NOTICE_TEXT" == *"$sentence"* ]] || fail "the long message reads: $NOTICE_TEXT"
[ "$NOTICE_HEIGHT" -gt $((short_height + 100)) ] ||
  fail "the long message did not make the box taller ($NOTICE_HEIGHT against $short_height)"

# A prerequisite that fails with the web-page action shows the window; Esc
# answers Cancel.
folder="$(new_distribution prerequisite)"
write_definition "$folder/KVXset.dat" utf8 "<PROGRAMINFO>" "NAME:Demo App" "VERSION:1.0" \
  "</PROGRAMINFO>" "<GUI>" "SHOWWELCOME:0" "</GUI>" "<PREREQUISITES>" \
  "CUSTOMPREREQUISITE:Demo Runtime" "FILE:<SYSTEMFOLDER>\\no-such-runtime.dll" "ACTIONTOTAKE:2" \
  "WEBPAGE:https://www.kvxsetup.example/runtime" "/CUSTOMPREREQUISITE" "</PREREQUISITES>" \
  "<INSTALL>" "DemoApp.txt<TO><PROGRAMFOLDER>" "</INSTALL>"
: >"$folder/bp-kvxsetflag.dat"
printf 'Demo App\r\n' >"$folder/DemoApp.txt"
start_setup "$folder"
window="$(wait_window "Missing Requirement" 30)"
sleep 0.5
screenshot missing-requirement.png >/dev/null
texts="$(window_texts KVXMissingRequirement)"
[[ "$texts" == *"Demo Runtime is required to install this program, but it is not installed on your computer."* ]] ||
  fail "the missing-requirement window reads: $texts"
press_key "$window" Escape
wait_setup 30
assert_exit 17 "after Cancel in the missing-requirement window"
assert_line "$folder/Install Log-DemoApp.txt" \
  "A required component, Demo Runtime, does not exist on the machine and was not installed. Therefore program installation cannot proceed and will now end."
