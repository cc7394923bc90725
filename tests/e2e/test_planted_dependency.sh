#!/usr/bin/env bash
# A download folder is anyone's: a DLL named like a dependency of a library the
# install registers, dropped beside Setup.exe, must never be loaded. The
# registered library's own dependency is missing, so the search goes on past
# its folder; registration runs with the system folder as current folder and
# fails cleanly instead of loading the planted file (which would leave its
# ".loaded" mark).
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"

name='KVX Planted Dependency'
folder="$DRIVE_C/Program Files (x86)/$name"
dist="$WORK/dist"
rm -rf "$dist" "$folder"
one_file_distribution "$dist" kvxdependent.dll "" "<PROGRAMINFO>" "NAME:$name" "VERSION:1.0" \
  "INITIALFOLDER:$name" "</PROGRAMINFO>" "<INSTALL>" \
  "kvxdependent.dll<TO><PROGRAMFOLDER>\\kvxdependent.dll<REG32>" "</INSTALL>"
cp "$KVX_WIN_BUILD_DIR/examples/kvxdependent.dll" "$dist/"
cp "$KVX_WIN_BUILD_DIR/examples/kvxdep.dll" "$dist/"

run_setup "$dist" /VERYSILENT
log_text="$(read_text "$dist/Install Log-KVXPlantedDependency.txt")"
assert_exit 0 "for the install (log: $(tail -n 30 <<<"$log_text"))"
assert_file "$folder/kvxdependent.dll" "the installed library"
assert_no_file "$dist/kvxdep.dll.loaded" "the mark of the planted dependency"
[[ "$log_text" == *" - File registration failed (the file may not be self-registration capable in which case this is OK)"* ]] ||
  fail "registration did not fail without its dependency: $(tail -n 30 <<<"$log_text")"

# The same library registers once its dependency lies in its own folder.
cp "$KVX_WIN_BUILD_DIR/examples/kvxdep.dll" "$folder/"
printf '@echo off\r\n"C:\\windows\\syswow64\\regsvr32.exe" /s "%s"\r\necho EXIT=%%ERRORLEVEL%%\r\n' \
  "$(drive_c_path "$folder/kvxdependent.dll")" >"$WORK/register.bat"
registered="$(wine cmd /c "$(drive_c_path "$WORK/register.bat")" 2>/dev/null </dev/null | tr -d '\r' |
  sed -n 's/^EXIT=//p')"
assert_eq 0 "$registered" "regsvr32 with the dependency beside the library"
assert_file "$folder/kvxdep.dll.loaded" "the mark of the dependency beside the library"
assert_no_file "$dist/kvxdep.dll.loaded" "the mark of the planted dependency"
note "the planted dependency was not loaded; the library's own one was"
