#!/usr/bin/env bash
# Round trip: snapshot drive_c and both registry hives, install the demo
# program very silently, remove it with its Add/Remove Programs command plus
# " /AUTO", snapshot again: the install changed things, the removal undid them.
. "$(dirname "$0")/lib.sh"

snapshot() {
  local out="$1"
  # Files with their sizes; the test folders, temp folders and Wine's own logs change by themselves.
  (cd "$WINEPREFIX/drive_c" && find . -path ./e2e -prune -o -ipath '*/temp' -prune -o \
      -ipath './windows/logs' -prune -o -printf '%p %s\n' | sort) >"$out.files"
  : >"$out.reg"
  local hive view
  for hive in 'HKLM\Software' 'HKCU\Software'; do
    for view in 32 64; do
      wine reg export "$hive" "$WORK/export.reg" "/reg:$view" /y >/dev/null 2>&1 || true
      iconv -f UTF-16LE -t UTF-8 "$WORK/export.reg" 2>/dev/null | tr -d '\r' | grep -v '^$' | grep -v '^\[HKEY_CURRENT_USER\\Software\\Wine\\' >>"$out.reg" || true
    done
  done
}

dist="$(new_distribution dist utf8 "Round Trip" "UNINSTALLSUPPORT:1")"
snapshot "$WORK/before"
run_setup "$dist" /VERYSILENT
assert_exit 0 "install"
snapshot "$WORK/installed"
if diff -q "$WORK/before.files" "$WORK/installed.files" >/dev/null; then
  fail "the install changed no file"
fi

uninstall="$(reg_query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Round Trip 1.0' 32 UninstallString |
  sed -n 's/.*REG_SZ[[:space:]]*//p')"
[ -n "$uninstall" ] || fail "no UninstallString in the Add/Remove Programs entry"
note "uninstall command: $uninstall"
printf '@echo off\r\n%s /AUTO\r\necho EXIT=%%ERRORLEVEL%%\r\n' "$uninstall" >"$WORK/uninstall.bat"
wine cmd /c "$(drive_c_path "$WORK/uninstall.bat")" >"$WORK/uninstall.out" 2>&1 </dev/null
grep -q '^EXIT=0' <(tr -d '\r' <"$WORK/uninstall.out") || fail "uninstaller failed: $(cat "$WORK/uninstall.out")"
# The clean-up copy deletes the uninstaller program once it has ended.
for _ in $(seq 1 50); do
  wine cmd /c "exit" >/dev/null 2>&1
  [ -e "$(unix_path "$(printf '%s' "$uninstall" | sed 's/^"\([^"]*\)".*/\1/; s/\.exe .*/.exe/')")" ] || break
  sleep 0.2
done
snapshot "$WORK/after"
diff "$WORK/before.files" "$WORK/after.files" >"$WORK/files.diff" ||
  fail "files differ after the round trip:"$'\n'"$(head -n 40 "$WORK/files.diff")"
diff "$WORK/before.reg" "$WORK/after.reg" >"$WORK/reg.diff" ||
  fail "registry differs after the round trip:"$'\n'"$(head -n 40 "$WORK/reg.diff")"
note "round trip leaves drive_c and the registry as before"
