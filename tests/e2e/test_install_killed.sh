#!/usr/bin/env bash
# An install killed part-way (kill -9, as by a crash or a power loss) leaves
# its journal; the next very silent start of the same Setup.exe rolls the
# interrupted install back before anything else, logs it, and then installs
# completely. Five kill points: the start of the file phase, early and late in the
# file phase, after the file phase, and while the programs to run at the end
# run (registry, Add/Remove entry and uninstall data file all written). After
# each recovery the system is exactly what one uninterrupted install makes
# (files with sizes, both registry views), and the uninstall brings it back to
# the snapshot taken before the first start. While a journal is pending the
# uninstaller refuses and changes nothing.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=snapshot_lib.sh
. "$(dirname "$0")/snapshot_lib.sh"

NAME='KVX Killed'
FOLDER="$DRIVE_C/Program Files (x86)/$NAME"
BULK="$FOLDER/bulk"
EXISTING_KEY='HKCU\Software\KVX Killed Existing'
JOURNAL="$DRIVE_C/Program Files (x86)/KVX Setup/Journals/KVXjournal-KVXKilled.dat"
FILES=1200

dist="$WORK/dist"
mkdir -p "$dist/bulk"
cp "$KVX_SETUP_EXE" "$dist/Setup.exe"
: >"$dist/bp-kvxsetflag.dat"
printf 'killed app\r\n' >"$dist/app.txt"
# Many small files: the file phase runs for several seconds.
(cd "$dist/bulk" && for n in $(seq 1 "$FILES"); do printf 'file %s\r\n' "$n" >"f$n.txt"; done)
write_definition "$dist/KVXset.dat" utf8 \
  "<PROGRAMINFO>" "NAME:$NAME" "VERSION:1.0" "INITIALFOLDER:$NAME" "</PROGRAMINFO>" \
  "<INSTALL>" "app.txt<TO><PROGRAMFOLDER>" "bulk\\*.*<TO><PROGRAMFOLDER>\\bulk" "</INSTALL>" \
  "<REGISTRY>" \
  "CREATEKEY:HKEY_LOCAL_MACHINE\\SOFTWARE\\KVX Killed\\Settings" \
  "CREATEKEY:[64BIT]HKEY_LOCAL_MACHINE\\SOFTWARE\\KVX Killed Native" \
  "SETKEYVALUE:HKEY_LOCAL_MACHINE\\SOFTWARE\\KVX Killed\\Settings<VALUE>InstallPath<TO><PROGRAMFOLDER>" \
  "SETKEYVALUE:[64BIT]HKEY_LOCAL_MACHINE\\SOFTWARE\\KVX Killed Native<VALUE>Edition<TO>64-bit view" \
  "SETKEYVALUE:HKEY_CURRENT_USER\\Software\\KVX Killed Existing<VALUE>Theme<TO>dark" \
  "</REGISTRY>" \
  "<RUNPROGRAMS>" "C:\\windows\\system32\\ping.exe -n 4 localhost" "</RUNPROGRAMS>"

prepare_system() {
  rm -rf "$FOLDER" "$DRIVE_C/Program Files (x86)/KVX Setup"
  local view
  for view in 32 64; do
    wine reg delete 'HKLM\SOFTWARE\KVX Killed' /f "/reg:$view" >/dev/null 2>&1 || true
    wine reg delete 'HKLM\SOFTWARE\KVX Killed Native' /f "/reg:$view" >/dev/null 2>&1 || true
    wine reg delete "$UNINSTALL_KEY\\$NAME 1.0" /f "/reg:$view" >/dev/null 2>&1 || true
  done
  wine reg delete "$EXISTING_KEY" /f >/dev/null 2>&1 || true
  wine reg add "$EXISTING_KEY" /v Theme /d light /f >/dev/null 2>&1 || fail "cannot prepare $EXISTING_KEY"
}

install_log() { read_text "$dist/Install Log-KVXKilled.txt" 2>/dev/null || true; }
log_shows() { grep -q -- "$1" <(install_log); }
bulk_files_at_least() { [ "$(find "$BULK" -type f 2>/dev/null | wc -l)" -ge "$1" ]; }

# The snapshot without the copy of the install log, whose length depends on
# what the run had to tell.
snapshot() {
  take_snapshot "$@"
  sed -i '/KVXLastInstallLog\.txt/d' "$WORK/$1.files"
}

# The rounds compare the keys this install writes, which the reference install
# shows to be all it changes; a stray change elsewhere would outlast its round
# and show in the full snapshot taken at the end.
ROUND_KEYS=('HKLM\SOFTWARE\KVX Killed' 'HKLM\SOFTWARE\KVX Killed Native' "$UNINSTALL_KEY\\$NAME 1.0"
  "$EXISTING_KEY")
round_snapshot() { snapshot "$1" "${ROUND_KEYS[@]}"; }

# kill_setup_when WHAT COMMAND...: kills the running Setup.exe as soon as
# COMMAND succeeds.
kill_setup_when() {
  local what="$1" waited=0
  shift
  until "$@"; do
    kill -0 "$KVX_RUN_PID" 2>/dev/null || fail "Setup.exe ended before $what"
    [ "$waited" -lt 1200 ] || fail "Setup.exe never reached $what"
    sleep 0.05
    waited=$((waited + 1))
  done
  pkill -9 -f 'test_install_killed.dist.Setup.exe' || fail "no Setup.exe to kill"
  wait "$KVX_RUN_PID" 2>/dev/null || true
  pkill -9 -f 'ping.exe -n 4' || true
  note "killed Setup.exe at $what ($(find "$BULK" -type f 2>/dev/null | wc -l) bulk files)"
}

uninstall() { uninstall_entry "$UNINSTALL_KEY\\$NAME 1.0" 32 'KVXUnCleanup|Uninstall-KVXKilled'; }

prepare_system
snapshot before
round_snapshot before-keys

# The reference: one install that nobody interrupts, and its removal.
rm -f "$dist/Install Log-KVXKilled.txt"
start=$SECONDS
RUN_LIMIT=120 run_setup "$dist" /VERYSILENT
assert_exit 0 "for the uninterrupted install"
note "an uninterrupted install of $FILES files takes $((SECONDS - start)) s"
assert_no_file "$JOURNAL" "the journal of a completed install"
snapshot installed
stray="$(snapshot_changes before installed | grep '^[-+] [0-9]* \[' | grep -v 'KVX Killed' || true)"
[ -z "$stray" ] || fail "the install changes keys the rounds do not compare:"$'\n'"$stray"
round_snapshot installed-keys
uninstall
assert_eq 0 "$UNINSTALL_EXIT" "exit code of the reference uninstall"
snapshot removed
assert_snapshot_changes before removed ""

recovered_kills=0
for point in 'the start of the file phase' 'early in the file phase' 'late in the file phase' \
  'after the file phase' 'while the programs run'; do
  rm -f "$dist/Install Log-KVXKilled.txt"
  start_setup "$dist" /VERYSILENT
  case "$point" in
    'the start of the file phase') kill_setup_when "$point" log_shows 'Start looping through files to install' ;;
    'early in the file phase') kill_setup_when "$point" bulk_files_at_least 100 ;;
    'late in the file phase') kill_setup_when "$point" bulk_files_at_least $((FILES - 300)) ;;
    'after the file phase') kill_setup_when "$point" log_shows 'END Copying Files' ;;
    'while the programs run') kill_setup_when "$point" log_shows 'BEGIN Processing Run Program items' ;;
  esac
  assert_file "$JOURNAL" "the journal after the kill $point"
  if [ "$point" = 'while the programs run' ]; then
    round_snapshot killed
    uninstall
    assert_eq 2 "$UNINSTALL_EXIT" "exit code of the uninstaller while the journal is pending"
    round_snapshot refused
    assert_snapshot_changes killed refused ""
  fi

  rm -f "$dist/Install Log-KVXKilled.txt"
  RUN_LIMIT=120 run_setup "$dist" /VERYSILENT
  assert_exit 0 "for the start after the kill $point (log: $(install_log | tail -n 15))"
  recovery="$(install_log | grep -- ' - Interrupted installation' || true)"
  grep -q 'Interrupted installation: rolled back, journal removed' <<<"$recovery" ||
    fail "the log does not tell the recovery after the kill $point"
  log_shows 'PROGRAM INSTALLATION COMPLETE' || fail "the install after the kill $point is not complete"
  assert_no_file "$JOURNAL" "the journal after the recovered install"
  note "recovery after the kill $point:"$'\n'"$recovery"
  round_snapshot again
  assert_snapshot_changes installed-keys again ""
  uninstall
  assert_eq 0 "$UNINSTALL_EXIT" "exit code of the uninstall after the kill $point"
  round_snapshot removed
  assert_snapshot_changes before-keys removed ""
  recovered_kills=$((recovered_kills + 1))
done
assert_eq 5 "$recovered_kills" "kills recovered"
snapshot end
assert_snapshot_changes before end ""
prepare_system
wine reg delete "$EXISTING_KEY" /f >/dev/null 2>&1 || true
note "every killed install was rolled back by the next start, which then installed completely"
