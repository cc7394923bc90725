#!/usr/bin/env bash
# A program the definition runs at uninstall, installed into a folder whose
# name has a blank ("C:\Apps\My App\x.exe", written unquoted), starts itself:
# a program planted at "C:\Apps\My.exe", where an unquoted command line would
# first be looked for, never runs.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=snapshot_lib.sh
. "$(dirname "$0")/snapshot_lib.sh"

NAME="KVX Planted Run"
APPS="$DRIVE_C/Apps"
FOLDER="$APPS/My App"
MARKER="$KVX_WIN_BUILD_DIR/examples/run_marker.exe"
[ -f "$MARKER" ] || fail "run_marker.exe not built at $MARKER"

forget_install "$APPS" "$NAME 1.0"
trap 'rm -rf "$APPS"' EXIT

dist="$WORK/dist"
one_file_distribution "$dist" readme.txt "planted run" \
  "<PROGRAMINFO>" "NAME:$NAME" "VERSION:1.0" "TYPE:APPLICATION" "</PROGRAMINFO>" \
  "<INSTALL>" "readme.txt<TO><PROGRAMFOLDER>" "x.exe<TO><PROGRAMFOLDER>" "</INSTALL>" \
  "<UNINSTALLRUNPROGRAMS>" "<PROGRAMFOLDER>\\x.exe /at-uninstall" "</UNINSTALLRUNPROGRAMS>"
cp "$MARKER" "$dist/x.exe"

run_setup "$dist" "/VERYSILENT /D=\"C:\\Apps\\My App\""
assert_exit 0 "install into C:\\Apps\\My App"
assert_file "$FOLDER/x.exe" "the program to run at uninstall"
# Planted after the install, beside the program folder: the name an unquoted
# "C:\Apps\My App\x.exe" is tried under first.
cp "$MARKER" "$APPS/My.exe"

command="$(uninstall_string "$NAME 1.0")"
[ -n "$command" ] || fail "no UninstallString in the Add/Remove Programs entry"
run_batch uninstall "$command /AUTO"
assert_eq 0 "$BATCH_EXIT" "exit code of the uninstaller (output: $(cat "$BATCH_OUTPUT"))"

assert_no_file "$APPS/My.exe.ran" "trace of the planted C:\\Apps\\My.exe"
assert_file "$FOLDER/x.exe.ran" "trace of the program run at uninstall"
ran="$(iconv -f UTF-16LE -t UTF-8 <"$FOLDER/x.exe.ran")"
[ "$ran" = '"C:\Apps\My App\x.exe" /at-uninstall' ] ||
  fail "the program run at uninstall saw the command line: $ran"
note "the uninstall ran \"C:\\Apps\\My App\\x.exe\" and not the planted C:\\Apps\\My.exe"
