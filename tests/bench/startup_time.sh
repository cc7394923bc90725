#!/usr/bin/env bash
# ./run startup: how long a person waits after starting Setup.exe until the
# wizard is on the screen, under Wine, beside the time the smallest GUI
# program (one message box) takes to show its box. Each is started RUNS
# times with a Wine desktop already running (as Windows always has one); the
# medians are printed.
#   startup_time.sh ROOT WIN_BUILD_DIR WORK_DIR [RUNS]
set -euo pipefail

ROOT="$1"
export KVX_WIN_BUILD_DIR="$2" KVX_SETUP_EXE="$2/Setup.exe" KVX_E2E_DIR="$3" TEST_NAME=startup
RUNS="${4:-5}"
BASELINE="$KVX_WIN_BUILD_DIR/examples/message_box_only.exe"
[ -f "$BASELINE" ] || { echo "message_box_only.exe is not built" >&2; exit 1; }

"$ROOT/tests/e2e/wine_env.sh" start >/dev/null
trap '"$ROOT/tests/e2e/wine_env.sh" stop >/dev/null' EXIT
# shellcheck source=../e2e/lib.sh
. "$ROOT/tests/e2e/lib.sh"

now() { date +%s.%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# seconds_until_window TITLE FOLDER PROGRAM: starts the program in its folder
# (a loose definition is read from the current folder, as when a person
# double-clicks it) and waits for its window.
seconds_until_window() {
  local title="$1" folder="$2" program="$3" start pid waited=0
  start="$(now)"
  (cd "$folder" && exec wine "$(drive_c_path "$folder/$program")") >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do
    sleep 0.01
    waited=$((waited + 1))
    [ "$waited" -lt 3000 ] || { echo "no window \"$title\"" >&2; kill "$pid"; return 1; }
  done
  awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.3f\n", b - a }'
  wine taskkill /f /im "$program" >/dev/null 2>&1 || true
  wait "$pid" 2>/dev/null || true
}

# The desktop process starts with the first window of a prefix; keep it running.
wine "$BASELINE" >/dev/null 2>&1 &
sleep 3
wine taskkill /f /im message_box_only.exe >/dev/null 2>&1 || true

dist="$(new_distribution dist utf8)"
cp "$BASELINE" "$WORK/"
engine=() baseline=()
for _ in $(seq "$RUNS"); do
  baseline+=("$(seconds_until_window "Message Box Only" "$WORK" message_box_only.exe)")
  engine+=("$(seconds_until_window "Demo App 1.0 Install" "$dist" Setup.exe)")
done
b="$(printf '%s\n' "${baseline[@]}" | median)"
e="$(printf '%s\n' "${engine[@]}" | median)"
printf 'Start to first window, median of %s runs under Wine:\n' "$RUNS"
printf '  message box only   %s s   (%s)\n' "$b" "${baseline[*]}"
printf '  Setup.exe wizard   %s s   (%s)\n' "$e" "${engine[*]}"
