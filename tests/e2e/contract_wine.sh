#!/usr/bin/env bash
# The platform contract's Windows build run under Wine: every case must pass
# (cases marked as differing under Wine are reported and not run).
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

CONTRACT_EXE="${KVX_CONTRACT_EXE:-${KVX_WIN_BUILD_DIR:-$KVX_E2E_LIB_DIR/../../build/win}/tests/contract/kvx_contract.exe}"
[ -f "$CONTRACT_EXE" ] || fail "contract runner not found at $CONTRACT_EXE"
timeout 90 wine "$CONTRACT_EXE" "$@" | tr -d '\r' || fail "contract cases failed under Wine"
