#!/usr/bin/env bash
# Microsoft Access and Office under Wine: an Office/Access checker that asks
# for trusted locations (special flag 3) and names Office 2016 but not the
# Access folder. The install finds the (planted) Access through its registered
# application, puts its folder and bitness into the definition's statements,
# trusts the program folder and a network folder for Access in every root,
# answers Office 2016's first-run prompts, and the uninstaller takes all of
# it away again.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"

FOLDER="$DRIVE_C/Program Files (x86)/KVX Office"
FOLDER_WIN='C:\Program Files (x86)\KVX Office'
ACCESS="$DRIVE_C/KVX Fake Office"
ACCESS_WIN='C:\KVX Fake Office'
OFFICE_KEY='HKCU\Software\Microsoft\Office'
OWN_KEY='HKCU\Software\KVX Office Test'

# The checker fails its own check (OR mode lets the prerequisite pass on its
# file check), names Office 2016 and leaves the Access folder unknown.
checker_source="$WORK/check.c"
cat >"$checker_source" <<'C'
#include <stdio.h>
#include <string.h>
#include <windows.h>
static void put(const char* name, const char* text) {
  char path[MAX_PATH];
  GetTempPathA(MAX_PATH, path);
  strcat(path, name);
  FILE* f = fopen(path, "wb");
  fputs(text, f);
  fclose(f);
}
int main(void) {
  put("kvxsetup-ret1.dat", "No Access runtime\r\n2016\r\n2016\r\n0\r\naccess2016\r\n0\r\n");
  put("kvxsetup-ret2.dat", "\r\n\r\nFound office version: 2016\r\n");
  return 0;
}
C

forget_earlier_run() {
  rm -rf "$FOLDER" "$ACCESS"
  local key view
  for key in "$UNINSTALL_KEY\\KVX Office 1.0" 'HKLM\SOFTWARE\Microsoft\Office' \
      'HKCR\Access.Application' "$OFFICE_KEY" "$OWN_KEY"; do
    for view in 32 64; do wine reg delete "$key" /f "/reg:$view" >/dev/null 2>&1 || true; done
  done
}

# An Access 2016 as Office registers it, 32-bit, with a 32-bit MSACCESS.EXE.
plant_access() {
  mkdir -p "$ACCESS"
  cp "$KVX_WIN_BUILD_DIR/examples/hello.exe" "$ACCESS/MSACCESS.EXE"
  wine reg add 'HKCR\Access.Application\CurVer' /ve /d Access.Application.16 /f /reg:32 >/dev/null 2>&1 &&
    wine reg add 'HKLM\SOFTWARE\Microsoft\Office\16.0\Access\InstallRoot' /v Path /d "$ACCESS_WIN\\" \
      /f /reg:32 >/dev/null 2>&1 || fail "cannot register the planted Access"
}

# trusted_path ROOT VERSION N VIEW: the Path of trusted location N.
trusted_path() {
  reg_data "$1\\Software\\Microsoft\\Office\\$2\\Access\\Security\\Trusted Locations\\Location$3" "$4" Path
}

forget_earlier_run
plant_access
dist="$WORK/dist"
mkdir -p "$dist"
cp "$KVX_SETUP_EXE" "$dist/"
i686-w64-mingw32-gcc -O2 -s -static -o "$dist/check.exe" "$checker_source" || fail "cannot build the checker"
printf 'ledger\r\n' >"$dist/ledger.txt"
write_definition "$dist/KVXset.dat" utf8 \
  "<PROGRAMINFO>" "NAME:KVX Office" "VERSION:1.0" "TYPE:APPLICATION" "INITIALFOLDER:KVX Office" "</PROGRAMINFO>" \
  "<PREREQUISITES>" "CUSTOMPREREQUISITE:Access Runtime" "MODETOUSE:1" "SPECIALFLAG:3" \
  "RUNCHECKEXE:check.exe" "FILE:<SYSTEMFOLDER32BIT>\\msvcrt.dll" "ACTIONTOTAKE:0" "/CUSTOMPREREQUISITE" \
  "</PREREQUISITES>" \
  "<INSTALL>" "ledger.txt<TO><PROGRAMFOLDER>" "</INSTALL>" \
  "<REGISTRY>" "CREATEKEY:HKEY_CURRENT_USER\\Software\\KVX Office Test" \
  "SETKEYVALUE:HKEY_CURRENT_USER\\Software\\KVX Office Test<VALUE>Access<TO><ACCESSFOLDER>\\MSACCESS.EXE" \
  "SETKEYVALUE:HKEY_CURRENT_USER\\Software\\KVX Office Test<VALUE>Bits<TO><FUNCTION:ACCNUMBIT>" \
  "</REGISTRY>" \
  "<MISCELLANEOUS>" "ACCESSTL:\\\\server\\share\\ledger\\" "</MISCELLANEOUS>"
: >"$dist/bp-kvxsetflag.dat"

run_setup "$dist" /VERYSILENT
log="$dist/Install Log-KVXOffice.txt"
[ ! -f "$log" ] || cp "$log" "$ARTIFACTS/$TEST_NAME-install-log.txt"
assert_exit 0 "install"
for line in " - The Access folder was not obtained in std way, trying again" \
    " - Access folder to use for install: $ACCESS_WIN" " - Access bits to use for install: 32" \
    " - Added Access Trusted Location info for all versions from 2007 and greater to be installed during Registry operations later." \
    " - Added Office First Run info for version 16.0 to be installed during Registry operations later."; do
  grep -qF -- "$line" <(read_text "$log") || fail "the log lacks [$line]"
done
assert_reg "$OWN_KEY" 64 Access "$ACCESS_WIN\\MSACCESS.EXE"
assert_reg "$OWN_KEY" 64 Bits 32
note "the second detection found $ACCESS_WIN (32-bit) through Access.Application\\CurVer"

for version in 12.0 16.0 18.0; do
  assert_eq "$FOLDER_WIN\\" "$(trusted_path HKCU "$version" 1 64)" "HKCU trusted location 1 of $version"
  assert_eq '\\server\share\ledger\' "$(trusted_path HKCU "$version" 2 64)" "HKCU trusted location 2 of $version"
  for view in 32 64; do
    assert_eq "$FOLDER_WIN\\" "$(trusted_path HKLM "$version" 1 "$view")" "HKLM trusted location 1 of $version ($view)"
  done
done
assert_reg "$OFFICE_KEY\\16.0\\Access\\Security\\Trusted Locations" 64 AllowNetworkLocations 0x1
assert_reg "$OFFICE_KEY\\16.0\\Access\\Security\\Trusted Locations\\Location1" 64 Description "KVX Office 1.0"
assert_reg "$OFFICE_KEY\\16.0\\FirstRun" 64 disablemovie 0x1
assert_reg "$OFFICE_KEY\\16.0\\Common" 64 qmenable 0x0
assert_line "$FOLDER/KVXun.dat" "ACCESSOFFICEFIRSTRUNADDED:16.0,"
note "trusted locations in HKCU and in both HKLM views; Office 16.0 first-run values written"

uninstall_entry "$UNINSTALL_KEY\\KVX Office 1.0" 32 'Uninstall-KVXOffice'
assert_eq 0 "$UNINSTALL_EXIT" "exit code of the uninstaller (output: $(cat "$WORK/uninstall.out"))"
assert_no_reg_key "$OFFICE_KEY" 64
assert_no_reg_key "$OWN_KEY" 64
for view in 32 64; do
  assert_no_reg_key 'HKLM\SOFTWARE\Microsoft\Office\12.0' "$view"
  assert_no_reg_key 'HKLM\SOFTWARE\Microsoft\Office\16.0\Access\Security' "$view"
done
note "after the uninstaller no Office key the install made is left"
forget_earlier_run
