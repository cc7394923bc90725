#!/usr/bin/env bash
# A failure after the registry statements ran (here: the uninstall data file
# cannot be written, because a folder of the user's stands where it goes)
# ends with 3 and leaves nothing of the install: the new uninstaller, run on a
# data file written into the temporary folder, removes its files, its
# registry values and its Add/Remove entry. The user's folder stays.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"

name='KVX Late Failure'
folder="$DRIVE_C/Program Files (x86)/$name"
key='HKEY_LOCAL_MACHINE\Software\KVX Late Failure'
dist="$WORK/dist"
one_file_distribution "$dist" app.txt app "<PROGRAMINFO>" "NAME:$name" "VERSION:1.0" \
  "INITIALFOLDER:$name" "</PROGRAMINFO>" "<INSTALL>" "app.txt<TO><PROGRAMFOLDER>" "</INSTALL>" \
  "<REGISTRY>" "SETKEYVALUE:$key<VALUE>Path<TO><PROGRAMFOLDER>" "</REGISTRY>"

rm -rf "$folder"
wine reg delete "$UNINSTALL_KEY\\$name 1.0" /f /reg:32 >/dev/null 2>&1 || true
wine reg delete "$key" /f /reg:32 >/dev/null 2>&1 || true
mkdir -p "$folder/KVXun.dat"
printf 'mine\r\n' >"$folder/KVXun.dat/inside.txt"

rm -f "$(temp_folder)/kvxreturnerror.dat"
run_setup "$dist" /VERYSILENT
assert_exit 3 "when the uninstall data file cannot be written"
# The uninstaller's clean-up copy finishes after the uninstaller itself.
for _ in $(seq 50); do pgrep -f 'KVXUnCleanup|Uninstall-KVXLateFailure' >/dev/null || break; sleep 0.2; done
log="$dist/Install Log-KVXLateFailure.txt"
grep -a 'The failed installation is removed by its uninstaller' "$log" >/dev/null ||
  fail "the log does not say the uninstaller removes the failed install"
assert_no_file "$folder/app.txt" "the installed file"
assert_no_file "$folder/Uninstall-KVXLateFailure.exe" "the uninstaller"
assert_no_reg_key "$key" 32
assert_no_reg_key "$UNINSTALL_KEY\\$name 1.0" 32
assert_line "$folder/KVXun.dat/inside.txt" "mine"
assert_file "$(temp_folder)/kvxreturnerror.dat"
rm -rf "$folder"
note "a failure after the registry phase is undone by the new uninstaller and ends with 3"
