#!/usr/bin/env bash
# "Setup.exe /DIAG" (in any letter case) writes the diagnostic log beside the
# definition, opens it in Notepad and ends with 0.
. "$(dirname "$0")/lib.sh"

export WINEDLLOVERRIDES="winemenubuilder.exe=d"  # Notepad allowed here
trap 'wine taskkill /f /im notepad.exe >/dev/null 2>&1 || true' EXIT

folder="$(new_distribution dist ansi)"
log="$folder/Install Log-DemoApp.txt"

run_setup "$folder" "/diag"
assert_exit 0 "of a diagnostic run"
assert_file "$log" "diagnostic log"
for line in "INSTALLATION LOG FILE FOR Demo App 1.0" "(Created by KVX Setup v9.0)" \
            "***DIAGNOSTIC MODE***" "END DIAGNOSTIC MODE LOG FILE"; do
  assert_line "$log" "$line"
done
[ "$(read_text "$log" | head -n 2 | tail -n 1)" = "(Created by KVX Setup v9.0)" ] ||
  fail "the log does not open with its two header lines"
notepad="$(wait_window "Install Log-DemoApp.txt - Notepad" 20)"
note "Notepad shows the log (window $notepad)"
wine taskkill /f /im notepad.exe >/dev/null 2>&1 || true
