#!/usr/bin/env bash
# Runs the example distribution under Wine and tells what happened.
#   demo.sh ROOT SETUP_EXE E2E_DIR
set -euo pipefail

ROOT="$1"
export KVX_SETUP_EXE="$2" KVX_E2E_DIR="$3" TEST_NAME=demo

"$ROOT/tests/e2e/wine_env.sh" start >/dev/null
trap '"$ROOT/tests/e2e/wine_env.sh" stop >/dev/null' EXIT
# shellcheck source=../tests/e2e/lib.sh
. "$ROOT/tests/e2e/lib.sh"

say() { printf '\n== %s\n' "$*"; }

# The meaning of an exit code, from the table in README.md.
meaning() {
  local text
  text="$(awk -F'|' -v code="$1" '$2 ~ "^ *" code " *$" {gsub(/^ +| +$|`/, "", $3); print $3; exit}' \
    "$ROOT/README.md")"
  printf '%s' "${text:-no meaning listed}"
}

report_exit() { echo "Setup.exe ended with exit code $SETUP_EXIT: $(meaning "$SETUP_EXIT")."; }

show_file() {
  echo "--- $(drive_c_path "$1")"
  read_text "$1" | sed 's/^/    /'
}

distribution() {
  local folder
  folder="$(new_distribution "$1")"
  cp "$ROOT"/examples/demo/* "$folder/"
  printf '%s' "$folder"
}

say "The example distribution"
dist="$(distribution dist)"
echo "Folder $(drive_c_path "$dist") holds: $(ls "$dist" | tr '\n' ' ')"

say "Diagnostic run: Setup.exe /DIAG"
echo "Detects Windows, reads the definition and writes the diagnostic log; installs nothing."
# The log would open in Notepad, which the demo keeps disabled: its box is answered.
start_setup "$dist" "/DIAG"
wait_setup_answering 60
report_exit
log="$dist/Install Log-DemoApp.txt"
if [ -f "$log" ]; then show_file "$log"; else echo "No diagnostic log was written."; fi
rm -f "$log"

say "Very silent install: Setup.exe /VERYSILENT"
echo "No window at all; the result is the exit code and the install log."
start_setup "$dist" "/VERYSILENT"
wait_setup_answering 120
report_exit
[ -z "$SETUP_WINDOWS" ] || echo "Windows shown (and answered with Return): $SETUP_WINDOWS"
for log in "$dist/Install Log-DemoApp.txt" "$WINEPREFIX/drive_c/Program Files (x86)/Demo App 1.0/KVXLastInstallLog.txt"; do
  if [ -f "$log" ]; then show_file "$log"; fi
done
installed="$WINEPREFIX/drive_c/Program Files (x86)/Demo App 1.0"
if [ -d "$installed" ]; then
  echo "Installed into $(drive_c_path "$installed"): $(ls "$installed" | tr '\n' ' ')"
else
  echo "Nothing was installed into $(drive_c_path "$installed")."
fi

say "A failing very silent run: an upgrade-only package with nothing to upgrade"
failing="$(distribution failing)"
demo_definition "Demo App" "TYPE:UPGRADEONLY"
write_definition "$failing/KVXset.dat" utf16le "${DEFINITION[@]}"
return_file="$(temp_folder)/kvxreturnerror.dat"
rm -f "$return_file"
start_setup "$failing" "/VERYSILENT"
wait_setup_answering 60
report_exit
if [ -f "$return_file" ]; then
  echo "The error-return file for the program that started Setup (reason, language, -, detail):"
  show_file "$return_file"
else
  echo "No error-return file was written."
fi

say "Command-line help: Setup.exe /?"
start_setup "$dist" "/?"
if window="$(wait_window "Installer Command-Line Help" 20 2>/dev/null)"; then
  sleep 0.5
  echo "The help box is open; screenshot: $(screenshot help.png)"
  press_key "$window" Return
fi
wait_setup 20
report_exit
