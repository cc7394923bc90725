#!/usr/bin/env bash
# "kvxpack build --single-file": one self-extracting Setup.exe. Run very
# silently it extracts into a new folder under the temp folder, runs the
# engine there, passes the engine's exit code through (also a failing one,
# unchanged) and leaves no extracted folder behind. A damaged file ends with
# the stub's own code 50 and says why in the error-return file.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=definition_lib.sh
. "$(dirname "$0")/definition_lib.sh"

payload="$WORK/payload"
mkdir -p "$payload"
cp -r "$KVX_EXAMPLES_DIR/payload/." "$payload/"
cp "$KVX_WIN_BUILD_DIR/examples/hello.exe" "$KVX_WIN_BUILD_DIR/examples/kvxexample.dll" "$payload/"
temp="$(temp_folder)"

# pack NAME DEFINITION: a single-file build into $WORK/NAME.
pack() {
  "$KVX_PACK" build "$2" --payload "$payload" --out "$WORK/$1" --engine "$KVX_SETUP_EXE" --single-file \
    2>"$WORK/$1.err" || fail "kvxpack build --single-file failed: $(cat "$WORK/$1.err")"
  assert_eq "Setup.exe" "$(ls "$WORK/$1")" "the single-file distribution's only file"
}

no_extracted_folder_left() {
  local left
  left="$(find "$temp" -maxdepth 1 -name 'KVXSFX*' 2>/dev/null)"
  [ -z "$left" ] || fail "an extracted folder stayed behind: $left"
}

pack single "$KVX_EXAMPLES_DIR/demo/KVXset.dat"
note "single file: $(stat -c %s "$WORK/single/Setup.exe") bytes"
remove_example_traces
ensure_shared_dlls_key
run_setup "$WORK/single" /VERYSILENT
# The engine knows it was extracted to the temp folder and keeps its log there.
log="$temp/Install Log-KVXExample.txt"
[ ! -f "$log" ] || cp "$log" "$ARTIFACTS/$TEST_NAME-install-log.txt"
assert_exit 0 "install from the single file"
grep -qF "Running via EXE distribution" <<<"$(read_text "$log")" || fail "the log does not say the run was extracted"
check_example_files "$payload"
check_example_registry
check_example_add_remove_entry
no_extracted_folder_left
note "the single file installed the example and removed its folder"

# An upgrade-only package with nothing to upgrade ends with 20 from the engine.
write_definition "$WORK/upgrade-only.dat" utf8 "<PROGRAMINFO>" "NAME:KVX Nothing To Upgrade" \
  "VERSION:2.0" "TYPE:UpgradeOnly" "</PROGRAMINFO>" "<INSTALL>" "readme.txt<TO><PROGRAMFOLDER>" "</INSTALL>"
pack failing "$WORK/upgrade-only.dat"
run_setup "$WORK/failing" /VERYSILENT
assert_exit 20 "the engine's own exit code through the single file"
no_extracted_folder_left

# A file cut short: the stub refuses it before anything runs.
mkdir -p "$WORK/damaged"
head -c "$(($(stat -c %s "$WORK/single/Setup.exe") - 100))" "$WORK/single/Setup.exe" >"$WORK/damaged/Setup.exe"
rm -f "$temp/kvxreturnerror.dat"
run_setup "$WORK/damaged" /VERYSILENT
assert_exit 50 "a damaged single file"
assert_eq "The installer file is damaged." "$(read_text "$temp/kvxreturnerror.dat" | sed -n 1p)" \
  "the error-return file's reason"
no_extracted_folder_left
note "a damaged single file ended with 50 and left nothing behind"

# Run by a user, the stub says so in a message box.
start_setup "$WORK/damaged"
box="$(wait_window Setup 30)"
shot="$(screenshot damaged-message.png)"
note "the stub's message: $shot"
press_key "$box" Return
wait_setup 30
assert_exit 50 "a damaged single file, run by a user"
