#!/usr/bin/env bash
# The Add/Remove Programs command run as Windows runs it (no switches): the
# uninstaller asks first, shows its progress while removing, and reports the
# result; each window is photographed. Afterwards drive_c and the registry
# are as before the install.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=snapshot_lib.sh
. "$(dirname "$0")/snapshot_lib.sh"

CAPTION="Interactive Removal Uninstall"

# The uninstaller's windows all carry its caption; the id tells them apart.
wait_new_window() {
  local known="$1" limit="$2" waited=0 id
  while [ "$waited" -lt $((limit * 10)) ]; do
    for id in $(xdotool search --onlyvisible --name "^$CAPTION\$" 2>/dev/null); do
      [[ " $known " == *" $id "* ]] || { printf '%s' "$id"; return 0; }
    done
    sleep 0.1
    waited=$((waited + 1))
  done
  return 1
}

dist="$(new_distribution dist utf8 "Interactive Removal" "INITIALFOLDER:Interactive Removal")"
take_snapshot before
run_setup "$dist" /VERYSILENT
assert_exit 0 "install"
command="$(uninstall_string 'Interactive Removal 1.0')"
[ -n "$command" ] || fail "no UninstallString in the Add/Remove Programs entry"

batch="$WORK/interactive.bat"
printf '@echo off\r\n%s\r\necho EXIT=%%ERRORLEVEL%%\r\n' "$command" >"$batch"
note "running: $command"
wine cmd /c "$(drive_c_path "$batch")" >"$WORK/interactive.out" 2>&1 </dev/null &
pid=$!

question="$(wait_new_window "" 30)" || fail "no confirmation window; open: $(list_windows)"
sleep 0.5
screenshot confirm.png >/dev/null
press_key "$question" Return
# Every new window is photographed; the one still open five seconds later
# is the result (the progress window may come and go before it is seen).
seen="$question" result="" count=0
while [ -z "$result" ] && [ "$count" -lt 5 ]; do
  id="$(wait_new_window "$seen" 20)" || fail "no result window; open: $(list_windows)"
  count=$((count + 1))
  seen+=" $id"
  screenshot "window-$count.png" >/dev/null
  result="$id"
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name "^$CAPTION\$" 2>/dev/null | grep -qx "$id" || { result=""; break; }
    sleep 0.1
  done
done
[ -n "$result" ] || fail "no window stayed open for the result"
screenshot result.png >/dev/null
press_key "$result" Return

for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the uninstaller did not end after its result window"
wait "$pid" 2>/dev/null || true
exit_code="$(tr -d '\r' <"$WORK/interactive.out" | sed -n 's/^EXIT=\([0-9-]*\)$/\1/p' | tail -n 1)"
assert_eq 0 "$exit_code" "exit code of the interactive uninstaller"
wait_program_gone "$(uninstaller_of "$command")"
take_snapshot removed
assert_snapshot_changes before removed ""
note "the interactive removal asked, reported and left the system as before"
