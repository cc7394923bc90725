#!/usr/bin/env bash
# A 64-bit install writes its Add/Remove entry in the 64-bit registry view;
# its uninstaller must remove it from there, or the entry outlives the program.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"

name='KVX Sixty Four'
key="$UNINSTALL_KEY\\$name 1.0"
folder="$DRIVE_C/Program Files/$name"
dist="$WORK/dist"
one_file_distribution "$dist" app.txt 'sixty four' "<PROGRAMINFO>" "NAME:$name" "VERSION:1.0" \
  "INITIALFOLDER:$name" "INSTALLAS64BIT:1" "</PROGRAMINFO>" "<INSTALL>" "app.txt<TO><PROGRAMFOLDER>" \
  "</INSTALL>"
rm -rf "$folder"

run_setup "$dist" /VERYSILENT
assert_exit 0 "for the 64-bit install"
assert_file "$folder/app.txt" "file of the 64-bit install"
assert_reg "$key" 64 DisplayName "$name 1.0"
assert_no_reg_key "$key" 32

command="$(reg_data "$key" 64 UninstallString)"
printf '@echo off\r\n%s /AUTO\r\necho EXIT=%%ERRORLEVEL%%\r\n' "$command" >"$WORK/uninstall.bat"
wine cmd /c "$(drive_c_path "$WORK/uninstall.bat")" >"$WORK/uninstall.out" 2>&1 </dev/null
grep -q 'EXIT=0' "$WORK/uninstall.out" || fail "uninstalling: $(tr -d '\r' <"$WORK/uninstall.out")"
for _ in $(seq 50); do pgrep -f 'KVXUnCleanup|Uninstall-KVXSixtyFour' >/dev/null || break; sleep 0.2; done
assert_no_reg_key "$key" 64
assert_no_file "$folder" "the program folder after the uninstall"
note "the 64-bit install's Add/Remove entry is removed from the 64-bit view"
