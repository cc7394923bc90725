#!/usr/bin/env bash
# Builds the example distribution, runs it under Wine and tells what happened.
#   demo.sh ROOT SETUP_EXE E2E_DIR
# The Windows build that holds SETUP_EXE also holds the example programs.
set -euo pipefail

ROOT="$1"
KVX_WIN_BUILD_DIR="$(dirname "$2")"
export KVX_SETUP_EXE="$2" KVX_E2E_DIR="$3" TEST_NAME=demo KVX_WIN_BUILD_DIR

"$ROOT/tests/e2e/wine_env.sh" start >/dev/null
trap '"$ROOT/tests/e2e/wine_env.sh" stop >/dev/null' EXIT
# shellcheck source=../tests/e2e/lib.sh
. "$ROOT/tests/e2e/lib.sh"
# shellcheck source=../tests/e2e/install_lib.sh
. "$ROOT/tests/e2e/install_lib.sh"
# shellcheck source=../tests/e2e/definition_lib.sh
. "$ROOT/tests/e2e/definition_lib.sh"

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

# show_key KEY: the key and its values in both registry views.
show_key() {
  local view
  for view in 32 64; do
    echo "--- $1 (${view}-bit view)"
    reg_query "$1" "$view" | sed '/^$/d; /^reg: /d; s/^/    /' || echo "    (no such key)"
  done
}

show_links() {
  local link
  for link in "$PUBLIC_DESKTOP/KVX Example.lnk" "$COMMON_PROGRAMS/KVX Example"/*; do
    [ -f "$link" ] || continue
    echo "--- $(drive_c_path "$link")"
    case "$link" in
      *.lnk) link_info "$link" | sed 's/^/    /' ;;
      *) read_text "$link" | sed 's/^/    /' ;;
    esac
  done
}

show_installation() {
  echo "Installed into $(drive_c_path "$EXAMPLE_FOLDER"):"
  (cd "$EXAMPLE_FOLDER" 2>/dev/null && find . -type f | sed 's|^\./|    |' | sort) ||
    echo "    (nothing)"
  [ -f "$EXAMPLE_DLL" ] && echo "Shared DLL: $(drive_c_path "$EXAMPLE_DLL")"
  say "Registry values written by the definition and by the DLL's self-registration"
  show_key 'HKLM\SOFTWARE\KVX Example'
  show_key 'HKLM\SOFTWARE\KVX Example\Settings'
  show_key 'HKLM\SOFTWARE\KVX Example\Native'
  echo "--- SharedDLLs count of the DLL (32-bit view)"
  echo "    $(reg_data "$SHARED_DLLS_KEY" 32 "$EXAMPLE_DLL_WIN")"
  say "Shortcuts (the .lnk files as the shell reads them)"
  show_links
  say "Add/Remove Programs entry"
  show_key "$UNINSTALL_KEY\\KVX Example 1.0"
  say "Uninstall data file"
  if [ -f "$EXAMPLE_FOLDER/KVXun.dat" ]; then show_file "$EXAMPLE_FOLDER/KVXun.dat"; else echo "No KVXun.dat."; fi
}

say "The example distribution (examples/make_distribution.sh)"
remove_example_traces
ensure_shared_dlls_key
dist="$(example_distribution dist)"
echo "Folder $(drive_c_path "$dist") holds: $(ls "$dist" | tr '\n' ' ')"
log="$dist/Install Log-KVXExample.txt"

say "Diagnostic run: Setup.exe /DIAG"
echo "Detects Windows, reads the definition and writes the diagnostic log; installs nothing."
# The log would open in Notepad, which the demo keeps disabled: its box is answered.
start_setup "$dist" "/DIAG"
wait_setup_answering 60
report_exit
if [ -f "$log" ]; then show_file "$log"; else echo "No diagnostic log was written."; fi
rm -f "$log"

say "The vendor's single-file installer: kvxpack build --single-file"
payload="$WORK/payload"
mkdir -p "$payload"
cp -r "$ROOT/examples/payload/." "$payload/"
cp "$KVX_WIN_BUILD_DIR/examples/hello.exe" "$KVX_WIN_BUILD_DIR/examples/kvxexample.dll" "$payload/"
single="$WORK/single"
echo "kvxpack lint examples/demo/KVXset.dat --payload payload"
"$KVX_PACK" lint "$ROOT/examples/demo/KVXset.dat" --payload "$payload" && echo "(no problems)"
echo "kvxpack build examples/demo/KVXset.dat --payload payload --out single --single-file"
"$KVX_PACK" build "$ROOT/examples/demo/KVXset.dat" --payload "$payload" --out "$single" \
  --engine "$KVX_SETUP_EXE" --single-file
echo "$(drive_c_path "$single/Setup.exe"): $(stat -c %s "$single/Setup.exe") bytes, the whole distribution in one file"

say "Very silent install of the single file: Setup.exe /VERYSILENT"
echo "No window at all; the result is the exit code and the install log."
echo "The file extracts itself into a new folder under the temp folder, runs the engine there"
echo "and removes the folder; the engine then keeps its log in the temp folder."
start_setup "$single" "/VERYSILENT"
wait_setup_answering 120
report_exit
[ -z "$SETUP_WINDOWS" ] || echo "Windows shown (and answered with Return): $SETUP_WINDOWS"
say "Install log"
for file in "$(temp_folder)/Install Log-KVXExample.txt" "$EXAMPLE_FOLDER/KVXLastInstallLog.txt"; do
  if [ -f "$file" ]; then show_file "$file"; break; fi
done
show_installation

say "A failing very silent run: an upgrade-only package with nothing to upgrade"
failing="$(new_distribution failing)"
demo_definition "Demo App" "TYPE:UPGRADEONLY"
write_definition "$failing/KVXset.dat" utf16le "${DEFINITION[@]}"
: >"$failing/bp-kvxsetflag.dat"
printf 'Demo App\r\n' >"$failing/DemoApp.txt"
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
