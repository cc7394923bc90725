#!/usr/bin/env bash
# After the restart the helper program (the uninstaller as "KVXExtraProc.exe"
# in its in-use folder) registers the in-use system files the list names, then
# clears the folder: its own file at the next restart. A folder that is not an
# in-use folder of the engine is refused with 2 and left alone.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"

session_key='HKLM\System\CurrentControlSet\Control\Session Manager'
example_key='HKLM\SOFTWARE\KVX Example'
platform_root="$DRIVE_C/ProgramData/KVX Setup Installer Platform"
folder_win='C:\ProgramData\KVX Setup Installer Platform\InUseProcessing\1'
folder="$(unix_path "$folder_win")"
library="$WORK/lib/kvxexample.dll"
library_win="$(win_path "$library")"

rm -rf "$platform_root"
wine reg delete "$session_key" /v PendingFileRenameOperations /f >/dev/null 2>&1 || true
wine reg delete "$example_key" /f /reg:32 >/dev/null 2>&1 || true
mkdir -p "$folder" "$(dirname "$library")"
cp "$KVX_WIN_BUILD_DIR/examples/kvxexample.dll" "$library"
cp "$KVX_WIN_BUILD_DIR/Uninstaller.exe" "$folder/KVXExtraProc.exe"
# The list as the engine writes it: base folder, the product's safe name, then
# one line per in-use system file.
printf 'C:\\ProgramData\r\nKVXRegistered\r\n%s<YESREG>\r\n' "$library_win" >"$folder/KVXregisf.dat"

# run_extra_proc EXE_WIN ARGUMENT: the exit code; the argument goes unquoted, as
# the logon tasks pass it (the folder is the rest of the line).
run_extra_proc() {
  printf '@echo off\r\n"%s" %s\r\necho EXIT=%%ERRORLEVEL%%\r\n' "$1" "$2" >"$WORK/run.bat"
  wine cmd /c "$(drive_c_path "$WORK/run.bat")" 2>/dev/null </dev/null | tr -d '\r' |
    sed -n 's/^EXIT=\([0-9-]*\)$/\1/p'
}

# Elsewhere: refused, nothing registered, the list kept.
elsewhere="$WORK/elsewhere"
mkdir -p "$elsewhere"
cp "$folder/KVXregisf.dat" "$elsewhere/"
assert_eq 2 "$(run_extra_proc "$folder_win\\KVXExtraProc.exe" "/PROCREG:$(win_path "$elsewhere")")" \
  "exit code for a folder that is not an in-use folder"
assert_file "$elsewhere/KVXregisf.dat" "the list outside the in-use folders"
assert_no_reg_key "$example_key" 32

assert_eq 0 "$(run_extra_proc "$folder_win\\KVXExtraProc.exe" "/PROCREG:$folder_win")" \
  "exit code of the registration"
assert_reg "$example_key" 32 Registered "$library_win"
assert_no_file "$folder/KVXregisf.dat" "the registration list after its use"
pending="$(wine reg query "$session_key" /v PendingFileRenameOperations 2>/dev/null | tr -d '\r')"
[[ "${pending^^}" == *'INUSEPROCESSING\1\KVXEXTRAPROC.EXE'* ]] ||
  fail "the helper's own file is not deleted at the restart: [$pending]"
note "registered $library_win; restart operations: $pending"
