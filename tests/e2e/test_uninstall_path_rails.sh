#!/usr/bin/env bash
# The uninstaller acts only on paths that name what they seem to: a data file
# edited to delete through an 8.3 name of Program Files (x86), through the
# administrative share C$, or through a folder that a program swaps for a
# link after the uninstaller has read and checked the file, deletes nothing
# it names that way. The first two are refused as a whole (exit 2, nothing
# changed, the reason on the error output); the link is passed over. Wine
# makes no NTFS junctions (FSCTL_SET_REPARSE_POINT gives ERROR_NOT_SUPPORTED),
# but it shows a Unix symbolic link as a folder with the reparse attribute and
# resolves it in the handle's final path, so the swap uses one.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=snapshot_lib.sh
. "$(dirname "$0")/snapshot_lib.sh"

folder="$WINEPREFIX/drive_c/Program Files (x86)/Rails"
folder_win='C:\Program Files (x86)\Rails'
data="$folder/KVXun.dat"
dist="$(new_distribution dist utf8 "Rails" "INITIALFOLDER:Rails")"
run_setup "$dist" /VERYSILENT
assert_exit 0 "install"
assert_file "$data" "uninstall data file"
command="$(uninstall_string 'Rails 1.0') /AUTO"
cp "$data" "$WORK/KVXun.original"

# with_files_lines LINES...: the installed data file with LINES added at the
# top of its files section.
with_files_lines() {
  local lines="" line
  for line in "$@"; do lines+="$line"$'\r\n'; done
  cp "$WORK/KVXun.original" "$data"
  LINES="$lines" awk '{ print } /^<UNINSTALLFILES>\r?$/ { printf "%s", ENVIRON["LINES"] }' \
    "$WORK/KVXun.original" >"$data"
}

victim="$WINEPREFIX/drive_c/Program Files (x86)/kvx-victim.txt"
printf 'keep me\r\n' >"$victim"
short="$(wine cmd /c 'dir /x C:\' 2>/dev/null | tr -d '\r' |
  sed -n 's/.*<DIR> *\([^ ]*~[^ ]*\) *Program Files (x86)$/\1/p')"
[ -n "$short" ] || fail "no 8.3 name for Program Files (x86) in dir /x"
note "Program Files (x86) is also C:\\$short"

refused() {
  local what="$1"
  shift
  with_files_lines "$@"
  run_batch "refused-$what" "$command"
  assert_eq 2 "$BATCH_EXIT" "exit code for $what (output: $(cat "$BATCH_OUTPUT"))"
  grep -q 'Uninstall refused, nothing was changed: ' "$BATCH_OUTPUT" ||
    fail "no reason on the error output for $what: $(cat "$BATCH_OUTPUT")"
  assert_file "$victim" "file named through $what"
  assert_file "$folder/DemoApp.txt" "installed file after the refusal for $what"
  assert_file "$data" "data file after the refusal for $what"
  note "$what refused: $(grep -o 'Uninstall refused.*' "$BATCH_OUTPUT" | tr -d '\r')"
}
refused "short-name" "C:\\$short\\*.txt"
refused "admin-share" '\\localhost\C$\Program Files (x86)\kvx-victim.txt'

# The swap: the first program the data file runs (before any file goes, after
# the file was checked) waits until the folder is a link to another folder.
mkdir -p "$folder/Sub" "$WINEPREFIX/drive_c/kvx-elsewhere"
printf 'mine\r\n' >"$folder/Sub/victim.txt"
printf 'not yours\r\n' >"$WINEPREFIX/drive_c/kvx-elsewhere/victim.txt"
swap_bat="$WORK/swap.bat"
printf '@echo off\r\necho ready>"%s"\r\n:wait\r\nif not exist "%s" goto wait\r\n' \
  "$(drive_c_path "$WORK")\\ready" "$(drive_c_path "$WORK")\\go" >"$swap_bat"
with_files_lines "$folder_win\\Sub\\victim.txt"
RUN="C:\\windows\\system32\\cmd.exe /c $(drive_c_path "$swap_bat")" \
  awk '/^\*\*\*\*\*END/ { printf "<RUNPROGRAMS>\r\n%s\r\n</RUNPROGRAMS>\r\n", ENVIRON["RUN"] } { print }' \
  "$data" >"$WORK/KVXun.swap" && cp "$WORK/KVXun.swap" "$data"
rm -f "$WORK/ready" "$WORK/go"
run_batch_output="$WORK/swap-run.out"
printf '@echo off\r\n%s\r\necho EXIT=%%ERRORLEVEL%%\r\n' "$command" >"$WORK/swap-run.bat"
wine cmd /c "$(drive_c_path "$WORK/swap-run.bat")" >"$run_batch_output" 2>&1 </dev/null &
runner=$!
for _ in $(seq 1 150); do [ -e "$WORK/ready" ] && break; sleep 0.2; done
[ -e "$WORK/ready" ] || { kill "$runner" 2>/dev/null; fail "the uninstaller did not run the swap program"; }
rm -rf "$folder/Sub"
ln -s "$WINEPREFIX/drive_c/kvx-elsewhere" "$folder/Sub"
: >"$WORK/go"
wait "$runner" || true
exit_code="$(tr -d '\r' <"$run_batch_output" | sed -n 's/^EXIT=\([0-9-]*\)$/\1/p' | tail -n 1)"
assert_eq 0 "$exit_code" "exit code with the swapped folder (output: $(cat "$run_batch_output"))"
assert_file "$WINEPREFIX/drive_c/kvx-elsewhere/victim.txt" "file behind the swapped-in link"
assert_no_file "$folder/DemoApp.txt" "installed file"
assert_file "$victim" "file in Program Files (x86)"
note "nothing was deleted through the short name, the share or the link"
rm -f "$folder/Sub" "$victim"
rm -rf "$WINEPREFIX/drive_c/kvx-elsewhere"
