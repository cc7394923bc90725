# Snapshots of the prefix for tests that must leave the system as they found it
# (test_uninstall_*.sh): drive_c's files with their sizes, and the machine's
# and the user's software keys in both registry views, one line per key or
# value so that two snapshots compare line by line. Sourced after lib.sh.
# shellcheck shell=bash

# take_snapshot NAME [KEY...]: writes $WORK/NAME.files and $WORK/NAME.reg. The
# registry part covers the machine's and the user's software keys, or only the
# KEYs given (a KEY that does not exist adds no line): exporting all of
# HKLM\Software takes seconds, which tests that compare many states of a few
# keys need not pay each time.
take_snapshot() {
  local out="$WORK/$1"
  shift
  # The tests' own folders, the temp folders and Wine's logs change by themselves.
  (cd "$WINEPREFIX/drive_c" && find . -path ./e2e -prune -o -ipath '*/temp' -prune -o \
      -ipath './windows/logs' -prune -o -printf '%y %p %s\n' | sed 's/^d \(.*\) [0-9]*$/d \1/' |
      LC_ALL=C sort) >"$out.files"
  local key view export="$WORK/snapshot-export.reg" must_exist=yes
  local keys=('HKLM\Software' 'HKCU\Software')
  if [ "$#" -gt 0 ]; then keys=("$@"); must_exist=no; fi
  for key in "${keys[@]}"; do
    for view in 32 64; do
      rm -f "$export"
      if ! wine reg export "$key" "$(drive_c_path "$export")" "/reg:$view" /y >/dev/null 2>&1; then
        [ "$must_exist" = no ] || fail "cannot export $key (${view}-bit view)"
        continue
      fi
      iconv -f UTF-16LE -t UTF-8 "$export" | tr -d '\r' | flatten_registry_export "$view"
    done
  done | LC_ALL=C sort -u >"$out.reg"
}

# One line per key ("VIEW [key]") and per value ("VIEW [key] "name"=data"),
# continuation lines of binary data joined; Wine's own keys left out.
flatten_registry_export() {
  awk -v view="$1" '
    /^Windows Registry Editor/ || /^$/ { next }
    /^\[/ { key = $0; if (key !~ /^\[HKEY_CURRENT_USER\\Software\\Wine(\\|\])/) print view " " key; next }
    { line = $0 }
    pending != "" { sub(/^ +/, "", line); line = pending line; pending = "" }
    line ~ /\\$/ { pending = substr(line, 1, length(line) - 1); next }
    key !~ /^\[HKEY_CURRENT_USER\\Software\\Wine(\\|\])/ { print view " " key " " line }'
}

# snapshot_changes FROM TO: what differs between two snapshots, each line
# marked "+" (only in TO) or "-" (only in FROM), files first.
snapshot_changes() {
  local kind
  for kind in files reg; do
    LC_ALL=C comm -3 "$WORK/$1.$kind" "$WORK/$2.$kind" |
      sed 's/^\t\(.*\)$/+ \1/; t; s/^/- /'
  done
}

# assert_snapshot_changes FROM TO EXPECTED: the changes are exactly EXPECTED
# (lines as snapshot_changes prints them, in any order).
assert_snapshot_changes() {
  local actual expected
  actual="$(snapshot_changes "$1" "$2" | LC_ALL=C sort)"
  expected="$(printf '%s\n' "$3" | sed '/^$/d' | LC_ALL=C sort)"
  [ "$actual" = "$expected" ] ||
    fail "changes from $1 to $2 are not as expected (< expected, > actual):"$'\n'"$(diff <(echo "$expected") <(echo "$actual") | head -n 60)"
}

# assert_snapshot_has FROM TO PATTERN...: each extended regular expression
# matches at least one change line.
assert_snapshot_has() {
  local changes pattern
  changes="$(snapshot_changes "$1" "$2")"
  shift 2
  for pattern in "$@"; do
    grep -qE -- "$pattern" <<<"$changes" || fail "no change matches [$pattern]; changes:"$'\n'"$(head -n 60 <<<"$changes")"
  done
}

# wait_program_gone UNIXPATH: the uninstaller's clean-up copy deletes the
# program file shortly after the uninstaller ended.
wait_program_gone() {
  local _
  for _ in $(seq 1 50); do
    [ -e "$1" ] || return 0
    sleep 0.2
  done
  fail "the uninstaller program was not removed: $1"
}

# run_batch NAME COMMAND: runs COMMAND byte for byte from a batch file and
# sets BATCH_EXIT to its full exit code; BATCH_OUTPUT names its output file.
run_batch() {
  local batch="$WORK/$1.bat"
  BATCH_OUTPUT="$WORK/$1.out"
  printf '@echo off\r\n%s\r\necho EXIT=%%ERRORLEVEL%%\r\n' "$2" >"$batch"
  note "running: $2"
  wine cmd /c "$(drive_c_path "$batch")" >"$BATCH_OUTPUT" 2>&1 </dev/null
  BATCH_EXIT="$(tr -d '\r' <"$BATCH_OUTPUT" | sed -n 's/^EXIT=\([0-9-]*\)$/\1/p' | tail -n 1)"
  [ -n "$BATCH_EXIT" ] || fail "no exit code from $1; output: $(cat "$BATCH_OUTPUT")"
}

# uninstall_string NAME-AND-VERSION: the Add/Remove Programs command (32-bit view).
uninstall_string() {
  reg_query "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1" 32 UninstallString |
    sed -n 's/.*REG_SZ[[:space:]]*//p'
}

# uninstaller_of COMMAND: the Unix path of the quoted program of an uninstall command.
uninstaller_of() {
  local program
  program="$(sed -n 's/^"\([^"]*\)".*/\1/p' <<<"$1")"
  [ -n "$program" ] || fail "the uninstall command does not start with a quoted program: $1"
  unix_path "$program"
}
