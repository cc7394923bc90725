# Driving the wizard and its secondary windows for the end-to-end tests,
# through the controls themselves (uiprobe.exe sends the clicks a user or a
# screen reader would), so that the tests do not depend on pixel positions,
# languages or display scaling. Sourced after lib.sh.
# shellcheck shell=bash

UIPROBE="$KVX_WIN_BUILD_DIR/examples/uiprobe.exe"
[ -f "$UIPROBE" ] || UIPROBE="$(dirname "$KVX_SETUP_EXE")/examples/uiprobe.exe"
[ -f "$UIPROBE" ] || fail "uiprobe.exe not found beside $KVX_SETUP_EXE"

uiprobe() { wine "$UIPROBE" "$@" 2>/dev/null | tr -d '\r'; }

# ui_wait WINDOW_TITLE CONTROL_TEXT [SECONDS]: the control is visible and enabled.
ui_wait() {
  wine "$UIPROBE" wait "$1" "$2" "${3:-30}" >/dev/null 2>&1 ||
    fail "no control \"$2\" in window \"$1\" within ${3:-30}s; windows: $(list_windows); controls:"$'\n'"$(uiprobe list "$1")"
}

# ui_click WINDOW_TITLE CONTROL_TEXT: clicks the visible control (waits for it first).
ui_click() {
  ui_wait "$1" "$2" "${3:-30}"
  wine "$UIPROBE" click "$1" "$2" >/dev/null 2>&1 || fail "cannot click \"$2\" in \"$1\""
  note "clicked \"$2\" in \"$1\""
}

# ui_type WINDOW_TITLE CLASS TEXT: sets the text of the first visible control of CLASS.
ui_type() {
  wine "$UIPROBE" type "$1" "$2" "$3" >/dev/null 2>&1 || fail "no $2 control in \"$1\" to type into"
}

# ui_control WINDOW_TITLE CONTROL_TEXT: the control's line from uiprobe's list
# (id|class|text|box|visible|enabled|checked), visible controls only.
ui_control() {
  uiprobe list "$1" | awk -F'|' -v text="$2" '{ t = $3; gsub(/&/, "", t) } t == text && $5 == 1 { print; exit }'
}

ui_visible() { [ -n "$(ui_control "$1" "$2")" ]; }
ui_enabled() { [ "$(ui_control "$1" "$2" | cut -d'|' -f6)" = 1 ]; }
ui_checked() { [ "$(ui_control "$1" "$2" | cut -d'|' -f7)" = 1 ]; }

# shoot NAME: a screenshot of the screen into the artifacts, announced.
shoot() {
  sleep "${SHOT_SETTLE:-0.4}"
  note "screenshot: $(screenshot "$1.png")"
}

# ui_close WINDOW_TITLE: the close box (the wizard takes it as Cancel).
ui_close() { wine "$UIPROBE" close "$1" >/dev/null 2>&1 || fail "no window \"$1\" to close"; }

# A test that fails while the wizard waits would leave it open for the next
# test to find by its title: every engine still running ends with the test.
end_leftover_setups() {
  if [ -n "${KVX_RUN_PID:-}" ] && kill -0 "$KVX_RUN_PID" 2>/dev/null; then
    wine taskkill /f /im Setup.exe >/dev/null 2>&1 || true
    pkill -f 'Setup\.exe' 2>/dev/null || true
  fi
}
trap end_leftover_setups EXIT

# An earlier test's install of the demo program leaves its Add/Remove key,
# which a test that checks the key must not mistake for its own.
forget_demo_entry() {
  local view
  for view in 32 64; do
    wine reg delete 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Demo App 1.0' /f \
      "/reg:$view" >/dev/null 2>&1 || true
  done
}
