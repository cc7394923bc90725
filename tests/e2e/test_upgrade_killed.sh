#!/usr/bin/env bash
# An upgrade killed part-way (as by a crash or a power loss) leaves the user's
# parked files in the temp folder; the next start of the same package puts
# them back before it does anything else, and the install then completes.
#  - killed while waiting for the old uninstaller: version 1.0 is still
#    installed, the parked file returns, and the rerun upgrades as usual;
#  - killed during the file phase, after the old version was removed: the
#    parked file returns to its old place and the rerun installs 2.0 afresh.
# The user's files keep their exact content throughout.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=upgrade_lib.sh
. "$(dirname "$0")/upgrade_lib.sh"
# shellcheck source=upgrade_versions.sh
. "$(dirname "$0")/upgrade_versions.sh"

parked="$(temp_folder)/KVXUpgradeTemp"

# kill_setup_when WHAT COMMAND...: kills the running Setup.exe as soon as
# COMMAND succeeds.
kill_setup_when() {
  local what="$1" waited=0
  shift
  until "$@"; do
    kill -0 "$KVX_RUN_PID" 2>/dev/null || fail "Setup.exe ended before $what"
    [ "$waited" -lt 600 ] || fail "Setup.exe never reached $what"
    sleep 0.1
    waited=$((waited + 1))
  done
  pkill -9 -f 'test_upgrade_killed.v2.Setup.exe' || fail "no Setup.exe to kill"
  wait "$KVX_RUN_PID" 2>/dev/null || true
  note "killed Setup.exe at $what"
}
log_shows() { grep -q "$1" <(read_text "$v2/Install Log-KVXUpgrade.txt" 2>/dev/null); }
stuck_uninstaller_runs() { pgrep -f HOLDMUTEX >/dev/null; }

# rerun_recovers DIST: the next start restores the parked file and completes.
rerun_recovers() {
  rm -f "$1/Install Log-KVXUpgrade.txt"
  run_setup "$1" /VERYSILENT
  assert_exit 0 "for the rerun after the kill (log: $(upgrade_log "$1" | tail -n 15))"
  assert_no_file "$parked" "the parked data outlived the recovery"
  local recovery
  recovery="$(upgrade_log "$1" | grep 'Interrupted upgrade: ' || true)"
  grep -q 'the data was put back to its original locations' <<<"$recovery" ||
    fail "the log does not tell the recovery"
  note "recovery log lines:"$'\n'"$recovery"
}

remove_upgrade_traces
v1="$(version_1 v1)"
# Enough files that the file phase runs for a while.
mkdir -p "$WORK/payload/bulk"
for n in $(seq 1 400); do head -c 65536 /dev/urandom >"$WORK/payload/bulk/file$n.bin"; done
make_version_2() {
  INSTALL_LINES=("bulk\\*.*<TO><PROGRAMFOLDER>\\bulk")
  local dist
  dist="$(version_2 v2)"
  cp -r "$WORK/payload/bulk" "$dist/"
  printf '%s' "$dist"
}
v2="$(make_version_2)"

# 1. Killed while the old uninstaller holds its mutex.
run_setup "$v1" /VERYSILENT
assert_exit 0 "for version 1.0"
create_user_files
stand_in_uninstaller
start_setup "$v2" /VERYSILENT
kill_setup_when "the wait for the old uninstaller" stuck_uninstaller_runs
end_stuck_uninstaller
assert_file "$parked/upgfilelist.dat" "the parked files' list after the kill"
assert_no_file "$UPGRADE_FOLDER/settings/user.ini" "the parked user file before the recovery"
put_back_uninstaller
rerun_recovers "$v2"
assert_eq "$UPGRADE_NAME 2.0" "$(upgrade_entries)" "Add/Remove entries after the recovered upgrade"
check_user_file "$UPGRADE_FOLDER/user.cfg" "$USER_CFG"
check_user_file "$UPGRADE_FOLDER/config/user.ini" "$USER_INI"
uninstall_entry "$UPGRADE_NAME 2.0"

# 2. Killed during the file phase, after the old version was removed.
run_setup "$v1" /VERYSILENT
assert_exit 0 "for version 1.0 again"
create_user_files
rm -f "$v2/Install Log-KVXUpgrade.txt"
start_setup "$v2" /VERYSILENT
kill_setup_when "the file phase" log_shows 'BEGIN Copying Files'
assert_file "$parked/upgfilelist.dat" "the parked files' list after the kill"
rerun_recovers "$v2"
check_user_file "$UPGRADE_FOLDER/user.cfg" "$USER_CFG"
check_user_file "$UPGRADE_FOLDER/settings/user.ini" "$USER_INI"
assert_eq "$UPGRADE_NAME 2.0" "$(upgrade_entries)" "Add/Remove entries after the rerun"
assert_line "$UPGRADE_FOLDER/app.txt" "$UPGRADE_NAME 2.0 app.txt"
remove_upgrade_traces
note "killed upgrades are recovered by the next start with the user's files intact"
