#!/usr/bin/env bash
# Round trip of a rich definition: wildcard and recursive items, a shared DLL
# that registers itself, an existing file the install overwrites, registry
# statements of all four kinds (some marked [KEEP]), an uninstall-time
# registry statement, shortcuts, a program run at install and one at
# uninstall, files and a folder the program makes at run time, and a KEEP:
# file. Three snapshots (before, installed, removed with "/AUTO"): the removal
# takes away everything the install added, restores everything it changed,
# and leaves exactly what the definition marked to keep.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=snapshot_lib.sh
. "$(dirname "$0")/snapshot_lib.sh"

FOLDER="$DRIVE_C/Program Files (x86)/KVX Rich"
FOLDER_WIN='C:\Program Files (x86)\KVX Rich'
EXISTING="$DRIVE_C/KVX Rich Existing"
USER_KEY='HKCU\Software\KVX Rich Existing'
SEEN_AT_UNINSTALL="$WORK/seen-at-uninstall.txt"

rich_definition() {
  local seen
  seen="$(drive_c_path "$SEEN_AT_UNINSTALL")"
  write_definition "$1/KVXset.dat" utf8 \
    "<PROGRAMINFO>" "NAME:KVX Rich" "VERSION:1.0" "TYPE:APPLICATION" "INITIALFOLDER:KVX Rich" "</PROGRAMINFO>" \
    "<INSTALL>" \
    "hello.exe<TO><PROGRAMFOLDER>" \
    "readme.txt<TO><PROGRAMFOLDER>" \
    "keep.txt<TO><PROGRAMFOLDER>" \
    "data\\*.*<RECURSIVE><TO><PROGRAMFOLDER>\\data" \
    "data\\images\\*.txt<TO><PROGRAMFOLDER>\\pictures" \
    "config.ini<TO>C:\\KVX Rich Existing\\config.ini<FLAGS>overwrite" \
    "kvxexample.dll<TO><&H2B>\\KVX Example\\kvxexample.dll<REG32>" \
    "</INSTALL>" \
    "<LINKS>" \
    "<PROGRAMFOLDER>\\hello.exe<LOCATION>DesktopALL<NAME>KVX Rich" \
    "<PROGRAMFOLDER>\\readme.txt<LOCATION>ProgramsALL<NAME>KVX Rich Read Me" \
    "<UNINSTALLPROGRAM><LOCATION>ProgramsALL<NAME>Uninstall KVX Rich" \
    "</LINKS>" \
    "<REGISTRY>" \
    "CREATEKEY:HKEY_LOCAL_MACHINE\\SOFTWARE\\KVX Rich\\Settings" \
    "CREATEKEY:[64BIT]HKEY_LOCAL_MACHINE\\SOFTWARE\\KVX Rich\\Native" \
    "CREATEKEY:[KEEP]HKEY_LOCAL_MACHINE\\SOFTWARE\\KVX Rich Kept" \
    "SETKEYVALUE:HKEY_LOCAL_MACHINE\\SOFTWARE\\KVX Rich\\Settings<VALUE>InstallPath<TO><PROGRAMFOLDER>" \
    "SETKEYVALUE:HKEY_LOCAL_MACHINE\\SOFTWARE\\KVX Rich\\Settings<VALUE>Launches<TO>7<TYPE>DWORD" \
    "SETKEYVALUE:[64BIT]HKEY_LOCAL_MACHINE\\SOFTWARE\\KVX Rich\\Native<VALUE>Edition<TO>64-bit view" \
    "SETKEYVALUE:HKEY_CURRENT_USER\\Software\\KVX Rich Existing<VALUE>Theme<TO>dark" \
    "SETKEYVALUE:[KEEP]HKEY_CURRENT_USER\\Software\\KVX Rich Existing<VALUE>FirstVersion<TO>1.0" \
    "DELETEVALUE:HKEY_CURRENT_USER\\Software\\KVX Rich Existing<VALUE>Obsolete" \
    "DELETEKEY:HKEY_CURRENT_USER\\Software\\KVX Rich Existing\\Empty" \
    "</REGISTRY>" \
    "<UNINSTALLREGISTRY>" \
    "DELETEKEY:HKEY_CURRENT_USER\\Software\\KVX Rich Runtime" \
    "</UNINSTALLREGISTRY>" \
    "<UNINSTALLFILES>" \
    "<PROGRAMFOLDER>\\FirstRun.txt" \
    "<PROGRAMFOLDER>\\*.log" \
    "<PROGRAMFOLDER>\\cache" \
    "KEEP:<PROGRAMFOLDER>\\keep.txt" \
    "</UNINSTALLFILES>" \
    "<RUNPROGRAMS>" \
    "<PROGRAMFOLDER>\\hello.exe /firstrun" \
    "</RUNPROGRAMS>" \
    "<UNINSTALLRUNPROGRAMS>" \
    "cmd.exe /c copy \"<PROGRAMFOLDER>\\FirstRun.txt\" \"$seen\"" \
    "</UNINSTALLRUNPROGRAMS>"
}

# What an earlier run in this prefix may have left, and what the install
# must find: an existing file to overwrite, existing user settings.
prepare_system() {
  remove_example_traces
  rm -rf "$FOLDER" "$EXISTING" "$PUBLIC_DESKTOP/KVX Rich.lnk" "$COMMON_PROGRAMS/KVX Rich"
  local view
  for view in 32 64; do
    wine reg delete 'HKLM\SOFTWARE\KVX Rich' /f "/reg:$view" >/dev/null 2>&1 || true
    wine reg delete 'HKLM\SOFTWARE\KVX Rich Kept' /f "/reg:$view" >/dev/null 2>&1 || true
  done
  wine reg delete "$USER_KEY" /f >/dev/null 2>&1 || true
  ensure_shared_dlls_key
  mkdir -p "$EXISTING"
  printf 'original settings of the user\r\n' >"$EXISTING/config.ini"
  wine reg add "$USER_KEY" /v Theme /d light /f >/dev/null 2>&1 || fail "cannot prepare $USER_KEY"
  wine reg add "$USER_KEY" /v Obsolete /d old /f >/dev/null 2>&1 || fail "cannot prepare $USER_KEY"
  # reg add gives a new key an empty default value; the key to delete is truly empty.
  wine reg add "$USER_KEY\\Empty" /f >/dev/null 2>&1 || fail "cannot prepare $USER_KEY\\Empty"
  wine reg delete "$USER_KEY\\Empty" /ve /f >/dev/null 2>&1 || fail "cannot prepare $USER_KEY\\Empty"
}

# What the program itself would leave while in use: a log, a cache folder,
# runtime settings; the definition names them for removal.
simulate_program_use() {
  printf 'session\r\n' >"$FOLDER/session.log"
  mkdir -p "$FOLDER/cache/thumbs"
  printf 'x' >"$FOLDER/cache/thumbs/1.bin"
  # DELETEKEY removes a key without subkeys, as RegDeleteKey does.
  wine reg add 'HKCU\Software\KVX Rich Runtime' /v Left /t REG_DWORD /d 10 /f >/dev/null 2>&1 ||
    fail "cannot add the runtime settings"
}

check_installed() {
  assert_snapshot_has before installed \
    '^\+ f \./Program Files \(x86\)/KVX Rich/hello\.exe ' \
    '^\+ f \./Program Files \(x86\)/KVX Rich/data/sounds/effects/chime\.txt ' \
    '^\+ f \./Program Files \(x86\)/KVX Rich/pictures/logo\.txt ' \
    '^\+ f \./Program Files \(x86\)/KVX Rich/FirstRun\.txt ' \
    '^\+ f \./Program Files \(x86\)/KVX Rich/Uninstall-KVXRich\.exe ' \
    '^\+ f \./Program Files \(x86\)/Common Files/KVX Example/kvxexample\.dll ' \
    '^\+ f \./users/Public/Desktop/KVX Rich\.lnk ' \
    '^\+ f \./ProgramData/Microsoft/Windows/Start Menu/Programs/KVX Rich/Uninstall KVX Rich\.lnk ' \
    '^- f \./KVX Rich Existing/config\.ini ' \
    '^\+ 32 \[HKEY_LOCAL_MACHINE\\Software\\KVX Example\] "Registered"=' \
    '^\+ 32 \[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs\] ".*kvxexample\.dll"=dword:00000001' \
    '^\+ 32 \[HKEY_LOCAL_MACHINE\\Software\\KVX Rich\\Settings\] "Launches"=dword:00000007' \
    '^\+ 64 \[HKEY_LOCAL_MACHINE\\Software\\KVX Rich\\Native\] "Edition"="64-bit view"' \
    '^\+ 32 \[HKEY_CURRENT_USER\\Software\\KVX Rich Existing\] "Theme"="dark"' \
    '^- 32 \[HKEY_CURRENT_USER\\Software\\KVX Rich Existing\] "Obsolete"="old"' \
    '^- 32 \[HKEY_CURRENT_USER\\Software\\KVX Rich Existing\\Empty\]' \
    '^\+ 32 \[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KVX Rich 1\.0\]'
}

# Only what was marked to keep: the KEEP: file (and so its folder), the
# [KEEP] key and the [KEEP] value. HKCU is one key in both views.
KEPT_CHANGES='+ d ./Program Files (x86)/KVX Rich
+ f ./Program Files (x86)/KVX Rich/keep.txt 21
+ 32 [HKEY_LOCAL_MACHINE\Software\KVX Rich Kept]
+ 64 [HKEY_LOCAL_MACHINE\Software\Wow6432Node\KVX Rich Kept]
+ 32 [HKEY_CURRENT_USER\Software\KVX Rich Existing] "FirstVersion"="1.0"
+ 64 [HKEY_CURRENT_USER\Software\KVX Rich Existing] "FirstVersion"="1.0"'

prepare_system
dist="$(example_distribution dist)"
printf 'keep me after removal' >"$dist/keep.txt"
printf 'settings of KVX Rich\r\n' >"$dist/config.ini"
rich_definition "$dist"

take_snapshot before
run_setup "$dist" /VERYSILENT
log="$dist/Install Log-KVXRich.txt"
[ ! -f "$log" ] || cp "$log" "$ARTIFACTS/$TEST_NAME-install-log.txt"
assert_exit 0 "install (log: $([ -f "$log" ] && read_text "$log" | tail -n 15))"
data="$FOLDER/KVXun.dat"
assert_file "$data" "uninstall data file"
cp "$data" "$ARTIFACTS/$TEST_NAME-KVXun.dat.txt"
cmp -s "$dist/config.ini" "$EXISTING/config.ini" || fail "the install did not overwrite config.ini"
simulate_program_use
take_snapshot installed
check_installed

command="$(uninstall_string 'KVX Rich 1.0')"
[ -n "$command" ] || fail "no UninstallString in the Add/Remove Programs entry"
run_batch uninstall "$command /AUTO"
assert_eq 0 "$BATCH_EXIT" "exit code of the uninstaller (output: $(cat "$BATCH_OUTPUT"))"
wait_program_gone "$FOLDER/Uninstall-KVXRich.exe"
take_snapshot removed

assert_file "$SEEN_AT_UNINSTALL" "copy made by the program run at uninstall"
grep -q '/firstrun' "$SEEN_AT_UNINSTALL" || fail "the program run at uninstall did not see FirstRun.txt"
assert_eq "original settings of the user" "$(tr -d '\r' <"$EXISTING/config.ini")" "restored config.ini"
assert_snapshot_changes before removed "$KEPT_CHANGES"
note "the removal left only what the definition marked to keep"
