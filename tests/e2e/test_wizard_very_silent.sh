#!/usr/bin/env bash
# A very silent run shows no window at all, from start to end, even with the
# splash and a licence text in the definition.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"

dist="$(new_distribution dist utf8)"
printf '<GUI>\r\nSHOWWELCOME:1\r\n</GUI>\r\n<DISCLAIMER>\r\nTerms.\r\n</DISCLAIMER>\r\n<RUNPROGRAMS>\r\nC:\\windows\\system32\\ping.exe -n 3 localhost\r\n</RUNPROGRAMS>\r\n' \
  >>"$dist/KVXset.dat"
before="$(list_windows)"
start_setup "$dist" /VERYSILENT
seen=""
while kill -0 "$KVX_RUN_PID" 2>/dev/null; do
  now="$(list_windows)"
  [ "$now" = "$before" ] || seen+="$now "
  sleep 0.1
done
wait_setup 5
assert_exit 0 "(very silent install)"
[ -z "$seen" ] || fail "a very silent run showed windows: $seen"
assert_file "$WINEPREFIX/drive_c/Program Files (x86)/Demo App 1.0/DemoApp.txt" "installed file"
note "the very silent run installed without showing a window"
