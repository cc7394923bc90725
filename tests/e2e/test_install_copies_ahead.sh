#!/usr/bin/env bash
# The new files of a multi-file item are copied ahead on copy threads while
# the engine logs and records them in order. Under Windows' real threads:
#  - every file arrives byte for byte, each is logged once and listed once in
#    the uninstall data, and the uninstaller removes them all again;
#  - a full disk in the middle ends the install with 3 and leaves nothing,
#    not even the files that were copied ahead of the one that failed.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"

name='KVX Copies Ahead'
folder="$DRIVE_C/Program Files (x86)/$name"
dist="$WORK/dist"
log="$dist/Install Log-KVXCopiesAhead.txt"
files=40
mkdir -p "$dist/data"
cp "$KVX_SETUP_EXE" "$dist/Setup.exe"
for n in $(seq -w 1 "$files"); do head -c 8000 /dev/urandom >"$dist/data/file$n.bin"; done
write_definition "$dist/KVXset.dat" utf8 "<PROGRAMINFO>" "NAME:$name" "VERSION:1.0" \
  "INITIALFOLDER:$name" "UNINSTALLSUPPORT:1" "</PROGRAMINFO>" "<INSTALL>" \
  'data\*.*<TO><PROGRAMFOLDER>\data' "</INSTALL>"
: >"$dist/bp-kvxsetflag.dat"

rm -rf "$folder"
wine reg delete "$UNINSTALL_KEY\\$name 1.0" /f /reg:32 >/dev/null 2>&1 || true
run_setup "$dist" /VERYSILENT
assert_exit 0 "installing $files files"
diff -r "$dist/data" "$folder/data" >/dev/null || fail "the installed files differ from the payload"
copy_lines="$(read_text "$log" | grep -c ' - Copy file: .*\\data\\file[0-9]*\.bin<TO>' || true)"
assert_eq "$copy_lines" "$files" "copy lines in the log"
distinct="$(read_text "$log" | grep -o ' - Copy file: .*\\data\\file[0-9]*\.bin<TO>' | sort -u | wc -l)"
assert_eq "$distinct" "$files" "distinct copy lines in the log"
listed="$(read_text "$folder/KVXun.dat" | grep -c '\\data\\file[0-9]*\.bin$' || true)"
assert_eq "$listed" "$files" "files in the uninstall data"

uninstall_entry "$UNINSTALL_KEY\\$name 1.0" 32 'Uninstall-KVXCopiesAhead'
assert_eq "$UNINSTALL_EXIT" 0 "exit code of the uninstaller"
[ ! -e "$folder/data" ] || fail "the uninstaller left $(find "$folder/data" | wc -l) entries of the data folder"
note "$files files copied ahead arrived whole, were logged and listed once each, and were uninstalled"

rm -rf "$folder" "$log"
wine reg delete "$UNINSTALL_KEY\\$name 1.0" /f /reg:32 >/dev/null 2>&1 || true
mkdir -p "$folder"
# Room for the uninstaller and its data but for less than half of the files.
mount -t tmpfs -o size=1500k tmpfs "$folder" || fail "cannot mount a small tmpfs (the test needs root)"
trap 'umount "$folder" 2>/dev/null || true' EXIT
head -c 200000 /dev/urandom >"$folder/filler.bin"
run_setup "$dist" /VERYSILENT
assert_exit 3 "when the disk fills up in the middle of the item"
[ ! -e "$folder/data" ] || fail "the failed install left $(find "$folder/data" -type f | wc -l) files of the item"
assert_no_file "$folder/KVXun.dat" "uninstall data of the failed install"
assert_no_reg_key "$UNINSTALL_KEY\\$name 1.0" 32
umount "$folder"
rm -rf "$folder"
note "a full disk in the middle of the item ends the install with 3 and leaves none of its files"
