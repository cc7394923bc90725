#!/usr/bin/env bash
# The temp folder is the user's own, and the install runs elevated: a program
# someone put there under the name of the uninstaller's temporary copy
# ("S-" + uninstaller name), and keeps open so it can be neither deleted nor
# overwritten, must not be what ends up in Program Files. The install writes
# its copy into a new folder of its own instead, installs exactly the carried
# uninstaller, leaves the planted file alone and removes its own folder.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"

hold="$KVX_WIN_BUILD_DIR/examples/hold_file.exe"
[ -f "$hold" ] || fail "hold_file.exe not built: $hold"
carried="$KVX_WIN_BUILD_DIR/Uninstaller.exe"
[ -f "$carried" ] || fail "the carried uninstaller is not built: $carried"

name='KVX TempPlant'
key="$UNINSTALL_KEY\\$name 1.0"
folder="$DRIVE_C/Program Files (x86)/$name"
dist="$WORK/dist"
temp="$(realpath "$(temp_folder)")"
planted="$temp/S-Uninstall-KVXTempPlant.exe"
rm -rf "$dist" "$folder"
rm -rf "$temp"/KVXRUN*
embedded_distribution "$dist" app.txt 'payload' "<PROGRAMINFO>" "NAME:$name" "VERSION:1.0" \
  "INITIALFOLDER:$name" "</PROGRAMINFO>" "<INSTALL>" "app.txt<TO><PROGRAMFOLDER>" "</INSTALL>"
printf 'MZ planted uninstaller' >"$planted"
cp "$hold" "$WORK/holder.exe"
start_holding "$WORK/holder.exe" /LOCKREAD "$(drive_c_path "$planted")"

run_setup "$dist" /VERYSILENT
log="$dist/Install Log-$name.txt"
assert_exit 0 "for the install beside the planted temp copy (log: $(read_text "$log" | tail -n 20))"
uninstaller="$folder/Uninstall-KVXTempPlant.exe"
assert_file "$uninstaller" "installed uninstaller"
cmp -s "$uninstaller" "$planted" && fail "the planted temp copy was installed"
cmp -s "$uninstaller" "$carried" || fail "the installed uninstaller is not the carried one"
stop_holding
assert_line "$planted" "MZ planted uninstaller"
leftover="$(find "$temp" -maxdepth 1 -iname 'KVXRUN*' | head -n 1)"
[ -z "$leftover" ] || fail "the run's own temp folder was left behind: $leftover"
rm -f "$planted"

uninstall_entry "$key" 32 'KVXUnCleanup|Uninstall-KVXTempPlant'
assert_eq 0 "$UNINSTALL_EXIT" "exit code of the uninstaller"
assert_no_file "$folder" "the program folder after the uninstall"
note "a planted, held-open temp copy of the uninstaller was not installed"
