#!/usr/bin/env bash
# The platform contract's Windows build run under Wine: every case must pass
# (cases marked as differing under Wine are reported and not run). It needs
# the shared environment (wine_env.sh) but not Setup.exe, hence no lib.sh.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
E2E_DIR="${KVX_E2E_DIR:-$HERE/../../build/host/e2e}"
CONTRACT_EXE="${KVX_CONTRACT_EXE:-${KVX_WIN_BUILD_DIR:-$HERE/../../build/win}/tests/contract/kvx_contract.exe}"

fail() {
  printf 'FAIL [contract.wine]: %s\n' "$*" >&2
  exit 1
}

[ -f "$E2E_DIR/state.sh" ] || fail "no end-to-end environment: run tests/e2e/wine_env.sh start"
[ -f "$CONTRACT_EXE" ] || fail "contract runner not found at $CONTRACT_EXE"
# shellcheck source=/dev/null
. "$E2E_DIR/state.sh"
export WINEPREFIX="$E2E_DIR/prefix" DISPLAY="$KVX_DISPLAY" WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;notepad.exe=d"
# Through a file: Wine's own processes (the desktop) outlive the run and would
# hold a pipe to the test runner open.
LOG="$E2E_DIR/logs/contract_wine.log"
mkdir -p "$E2E_DIR/logs"
status=0
timeout 90 wine "$CONTRACT_EXE" "$@" >"$LOG" 2>&1 </dev/null || status=$?
tr -d '\r' <"$LOG"
[ "$status" -eq 0 ] || fail "contract cases failed under Wine (exit status $status)"
