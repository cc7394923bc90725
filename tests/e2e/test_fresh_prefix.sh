#!/usr/bin/env bash
# Setup.exe needs nothing beside it but its definition: it imports only
# Windows' own DLLs and a very silent run of the demo definition succeeds.
. "$(dirname "$0")/lib.sh"

windows_dlls="^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comctl32|comdlg32|msvcrt|version|uxtheme|shlwapi|ws2_32|rpcrt4|imm32|winmm|ntdll)\.dll$"
imports="$(i686-w64-mingw32-objdump -p "$KVX_SETUP_EXE" | awk '/DLL Name/ {print tolower($3)}')"
foreign="$(printf '%s\n' "$imports" | grep -Evi "$windows_dlls" || true)"
[ -z "$foreign" ] || fail "Setup.exe needs DLLs Windows does not have: $foreign"

folder="$(new_distribution fresh utf16le)"
[ "$(ls -A "$folder" | sort | tr '\n' ' ')" = "DemoApp.txt KVXset.dat Setup.exe bp-kvxsetflag.dat " ] || fail "the folder is not fresh"
start_setup "$folder" "/VERYSILENT"
wait_setup_answering 120
assert_exit 0 "of a very silent run of the demo definition"
[ -z "$SETUP_WINDOWS" ] || fail "a very silent run showed $SETUP_WINDOWS"
