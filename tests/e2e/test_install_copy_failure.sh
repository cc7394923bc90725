#!/usr/bin/env bash
# A file that cannot be written is an error of its item, not a warning. The
# install rolls back and ends with 3, leaving nothing of itself: not the file
# copied before it, not an Add/Remove entry, not uninstall data.
#  - a folder stands where the file must go (it cannot even be backed up): the
#    folder stays as it was;
#  - the disk is full: the program folder is a small tmpfs of its own.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"

name='KVX Copy Failure'
folder="$DRIVE_C/Program Files (x86)/$name"
dist="$WORK/dist"
mkdir -p "$dist"
cp "$KVX_SETUP_EXE" "$dist/Setup.exe"
printf 'first\r\n' >"$dist/first.txt"
printf 'blocked\r\n' >"$dist/blocked.txt"
head -c 200000 /dev/urandom >"$dist/big.bin"
write_definition "$dist/KVXset.dat" utf8 "<PROGRAMINFO>" "NAME:$name" "VERSION:1.0" \
  "INITIALFOLDER:$name" "</PROGRAMINFO>" "<INSTALL>" "first.txt<TO><PROGRAMFOLDER>" \
  "blocked.txt<TO><PROGRAMFOLDER>" "</INSTALL>"
: >"$dist/bp-kvxsetflag.dat"

rm -rf "$folder"
wine reg delete "$UNINSTALL_KEY\\$name 1.0" /f /reg:32 >/dev/null 2>&1 || true
mkdir -p "$folder/blocked.txt"
printf 'mine\r\n' >"$folder/blocked.txt/inside.txt"

run_setup "$dist" /VERYSILENT
assert_exit 3 "when a new file cannot be written"
assert_no_file "$folder/first.txt" "the file copied before the failure"
assert_no_file "$folder/KVXun.dat" "uninstall data of the failed install"
assert_no_reg_key "$UNINSTALL_KEY\\$name 1.0" 32
assert_line "$folder/blocked.txt/inside.txt" "mine"
rm -rf "$folder"
rm -f "$dist/Install Log-KVXCopyFailure.txt"

# check_nothing_installed: what a rolled-back install must not leave.
check_nothing_installed() {
  assert_no_file "$folder/first.txt" "the file copied before the failure"
  assert_no_file "$folder/KVXun.dat" "uninstall data of the failed install"
  assert_no_reg_key "$UNINSTALL_KEY\\$name 1.0" 32
}

write_definition "$dist/KVXset.dat" utf8 "<PROGRAMINFO>" "NAME:$name" "VERSION:1.0" \
  "INITIALFOLDER:$name" "</PROGRAMINFO>" "<INSTALL>" "first.txt<TO><PROGRAMFOLDER>" \
  "big.bin<TO><PROGRAMFOLDER>" "</INSTALL>"
mkdir -p "$folder"
mount -t tmpfs -o size=64k tmpfs "$folder" || fail "cannot mount a small tmpfs (the test needs root)"
trap 'umount "$folder" 2>/dev/null || true' EXIT
run_setup "$dist" /VERYSILENT
assert_exit 3 "when the disk is full"
check_nothing_installed
assert_no_file "$folder/big.bin" "the part of the file that fitted"
umount "$folder"
rm -rf "$folder"
note "a file that cannot be written ends the install with 3 and nothing installed"
