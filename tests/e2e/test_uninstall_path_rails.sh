#!/usr/bin/env bash
# Someone who could write an installed program's uninstall data file adds
# lines that aim the elevated uninstaller at files that are not the
# program's: a protected folder under its short (8.3) name, an
# administrative-share path, and paths that lead out of the program folder
# through links (a Unix symlink in drive_c: a folder link shows to Windows
# programs as a reparse point, a file link does not, but a handle opened on
# it reaches the target). The run is refused, or passes those lines by, and
# every file they aim at keeps its content.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=snapshot_lib.sh
. "$(dirname "$0")/snapshot_lib.sh"

name='KVX Path Rails'
program_files="$DRIVE_C/Program Files (x86)"
folder="$program_files/$name"
folder_win="C:\\Program Files (x86)\\$name"
data="$folder/KVXun.dat"
outside="$WORK/outside"
outside_win="$(drive_c_path "$outside")"
victim_protected="$program_files/KVX Path Rails victim.txt"
victim_share="$outside/share-victim.txt"
victim_linked="$outside/linked-victim.txt"
victim_file_link="$outside/file-link-victim.txt"

forget_install "$folder" "$name 1.0"
trap 'rm -rf "$folder" "$victim_protected"' EXIT
mkdir -p "$outside"
for victim in "$victim_protected" "$victim_share" "$victim_linked" "$victim_file_link"; do
  printf 'victim %s\r\n' "$(basename "$victim")" >"$victim"
done

dist="$WORK/dist"
one_file_distribution "$dist" app.txt 'payload' "<PROGRAMINFO>" "NAME:$name" "VERSION:1.0" \
  "INITIALFOLDER:$name" "</PROGRAMINFO>" "<INSTALL>" "app.txt<TO><PROGRAMFOLDER>" "</INSTALL>"
run_setup "$dist" /VERYSILENT
assert_exit 0 "install"
assert_file "$data" "uninstall data file"
cp "$data" "$WORK/KVXun.original"
command="$(uninstall_string "$name 1.0")"
[ -n "$command" ] || fail "no UninstallString in the Add/Remove Programs entry"

# short_path WINDOWS-PATH: its short form as cmd gives it (Wine hashes short names).
short_path() {
  run_batch short-name "for %%I in (\"$1\") do @echo %%~sI" >&2
  tr -d '\r' <"$BATCH_OUTPUT" | grep -v '^EXIT=' | head -n 1
}
short_app="$(short_path "$folder_win\\app.txt")"
short_program_files="${short_app%%\\KVX*}"
[[ "$short_program_files" == 'C:\'*'~'* ]] ||
  fail "no short name for Program Files (x86): cmd gave [$short_app]"
note "Program Files (x86) is $short_program_files"

# plant_lines LINE...: the original data file with LINE... first in its files section,
# in the file's own encoding.
plant_lines() {
  local text encoding line lines planted=""
  for line in "$@"; do planted+="$line"$'\n'; done
  # Through the environment: awk -v would read the backslashes as escapes.
  text="$(read_text "$WORK/KVXun.original" |
    PLANTED="$planted" awk '{ print } /^<UNINSTALLFILES>$/ { printf "%s", ENVIRON["PLANTED"] }')"
  grep -qF -- "$1" <<<"$text" || fail "the data file has no files section to plant into"
  case "$(leading_bytes "$WORK/KVXun.original" 3)" in
    fffe*) encoding=utf16le ;;
    efbbbf) encoding=utf8 ;;
    *) encoding=ansi ;;
  esac
  mapfile -t lines <<<"$text"
  write_definition "$data" "$encoding" "${lines[@]}"
}

assert_victims_kept() {
  local victim
  for victim in "$victim_protected" "$victim_share" "$victim_linked" "$victim_file_link"; do
    assert_file "$victim" "$1: a file the planted lines aim at"
    assert_eq "victim $(basename "$victim")" "$(tr -d '\r' <"$victim")" "$1: content of $(basename "$victim")"
  done
}

# Refused before anything changes: exit code 2, the reason on the error
# output, the program and its data file as they were.
refused_cases=(
  "short name of a protected folder|$short_program_files|a line names a protected place or leaves the path rules: C:\\Program Files (x86)"
  "short name of a protected folder's files|$short_program_files\\*.txt|a line names a protected place or leaves the path rules: C:\\Program Files (x86)\\*.txt"
  "administrative share by address|\\\\127.0.0.1\\C\$${outside_win#C:}\\share-victim.txt|files line is not a full path: \\\\127.0.0.1\\C\$${outside_win#C:}\\share-victim.txt"
  "administrative share by name|\\\\localhost\\C\$${outside_win#C:}\\share-victim.txt|files line is not a full path: \\\\localhost\\C\$${outside_win#C:}\\share-victim.txt"
)
for entry in "${refused_cases[@]}"; do
  IFS='|' read -r what line reason <<<"$entry"
  plant_lines "$line"
  # The batch's own exit code is the uninstaller's: 2 here.
  run_batch "refused" "$command /AUTO" || true
  assert_eq 2 "$BATCH_EXIT" "$what: exit code of the uninstaller"
  grep -qxF -- "Uninstall refused, nothing was changed: $reason" <(tr -d '\r' <"$BATCH_OUTPUT") ||
    fail "$what: the error output lacks the refusal; it reads: $(cat "$BATCH_OUTPUT")"
  assert_file "$folder/app.txt" "$what: the program's file after a refused run"
  assert_file "$data" "$what: the data file after a refused run"
  assert_victims_kept "$what"
done
note "short names of protected places and administrative shares were refused"

# Through links: those lines are passed by and the rest of the removal goes
# on. A folder link is a reparse point on the way; a file link is opened
# itself, and its handle leads elsewhere. A file outside the program named
# plainly, here by its short name, is the data file's to remove.
ln -s "$outside" "$folder/linked"
ln -s "$victim_file_link" "$folder/file-link.txt"
named="$outside/named outside.txt"
printf 'named\r\n' >"$named"
short_named="$(short_path "$(drive_c_path "$named")")"
[[ "$short_named" == *'~'* ]] || fail "no short name for $(drive_c_path "$named"): cmd gave [$short_named]"
plant_lines "$folder_win\\linked\\linked-victim.txt" "$folder_win\\linked\\*.txt" \
  "$folder_win\\linked" "$folder_win\\file-link.txt" "$short_named"
run_batch "through-links" "$command /AUTO"
assert_eq 0 "$BATCH_EXIT" "exit code of the uninstaller with lines through links (output: $(cat "$BATCH_OUTPUT"))"
assert_victims_kept "lines through links"
assert_no_file "$folder/app.txt" "the program's file after the removal"
assert_no_file "$named" "the file outside the program named by its short name $short_named"
assert_no_file "$data" "the data file after a complete removal"
wait_program_gone "$folder/Uninstall-KVXPathRails.exe"
note "files reached through links were left alone; the program itself was removed"
