#!/usr/bin/env bash
# A FILETYPEASSOCIATE statement under Wine: the install makes the extension
# name a class whose open command runs the installed program (checked in the
# registry and by opening a document through the shell), leaves the
# protected program extension alone, and the installed uninstaller takes the
# association away again.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"

FOLDER="$DRIVE_C/Program Files (x86)/KVX Assoc"
FOLDER_WIN='C:\Program Files (x86)\KVX Assoc'
EXTENSION_KEY='HKCR\.kvxassoc'
CLASS_KEY='HKCR\filekvxassoc'

# default_value KEY VIEW: the data of the key's default value ("" when none).
default_value() {
  wine reg query "$1" /ve "/reg:$2" 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *([^)]*) *REG_[A-Z_]* *\(.*\)$/\1/p' | head -n 1
}

forget_earlier_run() {
  rm -rf "$FOLDER"
  local key view
  for key in "$EXTENSION_KEY" "$CLASS_KEY" "$UNINSTALL_KEY\\KVX Assoc 1.0"; do
    for view in 32 64; do wine reg delete "$key" /f "/reg:$view" >/dev/null 2>&1 || true; done
  done
}

forget_earlier_run
exe_class_before="$(default_value 'HKCR\.exe' 32)"
dist="$WORK/dist"
mkdir -p "$dist"
cp "$KVX_SETUP_EXE" "$KVX_WIN_BUILD_DIR/examples/hello.exe" "$dist/"
write_definition "$dist/KVXset.dat" utf8 \
  "<PROGRAMINFO>" "NAME:KVX Assoc" "VERSION:1.0" "TYPE:APPLICATION" "INITIALFOLDER:KVX Assoc" "</PROGRAMINFO>" \
  "<INSTALL>" "hello.exe<TO><PROGRAMFOLDER>" "</INSTALL>" \
  "<UNINSTALLFILES>" "<PROGRAMFOLDER>\\FirstRun.txt" "</UNINSTALLFILES>" \
  "<MISCELLANEOUS>" \
  "FILETYPEASSOCIATE:kvxassoc<WITH>\"<PROGRAMFOLDER>\\hello.exe\" /firstrun<ICON><PROGRAMFOLDER>\\hello.exe,0" \
  "FILETYPEASSOCIATE:.exe<WITH><PROGRAMFOLDER>\\hello.exe" \
  "</MISCELLANEOUS>"
: >"$dist/bp-kvxsetflag.dat"

run_setup "$dist" /VERYSILENT
log="$dist/Install Log-KVXAssoc.txt"
[ ! -f "$log" ] || cp "$log" "$ARTIFACTS/$TEST_NAME-install-log.txt"
assert_exit 0 "install"
grep -q ' - File Association disabled for filetype: \.exe$' <(read_text "$log") ||
  fail "the log does not say that .exe was left alone"

command="\"$FOLDER_WIN\\hello.exe\" /firstrun \"%1\""
for view in 32 64; do
  assert_eq filekvxassoc "$(default_value "$EXTENSION_KEY" "$view")" "class of .kvxassoc (${view}-bit view)"
  assert_eq "$command" "$(default_value "$CLASS_KEY\\shell\\open\\command" "$view")" \
    "open command (${view}-bit view)"
  assert_eq "$FOLDER_WIN\\hello.exe,0" "$(default_value "$CLASS_KEY\\DefaultIcon" "$view")" \
    "icon (${view}-bit view)"
done
note "HKCR\\.kvxassoc -> filekvxassoc -> $command, in both registry views"
assert_eq "$exe_class_before" "$(default_value 'HKCR\.exe' 32)" "class of .exe"
read_text "$FOLDER/KVXun.dat" >"$ARTIFACTS/$TEST_NAME-KVXun.dat.txt"
grep -qF 'DELETEKEY:[32BIT]HKEY_CLASSES_ROOT\filekvxassoc\shell\open\command' \
  "$ARTIFACTS/$TEST_NAME-KVXun.dat.txt" || fail "the uninstall data lacks the association's undo records"

# The shell follows the association: opening a document runs the program with it.
document="$WORK/letter.kvxassoc"
printf 'a document\r\n' >"$document"
wine start /wait "$(drive_c_path "$document")" >/dev/null 2>&1 </dev/null || true
assert_file "$FOLDER/FirstRun.txt" "marker of the program the document opened"
grep -qF "$(drive_c_path "$document")" "$FOLDER/FirstRun.txt" ||
  fail "the program did not get the document: $(cat "$FOLDER/FirstRun.txt")"
note "opening letter.kvxassoc ran: $(tr -d '\r' <"$FOLDER/FirstRun.txt" | sed -n 's/^Command line: //p')"

uninstall_entry "$UNINSTALL_KEY\\KVX Assoc 1.0" 32 'Uninstall-KVXAssoc'
assert_eq 0 "$UNINSTALL_EXIT" "exit code of the uninstaller (output: $(cat "$WORK/uninstall.out"))"
for view in 32 64; do
  assert_no_reg_key "$EXTENSION_KEY" "$view"
  assert_no_reg_key "$CLASS_KEY" "$view"
done
assert_eq "$exe_class_before" "$(default_value 'HKCR\.exe' 32)" "class of .exe after removal"
note "after the uninstaller, neither HKCR\\.kvxassoc nor HKCR\\filekvxassoc exists in either view"
