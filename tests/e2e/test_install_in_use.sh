#!/usr/bin/env bash
# A program of the installation is running while a very silent install with
# /NORESTART and close mode 0 (report only) replaces it. Windows will not delete the image of a running
# program, so the new file waits in the in-use folder under ProgramData and a
# restart-time move (PendingFileRenameOperations) is registered; the run ends
# with exit code 3010 and the running program's file stays as it was.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"

hold="${KVX_WIN_BUILD_DIR:-$KVX_E2E_LIB_DIR/../../build/win}/examples/hold_file.exe"
[ -f "$hold" ] || fail "hold_file.exe not built: $hold"
session_key='HKLM\System\CurrentControlSet\Control\Session Manager'
in_use_root="$WINEPREFIX/drive_c/ProgramData/KVX Setup Installer Platform"

name=InUseDemo
folder="$WORK/$name"  # named after the program and without uninstall data: overwritable
mkdir -p "$folder"
cp "$hold" "$folder/app.exe"
dist="$WORK/dist"
# Close mode 0: the running program is only reported, never ended, so its
# file is still in use when the copy comes.
one_file_distribution "$dist" app.exe "new app" "<PROGRAMINFO>" "NAME:$name" "VERSION:1.0" \
  "</PROGRAMINFO>" "<MISCELLANEOUS>" "PROCESSCLOSEMODE:0" "</MISCELLANEOUS>" "<INSTALL>" \
  "app.exe<TO><PROGRAMFOLDER>" "</INSTALL>"

# Earlier runs in this prefix may have left their restart operations and folders.
rm -rf "$in_use_root"
wine reg delete "$session_key" /v PendingFileRenameOperations /f >/dev/null 2>&1 || true

# The installed program, running from the program folder until it is ended.
start_holding "$folder/app.exe"

run_setup "$dist" "/VERYSILENT /NORESTART /D=\"$(drive_c_path "$folder")\""
log="$dist/Install Log-$name.txt"
assert_exit 3010 "for an install that replaces a running program (log: $(read_text "$log" | tail -n 25))"

parked="$in_use_root/InUseProcessing/1/kvxprocren1.dat"
assert_file "$parked" "the new version parked for the restart"
assert_line "$parked" "new app"
cmp -s "$hold" "$folder/app.exe" || fail "the running program's file changed before the restart"
parked_win='C:\ProgramData\KVX Setup Installer Platform\InUseProcessing\1\kvxprocren1.dat'
target_win="$(drive_c_path "$folder/app.exe")"
log_text="$(read_text "$log")"
for line in " - Interferring Process: $target_win" \
            " - WARNING: Due to developer choice, any conflicting processes as listed above will NOT be closed. This may greatly increase the chance of a reboot being required and/or errors occuring during install." \
            " - File is IN USE!  Will set to overwrite on reboot." \
            " - Created folder: C:\\ProgramData\\KVX Setup Installer Platform\\InUseProcessing\\1" \
            " - Writing file for reboot replace as: $parked_win" \
            " - Now setting up reboot replace operation"; do
  [[ "$log_text" == *"$line"* ]] || fail "the log lacks [$line]; it reads: $(tail -n 40 <<<"$log_text")"
done
# The operations name the parked file by its short path, as Windows gives it.
[[ "$log_text" == *" - Reboot move op: C:\\"*"<TO>$target_win"* ]] ||
  fail "no restart-time move in the log: $(tail -n 40 <<<"$log_text")"
# This run made the in-use folder and both parents, so all three go at restart.
deletes="$(grep -c -- " - Reboot delete op: " <<<"$log_text" || true)"
assert_eq 3 "$deletes" "restart-time deletes of the in-use folders"

# Wine keeps the operations where Windows does: source, then "!" + target for
# a replacing move, or an empty target for a delete, in registration order.
pending="$(wine reg query "$session_key" /v PendingFileRenameOperations 2>/dev/null | tr -d '\r')"
note "PendingFileRenameOperations: $pending"
short_source="$(sed -n 's/^.* - Reboot move op: \(.*\)<TO>.*$/\1/p' <<<"$log_text" | head -n 1)"
short_folder="$(sed -n 's/^.* - Reboot delete op: \(.*\)$/\1/p' <<<"$log_text" | head -n 1)"
for named in "$short_source" "$target_win" "$short_folder"; do
  [[ "$pending" == *"$named"* ]] || fail "PendingFileRenameOperations does not name [$named]: [$pending]"
done

stop_holding
rm -rf "$in_use_root"
wine reg delete "$session_key" /v PendingFileRenameOperations /f >/dev/null 2>&1 || true
note "a running program's file is replaced at the next restart"
