#!/usr/bin/env bash
# "/CURRENTUSER" moves an all-users install's shortcuts to the user running it:
# a DesktopALL link lands on that user's desktop, not the public one, and the
# uninstall removes it from there.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"

name='KVX Scoped'
key="$UNINSTALL_KEY\\$name 1.0"
folder="$DRIVE_C/Program Files (x86)/$name"
user_desktop="$(ls -d "$DRIVE_C"/users/*/Desktop | grep -v /Public/ | head -n 1)"
[ -d "$user_desktop" ] || fail "no user desktop at $user_desktop"
user_link="$user_desktop/$name.lnk"
public_link="$PUBLIC_DESKTOP/$name.lnk"
dist="$WORK/dist"
rm -rf "$dist" "$folder" "$user_link" "$public_link"
embedded_distribution "$dist" app.txt 'scoped payload' "<PROGRAMINFO>" "NAME:$name" \
  "VERSION:1.0" "INITIALFOLDER:$name" "</PROGRAMINFO>" "<INSTALL>" "app.txt<TO><PROGRAMFOLDER>" \
  "</INSTALL>" "<LINKS>" "<PROGRAMFOLDER>\\app.txt<LOCATION>DesktopALL<NAME>$name" "</LINKS>"

run_setup "$dist" /VERYSILENT /CURRENTUSER
assert_exit 0 "for the install with /CURRENTUSER"
assert_link "$user_link" "C:\\Program Files (x86)\\$name\\app.txt"
assert_no_file "$public_link" "the all-users link"

uninstall_entry "$key" 32 'KVXUnCleanup|Uninstall-KVXScoped'
assert_eq 0 "$UNINSTALL_EXIT" "exit code of the uninstaller"
assert_no_file "$user_link" "the user's link after the uninstall"
note "/CURRENTUSER put the DesktopALL link on $(basename "$(dirname "$user_desktop")")'s desktop"
