#!/usr/bin/env bash
# A very silent install shows no window: it loads neither the common controls
# nor the theme's controls, and it reads the account facts from the token and
# the console session, without WMI (whose provider drags in Direct3D and the
# printing stack) or the security packages. Under Wine each of these costs a
# one-file install tens of milliseconds and megabytes. The log still names
# both accounts, and a passive install, which shows a window, still loads the
# common controls.
. "$(dirname "$0")/lib.sh"

# The DLLs the last run's Setup.exe loaded, by file name in lower case.
loaded_dlls() {
  grep -o 'Loaded L"[^"]*"' "$KVX_RUN_OUTPUT" | sed 's/^Loaded L"//; s/"$//; s/.*\\\\//' |
    tr 'A-Z' 'a-z' | sort -u
}

folder="$(new_distribution very-silent ansi "Footprint Silent")"
WINEDEBUG=+loaddll run_setup "$folder" /VERYSILENT
assert_exit 0 "of the very silent install"
dlls="$(loaded_dlls)"
grep -qx 'setup.exe' <<<"$dlls" || fail "the load trace does not show Setup.exe: $dlls"
for dll in comctl32.dll wbemprox.dll wined3d.dll secur32.dll; do
  if grep -qx "$dll" <<<"$dlls"; then fail "the very silent install loaded $dll"; fi
done
log="$folder/Install Log-FootprintSilent.txt"
account="$(read_text "$log" | sed -n 's/^Running under account: \(.*\) (Admin)$/\1/p')"
[[ "$account" =~ ^[^\\]+\\[^\\]+$ ]] || fail "no DOMAIN\\name account line in the log"
# Wine's console user is the account it runs everything under.
grep -qF "Install started by: $account (" <<<"$(read_text "$log")" ||
  fail "the console user is not $account: $(read_text "$log" | grep 'Install started by' || true)"

folder="$(new_distribution passive ansi "Footprint Passive")"
WINEDEBUG=+loaddll run_setup "$folder" /PASSIVE
assert_exit 0 "of the passive install"
grep -qx 'comctl32.dll' <<<"$(loaded_dlls)" || fail "the passive install did not load comctl32.dll"
note "a very silent install of $account loaded $(wc -l <<<"$dlls") modules, none of them optional"
