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

uninstall_entry "$key" 64 'KVXUnCleanup|Uninstall-KVXSixtyFour'
assert_eq 0 "$UNINSTALL_EXIT" "exit code of the uninstaller"
assert_no_reg_key "$key" 64
assert_no_file "$folder" "the program folder after the uninstall"
note "the 64-bit install's Add/Remove entry is removed from the 64-bit view"
