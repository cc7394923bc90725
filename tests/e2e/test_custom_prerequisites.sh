#!/usr/bin/env bash
# Custom prerequisites: a check program, a file version in the 32-bit system
# folder and a registry value in the 64-bit view pass or fail as the
# definition says; the report lands in the log header, a failed prerequisite
# with the stop action ends a very silent run with 17.
. "$(dirname "$0")/lib.sh"

export WINEDLLOVERRIDES="winemenubuilder.exe=d"  # the diagnostic run opens Notepad
trap 'wine taskkill /f /im notepad.exe >/dev/null 2>&1 || true' EXIT
return_file="$(temp_folder)/kvxreturnerror.dat"

# A check program: "fail REASON" leaves the failure file in the temp folder.
checker_source="$WORK/check.c"
cat >"$checker_source" <<'C'
#include <stdio.h>
#include <string.h>
#include <windows.h>
int main(int argc, char** argv) {
  if (argc > 2 && strcmp(argv[1], "fail") == 0) {
    char path[MAX_PATH];
    GetTempPathA(MAX_PATH, path);
    strcat(path, "kvxsetup-ret1.dat");
    FILE* f = fopen(path, "wb");
    fprintf(f, "%s\r\n", argv[2]);
    fclose(f);
  }
  return 5;
}
C
checker="$WORK/check.exe"
i686-w64-mingw32-gcc -O2 -s -static -o "$checker" "$checker_source" || fail "cannot build the check program"

wine reg add 'HKLM\SOFTWARE\KVXPrereqTest' /v Level /d 2.5b /f /reg:64 >/dev/null 2>&1 ||
  fail "cannot write the test value"

# prerequisite_distribution NAME BLOCK-LINES...: the demo program with one
# prerequisite block and the check program. Prints its folder.
prerequisite_distribution() {
  local name="$1" folder
  shift
  folder="$(new_distribution "$name")"
  write_definition "$folder/KVXset.dat" utf8 "<PROGRAMINFO>" "NAME:Demo App" "VERSION:1.0" \
    "</PROGRAMINFO>" "<PREREQUISITES>" "$@" "</PREREQUISITES>" \
    "<INSTALL>" "DemoApp.txt<TO><PROGRAMFOLDER>" "</INSTALL>"
  : >"$folder/bp-kvxsetflag.dat"
  printf 'Demo App\r\n' >"$folder/DemoApp.txt"
  cp "$checker" "$folder/check.exe"
  printf '%s' "$folder"
}

passing=("CUSTOMPREREQUISITE:Good Runtime" "MODETOUSE:0" "RUNCHECKEXE:check.exe pass"
         "FILE:<SYSTEMFOLDER32BIT>\\msvcrt.dll>=1.0"
         "REGISTRY:HKEY_LOCAL_MACHINE\\SOFTWARE\\KVXPrereqTest<VALUE>Level<IF>>=2.1b"
         "ACTIONTOTAKE:0" "/CUSTOMPREREQUISITE")
failing=("CUSTOMPREREQUISITE:Bad Runtime" "MODETOUSE:1" "RUNCHECKEXE:check.exe fail Too-old"
         "FILE:<SYSTEMFOLDER>\\no-such-file.dll"
         "REGISTRY:HKEY_LOCAL_MACHINE\\SOFTWARE\\KVXPrereqTest<VALUE>Level<IF>>=3.0b"
         "ACTIONTOTAKE:0" "/CUSTOMPREREQUISITE")

# The report of both prerequisites in the diagnostic log's header.
folder="$(prerequisite_distribution diag "${passing[@]}" "${failing[@]}")"
run_setup "$folder" "/DIAG"
assert_exit 0 "of a diagnostic run"
log="$folder/Install Log-DemoApp.txt"
assert_file "$log" "diagnostic log"
for line in "**CUSTOM PREREQUISITE CHECK RESULTS**" "Checking Good Runtime" \
    "All checks must be successful for this prerequisite to pass (AND mode)." \
    "Success on RunCheckEXE: 'check.exe pass'. It reported that its checks passed. [Exit Code: 5]" \
    "64-bit filesystem redirection is on." \
    "Setting registry view to 64-bit." \
    "Success on registry value: 'Level' in 'HKEY_LOCAL_MACHINE\\SOFTWARE\\KVXPrereqTest'. The content of this value was '2.5b' and needed to be greater than or equal to '2.1b'" \
    "Prerequisite passed." "Checking Bad Runtime" \
    "At least 1 check must be successful for this prerequisite to pass (OR mode)." \
    "Failed RunCheckEXE: 'check.exe fail Too-old'. It reported that its checks failed. Specific reason: Too-old [Exit Code: 5]" \
    "Failed on registry value: 'Level' in 'HKEY_LOCAL_MACHINE\\SOFTWARE\\KVXPrereqTest'. The content of this value was '2.5b' but needed to be greater than or equal to '3.0b'." \
    "Prerequisite failed."; do
  assert_line "$log" "$line"
done
read_text "$log" | grep -qiE "^Successful file check on 'C:\\\\windows\\\\system32\\\\msvcrt\\.dll'\\. Its reported version was '[0-9.]+' and needed to have a version of at least '1\\.0'\$" ||
  fail "the file check is not reported; the log reads:"$'\n'"$(read_text "$log" | head -n 80)"
assert_no_file "$(temp_folder)/kvxsetup-ret1.dat" "the check program's result file was left behind"

# A passing prerequisite lets a very silent run install.
folder="$(prerequisite_distribution passes "${passing[@]}")"
rm -f "$return_file"
run_setup "$folder" "/VERYSILENT"
assert_exit 0 "with a passing prerequisite"

# A failing one with the stop action ends it with 17 and its reason.
folder="$(prerequisite_distribution fails "${passing[@]}" "${failing[@]}")"
rm -f "$return_file"
run_setup "$folder" "/VERYSILENT"
assert_exit 17 "with a failing prerequisite"
assert_file "$return_file" "error-return file"
[ "$(read_text "$return_file" | head -n 1)" = \
  "Bad Runtime is required but has not been installed on this system." ] ||
  fail "error-return reason: $(read_text "$return_file" | head -n 1)"
assert_line "$folder/Install Log-DemoApp.txt" \
  "A required component, Bad Runtime, does not exist on the machine. Therefore program installation cannot proceed and will now end."
wine reg delete 'HKLM\SOFTWARE\KVXPrereqTest' /f /reg:64 >/dev/null 2>&1 || true
