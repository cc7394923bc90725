#!/usr/bin/env bash
# Placeholders in the definition resolve to the computer's own folders and
# registry values: a diagnostic run reports the install folder built from a
# special folder (the user's application data) and a registry value whose
# environment reference is expanded on the same line.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/definition_lib.sh"

key='HKCU\Software\KvxE2E'
trap 'wine reg delete "$key" /f >/dev/null 2>&1 || true' EXIT
wine reg add "$key" /v SubFolder /d 'Sub-%USERNAME%' /f >/dev/null 2>&1 || fail "cannot write $key"
app_data="$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r\n')"
user="$(wine cmd /c echo %USERNAME% 2>/dev/null | tr -d '\r\n')"
[ -d "$(unix_path "$app_data")" ] || fail "the prefix has no application data folder ($app_data)"

demo_definition "Demo App" "INITIALBASEPATH:<&H1A>" \
  "INITIALFOLDER:<REGVAL:HKEY_CURRENT_USER\\Software\\KvxE2E\\SubFolder>"
folder="$(definition_distribution placeholders utf16le container "${DEFINITION[@]}")"
log="$folder/Install Log-DemoApp.txt"
# Notepad is disabled: the shell's "Module not found." box is answered.
run_observed "$folder" "/DIAG"
assert_exit 0 "of a diagnostic run with placeholders"
assert_file "$log" "diagnostic log"
assert_line "$log" "Installation Destination: $app_data\\Sub-$user"
