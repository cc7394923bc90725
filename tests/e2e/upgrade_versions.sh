# The two versions of "KVX Upgrade" that the upgrade tests install, and the
# user's files that version 2.0 must carry over. Sourced after upgrade_lib.sh.
# shellcheck shell=bash

# Both versions have a Programs-menu folder of their own (two shortcuts).
UPGRADE_LINKS=("<LINKS>" "<PROGRAMFOLDER>\\app.txt<LOCATION>ProgramsALL<NAME>App Notes"
               "<UNINSTALLPROGRAM><LOCATION>ProgramsALL<NAME>Uninstall $UPGRADE_NAME" "</LINKS>")

# Version 1.0 removes the user's two files when it is uninstalled, so the
# upgrade must take them out of its hands: user.cfg stays where it is (the old
# uninstall data is edited), settings\user.ini moves to config\ (parked in the
# temp folder while the old version is removed). The settings folder is
# version 1.0's own: it holds the defaults.
version_1() {
  SECTIONS=("<UNINSTALLFILES>" "<PROGRAMFOLDER>\\user.cfg" "<PROGRAMFOLDER>\\settings\\user.ini"
            "</UNINSTALLFILES>" "${UPGRADE_LINKS[@]}")
  INSTALL_LINES=("settings\\defaults.ini<TO><PROGRAMFOLDER>\\settings\\defaults.ini")
  local dist
  dist="$(upgrade_package "$1" 1.0 APPLICATION app.txt old-only.txt)"
  mkdir -p "$dist/settings"
  printf '[window]\r\nwidth=640\r\n' >"$dist/settings/defaults.ini"
  printf '%s' "$dist"
}

# version_2 DIR [TYPE]: APPWITHUPGRADE by default.
version_2() {
  PROGRAM_KEYS=("UPGRADETHIS:$UPGRADE_NAME 1.0")
  SECTIONS=("<UPGRADEFILES>" "user.cfg<TO>user.cfg" "settings\\user.ini<TO>config\\user.ini"
            "</UPGRADEFILES>" "${UPGRADE_LINKS[@]}")
  upgrade_package "$1" 2.0 "${2:-APPWITHUPGRADE}" app.txt new-only.txt
}

# The user's own files, written after version 1.0 was installed.
USER_CFG='user settings: colour=blue'
USER_INI='[window]\r\nwidth=800\r\n'
create_user_files() {
  mkdir -p "$UPGRADE_FOLDER/settings"
  printf '%s' "$USER_CFG" >"$UPGRADE_FOLDER/user.cfg"
  printf "$USER_INI" >"$UPGRADE_FOLDER/settings/user.ini"
}

# Version 1.0 complete: its files, its uninstall data, its entry, the user's files.
check_version_1_complete() {
  assert_line "$UPGRADE_FOLDER/app.txt" "$UPGRADE_NAME 1.0 app.txt"
  assert_line "$UPGRADE_FOLDER/old-only.txt" "$UPGRADE_NAME 1.0 old-only.txt"
  assert_file "$UPGRADE_FOLDER/settings/defaults.ini" "version 1.0's defaults"
  assert_file "$UPGRADE_UNINSTALLER" "version 1.0's uninstaller"
  assert_file "$UPGRADE_FOLDER/KVXun.dat" "version 1.0's uninstall data"
  assert_eq "$UPGRADE_NAME 1.0" "$(upgrade_entries)" "Add/Remove entries"
  assert_file "$COMMON_PROGRAMS/$UPGRADE_NAME/Uninstall $UPGRADE_NAME.lnk" "version 1.0's shortcut"
  check_user_file "$UPGRADE_FOLDER/user.cfg" "$USER_CFG"
  check_user_file "$UPGRADE_FOLDER/settings/user.ini" "$USER_INI"
}

check_user_file() {
  assert_file "$1" "user's file"
  # shellcheck disable=SC2059
  assert_eq "$(printf "$2" | md5sum)" "$(md5sum <"$1")" "content of the user's $(basename "$1")"
}
