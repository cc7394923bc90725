#!/usr/bin/env bash
# Starts or stops the shared end-to-end environment: one Wine prefix per build
# (a fresh copy of a template that is made once) and one Xvfb display.
#   wine_env.sh start|stop
# KVX_E2E_DIR (default: build/host/e2e of this checkout) holds the prefix, the
# state file state.sh that lib.sh sources, and the logs.
set -euo pipefail

E2E_DIR="${KVX_E2E_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/host/e2e}"
PREFIX="$E2E_DIR/prefix"
TEMPLATE="$E2E_DIR/prefix-template"
STATE="$E2E_DIR/state.sh"
LOGS="$E2E_DIR/logs"

export WINEPREFIX="$PREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"

# The prefix is a fresh copy of a template made once by wineboot, so that
# what one run installs never leaks into the next.
template_complete() {
  [ -f "$TEMPLATE/.kvx-template-2" ] && [ -f "$TEMPLATE/system.reg" ] &&
    [ -f "$TEMPLATE/user.reg" ] && [ -d "$TEMPLATE/drive_c/windows/syswow64" ]
}

# A crash ends the program at once (no crash dialog waiting for a click), with
# its backtrace on the program's error output.
configure_template() {
  WINEPREFIX="$TEMPLATE" wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog \
    /t REG_DWORD /d 0 /f >>"$LOGS/wineboot.log" 2>&1
  WINEPREFIX="$TEMPLATE" wineserver -w
  local folder
  # Wine links the profile's Desktop, Documents and the like to the Unix home;
  # on Windows they are plain folders, and links there would send what the
  # tests install out of the prefix.
  for folder in "$TEMPLATE"/drive_c/users/*/*; do
    [ -L "$folder" ] || continue
    rm "$folder" && mkdir "$folder"
  done
}

make_template() {
  echo "Creating the Wine prefix template $TEMPLATE"
  rm -rf "$TEMPLATE"
  WINEPREFIX="$TEMPLATE" timeout 300 wineboot -i >"$LOGS/wineboot.log" 2>&1
  WINEPREFIX="$TEMPLATE" wineserver -w  # the registry files are written when the server ends
  configure_template
  : >"$TEMPLATE/.kvx-template-2"
  template_complete || { echo "wineboot did not make a prefix (see $LOGS/wineboot.log)" >&2; exit 1; }
}

copy_prefix() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$PREFIX"
  cp -a "$TEMPLATE" "$PREFIX"
  timeout 60 wine cmd /c exit 0 >/dev/null 2>&1
}

make_prefix() {
  if template_complete && copy_prefix; then
    echo "Wine prefix $PREFIX copied from the template"
    return
  fi
  make_template
  copy_prefix || { echo "Wine prefix $PREFIX does not work" >&2; exit 1; }
}

start_xvfb() {
  local fd_file="$E2E_DIR/xvfb.display" waited=0
  rm -f "$fd_file"
  # -displayfd picks a free display and reports it once the server is ready.
  setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
    3>"$fd_file" </dev/null >"$LOGS/xvfb.log" 2>&1 &
  local pid=$!
  while [ ! -s "$fd_file" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "Xvfb did not start (see $LOGS/xvfb.log)" >&2; exit 1; }
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt 300 ] || { echo "Xvfb did not report a display" >&2; exit 1; }
  done
  local display
  display="$(tr -dc '0-9' <"$fd_file")"
  printf 'KVX_DISPLAY=:%s\nKVX_XVFB_PID=%s\n' "$display" "$pid" >"$STATE"
  echo "Xvfb on display :$display (pid $pid)"
}

start() {
  mkdir -p "$E2E_DIR" "$LOGS" "$E2E_DIR/artifacts"
  stop_xvfb
  make_prefix
  start_xvfb
  # A persistent wineserver saves its start-up in every test; its output must
  # not hold the test runner's pipes open.
  wineserver -k >/dev/null 2>&1 || true
  setsid wineserver -p </dev/null >"$LOGS/wineserver.log" 2>&1 &
}

stop_xvfb() {
  [ -f "$STATE" ] || return 0
  # shellcheck source=/dev/null
  . "$STATE"
  if [ -n "${KVX_XVFB_PID:-}" ] && kill -0 "$KVX_XVFB_PID" 2>/dev/null; then
    kill "$KVX_XVFB_PID" 2>/dev/null || true
  fi
  rm -f "$STATE"
}

stop() {
  stop_xvfb
  [ -d "$PREFIX" ] && wineserver -k >/dev/null 2>&1 || true
  echo "End-to-end environment stopped"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: wine_env.sh start|stop" >&2; exit 2 ;;
esac
