#!/usr/bin/env bash
# Wine runs everything as an administrator: the diagnostic log names the
# account the engine runs under, the console user, no impersonation
# and the normal administrator install mode.
. "$(dirname "$0")/lib.sh"

# The diagnostic run opens its log in Notepad; a disabled Notepad would leave
# an error box behind.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
trap 'wine taskkill /f /im notepad.exe >/dev/null 2>&1 || true' EXIT

folder="$(new_distribution dist ansi)"
log="$folder/Install Log-DemoApp.txt"

run_setup "$folder" "/DIAG"
assert_exit 0 "of a diagnostic run"
assert_file "$log" "diagnostic log"

account="$(read_text "$log" | grep -m1 '^Running under account: ' || true)"
[[ "$account" =~ ^Running\ under\ account:\ .+\\.+\ \(Admin\)$ ]] ||
  fail "no administrator account line (DOMAIN\\name): [$account]"
started="$(read_text "$log" | grep -m1 '^Install started by: ' || true)"
[[ "$started" =~ ^Install\ started\ by:\ .+\ \((Admin|Non-Admin|Admin\ status\ unknown,\ N-U-G-I\ ret:\ ([0-9]+)\ )\)$ ]] ||
  fail "no console user line: [$started]"
# 127 would mean the account query itself could not be found and loaded.
[ "${BASH_REMATCH[2]:-0}" != 127 ] || fail "the account query did not run: [$started]"
assert_line "$log" "Impersonation Mode: Disabled"
assert_line "$log" "Installation Mode: Admin/Normal install"
note "$account / $started"
