#!/usr/bin/env bash
# ./run bench: installs two generated payloads very silently under Wine, five
# times each into a fresh folder, and copies the same payloads with the plain
# CopyFileW loop (copy_loop.exe) in the same run; prints the median wall times
# and the median of the per-round ratios of the engine to the loop. A third
# payload of one file shows the fixed cost of a run (start-up, checks, log,
# uninstaller, registry) as the engine's time beyond the loop's; its rounds also
# time a program that only calls user32 and ends, the floor of any GUI program's
# fixed cost under this Wine. A last run of
# the small payload reads the engine's peak memory. Wine's desktop process is
# kept running throughout, as Windows' desktop always is.
#   install_bench.sh ROOT WIN_BUILD_DIR WORK_DIR [RUNS]
set -euo pipefail

ROOT="$1"
export KVX_WIN_BUILD_DIR="$2" KVX_SETUP_EXE="$2/Setup.exe" KVX_E2E_DIR="$3" TEST_NAME=bench
RUNS="${4:-5}"
[ -f "$KVX_WIN_BUILD_DIR/examples/copy_loop.exe" ] || { echo "copy_loop.exe is not built" >&2; exit 1; }

"$ROOT/tests/e2e/wine_env.sh" start >/dev/null
trap '"$ROOT/tests/e2e/wine_env.sh" stop >/dev/null' EXIT
# shellcheck source=../e2e/lib.sh
. "$ROOT/tests/e2e/lib.sh"

keep_desktop_running() {
  local waited=0
  setsid wine "$KVX_WIN_BUILD_DIR/examples/desktop_keeper.exe" </dev/null >/dev/null 2>&1 &
  until pgrep -f -i '\\explorer\.exe' >/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt 200 ] || fail "Wine's desktop process did not start"
  done
  sleep 1
}
keep_desktop_running

TARGETS="$WINEPREFIX/drive_c/bench"

# distribution KIND: Setup.exe, a definition and the generated payload.
distribution() {
  local kind="$1" folder item
  folder="$(new_distribution "$kind")"
  python3 "$ROOT/tests/bench/make_payload.py" "$kind" "$folder/payload"
  if [ "$kind" = small ]; then item='payload\*.*<RECURSIVE><TO><PROGRAMFOLDER>\payload'
  else item='payload\*.*<TO><PROGRAMFOLDER>\payload'; fi
  write_definition "$folder/KVXset.dat" utf8 "<PROGRAMINFO>" "NAME:Bench $kind" "VERSION:1.0" \
    "</PROGRAMINFO>" "<INSTALL>" "$item" "</INSTALL>"
  : >"$folder/bp-kvxsetflag.dat"
  cp "$KVX_WIN_BUILD_DIR/examples/copy_loop.exe" "$KVX_WIN_BUILD_DIR/examples/desktop_keeper.exe" \
    "$folder/"
  printf '%s' "$folder"
}

# Idle file pages are evicted after about a minute: read the inputs again.
# The previous run's written data is flushed first, so that no run pays for
# the write-back of the one before it.
warm() {
  find "$1" -type f -exec cat {} + >/dev/null
  sync
}

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f\n", b - a }'; }

# run_batch FILE.bat: runs a batch file through the command interpreter.
run_batch() { wine cmd /c "$(drive_c_path "$1")" >"$1.out" 2>&1 </dev/null; }

# engine_batch DIST TARGET KIND BATCH [LAUNCHER]: clears what the previous
# install of KIND left and writes BATCH, which installs DIST very silently
# into TARGET, started through LAUNCHER (a program in DIST) when one is given.
engine_batch() {
  local dist="$1" target="$2" kind="$3" batch="$4" launcher="${5:+$5 }"
  rm -rf "$target" "$dist/Install Log-Bench${kind}.txt"
  wine reg delete "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Bench $kind 1.0" \
    /f /reg:32 >/dev/null 2>&1 || true
  printf '@echo off\r\ncd /d "%s"\r\n%sSetup.exe /VERYSILENT /D="%s"\r\necho EXIT=%%ERRORLEVEL%%\r\n' \
    "$(drive_c_path "$dist")" "$launcher" "$(drive_c_path "$target")" >"$batch"
}

time_engine() {
  local dist="$1" target="$2" batch="$WORK/engine.bat" start
  engine_batch "$dist" "$target" "$3" "$batch"
  warm "$dist/payload"
  start="$(now)"
  run_batch "$batch"
  elapsed "$start" >>"$WORK/times-engine-$3"
  grep -q '^EXIT=0' <(tr -d '\r' <"$batch.out") || fail "Setup.exe failed: $(cat "$batch.out")"
}

time_loop() {
  local dist="$1" target="$2" batch="$WORK/loop.bat" start
  rm -rf "$target"
  printf '@echo off\r\n"%s\\copy_loop.exe" "%s\\payload" "%s"\r\n' "$(drive_c_path "$dist")" \
    "$(drive_c_path "$dist")" "$(drive_c_path "$target")" >"$batch"
  warm "$dist/payload"
  start="$(now)"
  run_batch "$batch"
  elapsed "$start" >>"$WORK/times-loop-$3"
  local copied
  copied="$(tr -d '\r' <"$batch.out" | tail -n 1)"
  [ "$copied" = "$4" ] || fail "the copy loop copied [$copied] files, not $4"
}

# The time of a program that only calls user32 and ends, beyond the loop's
# time LOOP of the same round: what any GUI program pays under this Wine.
#   time_user32_floor DIST LOOP
time_user32_floor() {
  local batch="$WORK/floor.bat" start keeper
  # A path that Wine cannot name would leave the batch nothing to run.
  keeper="$(drive_c_path "$1/desktop_keeper.exe")"
  printf '@echo off\r\n"%s" /once\r\necho EXIT=%%ERRORLEVEL%%\r\n' "$keeper" >"$batch"
  start="$(now)"
  run_batch "$batch"
  awk -v f="$(elapsed "$start")" -v l="$2" 'BEGIN { printf "%.1f\n", (f - l) * 1000 }' >>"$WORK/extra-floor"
  grep -q '^EXIT=0' <(tr -d '\r' <"$batch.out") || fail "desktop_keeper.exe /once failed: $(cat "$batch.out")"
}

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { printf "%.2f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Prints the engine's peak working set for a very silent install of DIST.
peak_memory() {
  local dist="$1" target="$2" batch="$WORK/peak.bat"
  cp "$KVX_WIN_BUILD_DIR/examples/peak_memory.exe" "$dist/"
  engine_batch "$dist" "$target" small "$batch" peak_memory.exe
  run_batch "$batch"
  tr -d '\r' <"$batch.out" | sed -n 's/^peak-kib //p' | tail -n 1
}

rm -f "$WORK/extra-floor"
for kind in small large one; do
  echo "Generating the $kind payload"
  dist="$(distribution "$kind")"
  files="$(find "$dist/payload" -type f | wc -l)"
  rm -f "$WORK/times-engine-$kind" "$WORK/times-loop-$kind" "$WORK/ratios-$kind" "$WORK/extra-$kind"
  mkdir -p "$TARGETS"
  for run in $(seq 1 "$RUNS"); do
    # Alternating keeps drifts of the shared machine out of the ratio.
    time_loop "$dist" "$TARGETS/loop-$kind" "$kind" "$files"
    time_engine "$dist" "$TARGETS/engine-$kind" "$kind"
    loop="$(tail -n 1 "$WORK/times-loop-$kind")" engine="$(tail -n 1 "$WORK/times-engine-$kind")"
    awk -v e="$engine" -v l="$loop" 'BEGIN { printf "%.4f\n", e / l }' >>"$WORK/ratios-$kind"
    awk -v e="$engine" -v l="$loop" 'BEGIN { printf "%.1f\n", (e - l) * 1000 }' >>"$WORK/extra-$kind"
    echo "  run $run: loop $loop s, Setup.exe $engine s"
    [ "$kind" != one ] || time_user32_floor "$dist" "$loop"
  done
  diff -rq "$dist/payload" "$TARGETS/engine-$kind/payload" >/dev/null || fail "the installed $kind payload differs"
  [ "$kind" = small ] && peak_kib="$(peak_memory "$dist" "$TARGETS/peak-$kind")"
  rm -rf "$TARGETS"
done

echo
printf '%-8s %12s %14s %7s\n' payload "loop (s)" "Setup.exe (s)" ratio
for kind in small large one; do
  printf '%-8s %12s %14s %7s\n' "$kind" "$(median "$WORK/times-loop-$kind")" \
    "$(median "$WORK/times-engine-$kind")" "$(median "$WORK/ratios-$kind")"
done
echo
for kind in small large one; do echo "$kind ratio $(median "$WORK/ratios-$kind")"; done
echo "fixed-cost ms $(median "$WORK/extra-one" | awk '{ printf "%d", $1 + 0.5 }')"
echo "user32-floor ms $(median "$WORK/extra-floor" | awk '{ printf "%d", $1 + 0.5 }')"
echo "small peak-memory MiB $(awk -v k="${peak_kib:-0}" 'BEGIN { printf "%.1f", k / 1024 }')"
echo "Medians of $RUNS rounds (ratio: of the per-round ratios; fixed cost: the one-file install's"
echo "time beyond the loop's; user32 floor: the same for a program that only calls user32 and"
echo "ends). Targets: small ratio at most 1.00 (aim 0.90), large at most 1.05"
echo "(aim 1.00), fixed cost at most 50 ms, peak memory at most 24 MiB."
rm -rf "$WORK"
