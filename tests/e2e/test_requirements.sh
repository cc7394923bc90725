#!/usr/bin/env bash
# Requirement checks at start-up: refused Windows versions (NOINSTALLOS:, the
# prerequisites' own codes, the newest known Windows), hardware minimums, and
# "/BYPASSCHECKS"; and a file version read from a real DLL of the prefix.
. "$(dirname "$0")/lib.sh"

return_file="$(temp_folder)/kvxreturnerror.dat"

# requirements_distribution NAME PREREQUISITE-LINES... -- MISCELLANEOUS-LINES...:
# a distribution whose definition carries the given lines. Prints its folder.
requirements_distribution() {
  local name="$1" prerequisites=() miscellaneous=()
  shift
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do prerequisites+=("$1"); shift; done
  [ $# -eq 0 ] || shift
  miscellaneous=("$@")
  local folder
  folder="$(new_distribution "$name")"
  write_definition "$folder/KVXset.dat" utf8 "<PROGRAMINFO>" "NAME:Demo App" "VERSION:1.0" \
    "</PROGRAMINFO>" "<PREREQUISITES>" "${prerequisites[@]}" "</PREREQUISITES>" \
    "<MISCELLANEOUS>" "${miscellaneous[@]}" "</MISCELLANEOUS>" \
    "<INSTALL>" "DemoApp.txt<TO><PROGRAMFOLDER>" "</INSTALL>"
  : >"$folder/bp-kvxsetflag.dat"
  printf 'Demo App\r\n' >"$folder/DemoApp.txt"
  printf '%s' "$folder"
}

# expect_run FOLDER ARGS CODE [REASON]: a run ends with CODE; a very silent
# run that fails leaves REASON (a grep -E pattern) as the error-return file's
# first line.
expect_run() {
  local folder="$1" args="$2" code="$3" reason="${4:-}"
  rm -f "$return_file"
  start_setup "$folder" "$args"
  wait_setup_answering 60
  assert_exit "$code" "($args in $(basename "$folder"))"
  if [ -n "$reason" ]; then
    assert_file "$return_file" "error-return file"
    local first
    first="$(read_text "$return_file" | head -n 1)"
    printf '%s' "$first" | grep -qE -- "^$reason\$" ||
      fail "error-return reason: expected /$reason/, got [$first]"
  fi
}

refused="Your version of Windows is not supported\\."
win10="OSDIAG:10.0.19045.0.1.1"
win7="OSDIAG:6.1.7601.1.1.1"

# NOINSTALLOS: against simulated Windows versions.
folder="$(requirements_distribution no-win10 "NOINSTALLOS:XP, 10" -- "$win10")"
expect_run "$folder" "/VERYSILENT" 29 "$refused"
expect_run "$folder" "/VERYSILENT /BYPASSCHECKS" 0
folder="$(requirements_distribution no-win10-on-7 "NOINSTALLOS:XP, 10" -- "$win7")"
expect_run "$folder" "/VERYSILENT" 0
folder="$(requirements_distribution no-7sp1 "NOINSTALLOS:7SP1" -- "$win7")"
expect_run "$folder" "/VERYSILENT" 29 "$refused"

# A prerequisite's own NOINSTALLOS: codes join the list.
folder="$(requirements_distribution prerequisite-os "CUSTOMPREREQUISITE:Runtime" \
  "NOINSTALLOS:7" "/CUSTOMPREREQUISITE" -- "$win7")"
expect_run "$folder" "/VERYSILENT" 29 "$refused"

# Newer than the newest Windows the engine knows: 12.0 is refused, 11.9 is not.
folder="$(requirements_distribution win12 -- "OSDIAG:12.0.30000.0.1.1")"
expect_run "$folder" "/VERYSILENT" 29 "$refused"
folder="$(requirements_distribution win12-no-limit "NOLIMITOS:1" -- "OSDIAG:12.0.30000.0.1.1")"
expect_run "$folder" "/VERYSILENT" 0
folder="$(requirements_distribution win11-9 -- "OSDIAG:11.9.30000.0.1.1")"
expect_run "$folder" "/VERYSILENT" 0

# More memory than any machine has: 31, unless the checks are bypassed.
folder="$(requirements_distribution memory "RAM:9999G")"
expect_run "$folder" "/VERYSILENT" 31 \
  "Not enough memory \\(RAM\\)\\. Your computer must have 9999GB of memory \\(RAM\\)\\. Your computer only has [0-9.,]+[KMG]B of memory\\."
expect_run "$folder" "/VERYSILENT /BYPASSCHECKS" 0
# A passive run shows the message instead of writing the file.
rm -f "$return_file"
start_setup "$folder" "/PASSIVE"
wait_setup_answering 60
assert_exit 31 "of a passive run short of memory"
[ -n "$SETUP_WINDOWS" ] || fail "a passive run ended with 31 without showing its message"
assert_no_file "$return_file" "a passive run wrote the error-return file"

# More disk space than the drive has: 14 before anything is installed.
folder="$(requirements_distribution disk "HD:9999G")"
expect_run "$folder" "/VERYSILENT" 14 \
  "Not enough disk space to install\\. 9999GB of space is required, but your default drive only has [0-9.,]+[KMG]B of space\\."

# A display minimum beyond the virtual screen: 33.
folder="$(requirements_distribution display "VIDEORES:9000x9000")"
expect_run "$folder" "/VERYSILENT" 33 \
  "Display resolution inadequate\\. Your computer must have a display resolution of at least 9000x9000\\. Your computer's display resolution is [0-9]+x[0-9]+\\."

# The engine reads file versions from the version resources of real DLLs:
# the diagnostic log names the runtime library's version, which must be the
# fixed file version of the prefix's 32-bit msvcrt.dll.
dll="$WINEPREFIX/drive_c/windows/syswow64/msvcrt.dll"
assert_file "$dll" "32-bit msvcrt.dll of the prefix"
expected="$(python3 - "$dll" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
at = data.find(struct.pack('<I', 0xFEEF04BD))
ms, ls = struct.unpack_from('<II', data, at + 8)
print(f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")
PY
)"
folder="$(new_distribution diag ansi)"
export WINEDLLOVERRIDES="winemenubuilder.exe=d"  # the diagnostic run opens Notepad
trap 'wine taskkill /f /im notepad.exe >/dev/null 2>&1 || true' EXIT
run_setup "$folder" "/DIAG"
assert_exit 0 "of a diagnostic run"
assert_line "$folder/Install Log-DemoApp.txt" "Using msvcrt.dll version: $expected"
