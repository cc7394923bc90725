#!/usr/bin/env bash
# Two engines installing the same program at once are kept apart: while one
# very silent install runs its slow program at the end, a second very silent
# Setup.exe of the same program waits about five seconds, then ends with exit
# code 1618 and says why in the error-return file, having installed nothing.
# An install of another program is not held up meanwhile.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"

NAME='KVX Concurrent'
OTHER='KVX Concurrent Other'
PROGRAM_FILES="$DRIVE_C/Program Files (x86)"

# distribution DIR NAME [RUNPROGRAMS LINE]: Setup.exe with a loose definition
# of NAME 1.0 that installs one file into its own folder.
distribution() {
  local run=()
  [ -z "${3:-}" ] || run=("<RUNPROGRAMS>" "$3" "</RUNPROGRAMS>")
  one_file_distribution "$1" app.txt "$2" \
    "<PROGRAMINFO>" "NAME:$2" "VERSION:1.0" "INITIALFOLDER:$2" "</PROGRAMINFO>" \
    "<INSTALL>" "app.txt<TO><PROGRAMFOLDER>" "</INSTALL>" "${run[@]}"
}

forget() {
  local name
  for name in "$NAME" "$OTHER"; do
    rm -rf "${PROGRAM_FILES:?}/$name"
    delete_key_in_both_views "$UNINSTALL_KEY\\$name 1.0"
  done
}

forget
return_file="$(temp_folder)/kvxreturnerror.dat"
rm -f "$return_file"
distribution "$WORK/first" "$NAME" 'C:\windows\system32\ping.exe -n 20 localhost'
distribution "$WORK/second" "$NAME"
distribution "$WORK/other" "$OTHER"

start_setup "$WORK/first" /VERYSILENT
first_pid="$KVX_RUN_PID" first_output="$KVX_RUN_OUTPUT"
log="$WORK/first/Install Log-KVXConcurrent.txt"
for _ in $(seq 600); do
  grep -q 'BEGIN Processing Run Program items' <(read_text "$log" 2>/dev/null) && break
  kill -0 "$first_pid" 2>/dev/null || fail "the first Setup.exe ended before its programs ran"
  sleep 0.1
done
grep -q 'BEGIN Processing Run Program items' <(read_text "$log") ||
  fail "the first Setup.exe never ran its programs"

start=$SECONDS
run_setup "$WORK/second" /VERYSILENT
waited=$((SECONDS - start))
assert_exit 1618 "for a second engine of the same program"
[ "$waited" -ge 5 ] || fail "the second engine ended after $waited s, before waiting 5 s"
assert_file "$return_file" "the error-return file of the second engine"
grep -q 'Another setup of KVX Concurrent is running' <(read_text "$return_file") ||
  fail "the error-return file does not say why: $(read_text "$return_file")"
[ ! -e "$WORK/second/Install Log-KVXConcurrent.txt" ] || fail "the second engine started an install log"
note "the second engine ended with 1618 after $waited s: $(read_text "$return_file" | head -n 2 | tr '\n' ' ')"
kill -0 "$first_pid" 2>/dev/null || fail "the first install ended before the second engine was refused"

rm -f "$return_file"
run_setup "$WORK/other" /VERYSILENT
assert_exit 0 "for another program installed meanwhile"
assert_file "$PROGRAM_FILES/$OTHER/app.txt" "the other program's file"

KVX_RUN_PID="$first_pid" KVX_RUN_OUTPUT="$first_output"
wait_setup 120
assert_exit 0 "for the first engine"
assert_file "$PROGRAM_FILES/$NAME/app.txt" "the first engine's file"
forget
note "one engine per program; another program is not held up"
