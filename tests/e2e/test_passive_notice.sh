#!/usr/bin/env bash
# A passive install shows the "Installing" notice while it runs: a window
# captioned "<name> Install", sized to its text and centred, gone when the run
# ends with exit code 0. A program run at the end (ping, about 3 s) keeps the
# install busy long enough to photograph the notice.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"

NAME="Passive Notice"
CAPTION="$NAME Install"

# An earlier run's install would make this one an upgrade.
rm -rf "$WINEPREFIX/drive_c/Program Files (x86)/$NAME"
for view in 32 64; do
  wine reg delete "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$NAME 1.0" /f \
    "/reg:$view" >/dev/null 2>&1 || true
done
dist="$(new_distribution dist utf8 "$NAME" "INITIALFOLDER:$NAME")"
# The end program goes into the definition's run list.
printf '<RUNPROGRAMS>\r\nC:\\windows\\system32\\ping.exe -n 4 localhost\r\n</RUNPROGRAMS>\r\n' \
  >>"$dist/KVXset.dat"

start_setup "$dist" /PASSIVE
notice="$(wait_window "$CAPTION" 30)"
sleep 0.5
shot="$(screenshot notice.png)"
note "notice photographed: $shot"
geometry="$(xdotool getwindowgeometry --shell "$notice")"
note "notice window: ${geometry//$'\n'/ }"
eval "$geometry"
# Sized to two short lines and centred on the 1024x768 screen.
[ "$WIDTH" -lt 600 ] && [ "$HEIGHT" -lt 200 ] || fail "the notice is oversized: ${WIDTH}x${HEIGHT}"
[ $(((X + WIDTH / 2 - 512) ** 2)) -le 16 ] && [ $(((Y + HEIGHT / 2 - 384) ** 2)) -le 400 ] ||
  fail "the notice is not centred: ${WIDTH}x${HEIGHT} at $X,$Y"

wait_setup 60
assert_exit 0 "(passive install)"
assert_file "$WINEPREFIX/drive_c/Program Files (x86)/$NAME/DemoApp.txt" "installed file"
[ -z "$(xdotool search --onlyvisible --name "^$CAPTION\$" 2>/dev/null)" ] ||
  fail "the notice is still open after the run"
note "the passive install showed its notice and ended with 0"
