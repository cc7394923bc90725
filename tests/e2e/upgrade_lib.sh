# Helpers for the end-to-end tests of upgrades and patches: small versioned
# packages of one program, "KVX Upgrade", built in the test. Sourced after
# lib.sh and install_lib.sh.
# shellcheck shell=bash

UPGRADE_NAME='KVX Upgrade'
UPGRADE_FOLDER="$DRIVE_C/Program Files (x86)/$UPGRADE_NAME"
UPGRADE_FOLDER_WIN="C:\\Program Files (x86)\\$UPGRADE_NAME"
UPGRADE_UNINSTALLER="$UPGRADE_FOLDER/Uninstall-KVXUpgrade.exe"

# upgrade_package DIR VERSION TYPE FILE...: a distribution C:\e2e\<test>\DIR
# of version VERSION and TYPE (APPLICATION, APPWITHUPGRADE, UPGRADEONLY)
# installing each FILE (holding "KVX Upgrade VERSION FILE") into the program
# folder. PROGRAM_KEYS are further lines of <PROGRAMINFO>, INSTALL_LINES
# further lines of <INSTALL>, SECTIONS further sections; all are emptied
# afterwards.
PROGRAM_KEYS=()
INSTALL_LINES=()
SECTIONS=()
upgrade_package() {
  local dir="$1" version="$2" type="$3" folder file
  shift 3
  folder="$WORK/$dir"
  rm -rf "$folder"
  mkdir -p "$folder"
  cp "$KVX_SETUP_EXE" "$folder/Setup.exe"
  local lines=("<PROGRAMINFO>" "NAME:$UPGRADE_NAME" "VERSION:$version" "TYPE:$type"
               "INITIALFOLDER:$UPGRADE_NAME" "${PROGRAM_KEYS[@]}" "</PROGRAMINFO>" "<INSTALL>")
  for file in "$@"; do
    printf '%s %s %s\r\n' "$UPGRADE_NAME" "$version" "$file" >"$folder/$file"
    lines+=("$file<TO><PROGRAMFOLDER>")
  done
  lines+=("${INSTALL_LINES[@]}" "</INSTALL>" "${SECTIONS[@]}")
  PROGRAM_KEYS=()
  INSTALL_LINES=()
  SECTIONS=()
  write_definition "$folder/KVXset.dat" utf8 "${lines[@]}"
  : >"$folder/bp-kvxsetflag.dat"
  printf '%s' "$folder"
}

# Wine lists its processes by their Windows command lines; its tasklist lists
# nothing. The stand-in uninstaller's mutex holder runs with /HOLDMUTEX.
end_stuck_uninstaller() { pkill -f HOLDMUTEX || true; }

# Puts the stand-in for a failing old uninstaller (tools/stuck_uninstaller)
# in place of version 1.0's own, which waits in REAL_UNINSTALLER; put_back_uninstaller
# restores it.
REAL_UNINSTALLER="$WORK/real-uninstaller.exe"
stand_in_uninstaller() {
  cp "$UPGRADE_UNINSTALLER" "$REAL_UNINSTALLER"
  cp "$KVX_WIN_BUILD_DIR/examples/stuck_uninstaller.exe" "$UPGRADE_UNINSTALLER"
}
put_back_uninstaller() { cp "$REAL_UNINSTALLER" "$UPGRADE_UNINSTALLER"; }

# The prefix is shared: an earlier test's KVX Upgrade is removed first.
remove_upgrade_traces() {
  end_stuck_uninstaller
  rm -rf "$UPGRADE_FOLDER" "$COMMON_PROGRAMS/$UPGRADE_NAME" "$(temp_folder)/KVXUpgradeTemp"
  local key
  for key in "$UPGRADE_NAME 1.0" "$UPGRADE_NAME 2.0" "$UPGRADE_NAME 1.0 - UPDATE: KVX Upgrade Fix 1.1"; do
    wine reg delete "$UNINSTALL_KEY\\$key" /f /reg:32 >/dev/null 2>&1 || true
  done
}

# The Add/Remove Programs entries of KVX Upgrade (32-bit view), one per line.
upgrade_entries() {
  reg_query "$UNINSTALL_KEY" 32 2>/dev/null | tr -d '\r' | sed -n 's/^.*\\Uninstall\\\(KVX Upgrade.*\)$/\1/p'
}

# uninstall_entry KEY: runs the entry's own uninstall command with /AUTO and
# waits for the uninstaller and its clean-up copy to end (a clean-up copy still
# running would delete the next install's uninstaller).
uninstall_entry() {
  local command
  command="$(reg_data "$UNINSTALL_KEY\\$1" 32 UninstallString)"
  [ -n "$command" ] || fail "no uninstall command for $1"
  printf '@echo off\r\n%s /AUTO\r\necho EXIT=%%ERRORLEVEL%%\r\n' "$command" >"$WORK/uninstall.bat"
  wine cmd /c "$(drive_c_path "$WORK/uninstall.bat")" >"$WORK/uninstall.out" 2>&1 </dev/null
  local waited=0
  while pgrep -f 'Uninstall-KVXUpgrade|KVXUnCleanup' >/dev/null; do
    [ "$waited" -lt 60 ] || fail "the uninstaller of $1 did not end"
    sleep 0.5
    waited=$((waited + 1))
  done
  grep -q 'EXIT=0' "$WORK/uninstall.out" || fail "uninstalling $1: $(tr -d '\r' <"$WORK/uninstall.out")"
}

# The install log a run of the distribution in the folder wrote.
upgrade_log() { read_text "$1/Install Log-KVXUpgrade.txt"; }
