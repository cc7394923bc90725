#!/usr/bin/env bash
# A patch applied to version 1.0 very silently: it changes the program's file
# in the found folder, records itself, gets its own Add/Remove entry and an
# "Uninstall Update" shortcut in the program's own Programs-menu folder
# ("Installed Updates" below it). A
# second run ends with 24. Removed through that shortcut, it gives the old
# file back; version 1.0 then uninstalls and leaves nothing behind.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=upgrade_lib.sh
. "$(dirname "$0")/upgrade_lib.sh"
# shellcheck source=upgrade_versions.sh
. "$(dirname "$0")/upgrade_versions.sh"

patch_name='KVX Upgrade Fix 1.1'
group="$COMMON_PROGRAMS/$UPGRADE_NAME"

# The patch names itself in VERSION: (the program name becomes that text).
patch_package() {
  local folder="$WORK/patch"
  rm -rf "$folder"
  mkdir -p "$folder"
  cp "$KVX_SETUP_EXE" "$folder/Setup.exe"
  printf '%s patched app.txt\r\n' "$patch_name" >"$folder/app.txt"
  write_definition "$folder/KVXset.dat" utf8 "<PROGRAMINFO>" "NAME:$UPGRADE_NAME" \
    "VERSION:$patch_name" "TYPE:PATCH" "PATCHTHIS:$UPGRADE_NAME 1.0" "</PROGRAMINFO>" \
    "<INSTALL>" "app.txt<TO><PROGRAMFOLDER>" "</INSTALL>"
  : >"$folder/bp-kvxsetflag.dat"
  printf '%s' "$folder"
}

remove_upgrade_traces
wine reg delete "$UNINSTALL_KEY\\$patch_name" /f /reg:32 >/dev/null 2>&1 || true
patch="$(patch_package)"

run_setup "$patch" /VERYSILENT
assert_exit 25 "for a patch with nothing to patch"

run_setup "$(version_1 v1)" /VERYSILENT
assert_exit 0 "for version 1.0"

run_setup "$patch" /VERYSILENT
assert_exit 0 "for the patch (log: $(read_text "$patch/Install Log-KVXUpgradeFix11.txt" 2>/dev/null | tail -n 15))"
assert_line "$UPGRADE_FOLDER/app.txt" "$patch_name patched app.txt"
assert_reg "$UNINSTALL_KEY\\$patch_name" 32 DisplayName "$UPGRADE_NAME 1.0 - Update: $patch_name"
grep -q "^$patch_name/\\*\\\\" <(read_text "$UPGRADE_FOLDER/kvxpatch.dat") ||
  fail "kvxpatch.dat does not record the patch"
link="$group/Installed Updates/Uninstall Update - $patch_name.lnk"
assert_file "$link" "the patch's uninstall shortcut in the program's own folder"
assert_no_file "$COMMON_PROGRAMS/$patch_name" "a Programs-menu folder named after the patch"

run_setup "$patch" /VERYSILENT
assert_exit 24 "for the patch a second time"

# Remove the patch as a user would: through its shortcut.
info="$(link_info "$link")"
target="$(sed -n 's/^Target=//p' <<<"$info")"
arguments="$(sed -n 's/^Arguments=//p' <<<"$info")"
printf '@echo off\r\n"%s" %s /AUTO\r\necho EXIT=%%ERRORLEVEL%%\r\n' "$target" "$arguments" >"$WORK/unpatch.bat"
wine cmd /c "$(drive_c_path "$WORK/unpatch.bat")" >"$WORK/unpatch.out" 2>&1 </dev/null
sleep 2
grep -q 'EXIT=0' "$WORK/unpatch.out" || fail "removing the patch: $(tr -d '\r' <"$WORK/unpatch.out")"
assert_line "$UPGRADE_FOLDER/app.txt" "$UPGRADE_NAME 1.0 app.txt"
assert_no_reg_key "$UNINSTALL_KEY\\$patch_name" 32
assert_no_file "$link" "the patch's shortcut after its removal"
assert_no_file "$UPGRADE_FOLDER/kvxpatch.dat" "the patch record after the patch's removal"
assert_eq "$UPGRADE_NAME 1.0" "$(upgrade_entries)" "Add/Remove entries after removing the patch"

uninstall_entry "$UPGRADE_NAME 1.0"
assert_no_file "$UPGRADE_FOLDER" "the program folder after uninstalling 1.0"
assert_no_file "$group" "the Programs menu folder after uninstalling 1.0"
assert_eq "" "$(upgrade_entries)" "Add/Remove entries at the end"
note "a patch applied, refused a second time, removed through its shortcut; then nothing left"
