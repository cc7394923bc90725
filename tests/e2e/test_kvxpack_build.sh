#!/usr/bin/env bash
# "kvxpack build" on Linux: the example definition and payload become a
# distribution folder whose Setup.exe carries the definition as resource 17
# (no loose definition, no flag file) and the product's name and version in
# its version resource. Other tools read the file back (wrestool, objdump),
# and it installs very silently with the same result as the folder layout of
# examples/make_distribution.sh.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=definition_lib.sh
. "$(dirname "$0")/definition_lib.sh"

payload="$WORK/payload"
dist="$WORK/dist"
mkdir -p "$payload"
cp -r "$KVX_EXAMPLES_DIR/payload/." "$payload/"
cp "$KVX_WIN_BUILD_DIR/examples/hello.exe" "$KVX_WIN_BUILD_DIR/examples/kvxexample.dll" "$payload/"
# A stray flag file in the payload must not reach the distribution.
: >"$payload/bp-kvxsetflag.dat"
"$KVX_PACK" lint "$KVX_EXAMPLES_DIR/demo/KVXset.dat" --payload "$payload" 2>"$WORK/lint.err" ||
  fail "kvxpack lint finds fault with the example: $(cat "$WORK/lint.err")"
# A definition the engine would refuse stops the build before anything is written.
printf '<PROGRAMINFO>\r\nNAME:Broken\r\n</PROGRAMINFO>\r\n<INSTALL>\r\n' >"$WORK/broken.dat"
status=0
"$KVX_PACK" build "$WORK/broken.dat" --payload "$payload" --out "$WORK/broken-dist" \
  --engine "$KVX_SETUP_EXE" 2>"$WORK/broken.err" || status=$?
[ "$status" -eq 2 ] || fail "kvxpack build of a broken definition exited $status, not 2"
grep -qF "broken.dat:4: error:" "$WORK/broken.err" || fail "no lint error for the broken definition: $(cat "$WORK/broken.err")"
assert_no_file "$WORK/broken-dist" "an output folder for a broken definition"
"$KVX_PACK" build "$KVX_EXAMPLES_DIR/demo/KVXset.dat" --payload "$payload" --out "$dist" \
  --engine "$KVX_SETUP_EXE" 2>"$WORK/build.err" || fail "kvxpack build failed: $(cat "$WORK/build.err")"
assert_no_file "$dist/KVXset.dat" "a loose definition in the distribution"
assert_no_file "$dist/bp-kvxsetflag.dat" "the flag file in the distribution"
grep -qF "left out bp-kvxsetflag.dat" "$WORK/build.err" || fail "kvxpack did not say it left the flag file out"

# The resource as another tool reads it is the definition's container.
wrestool -l "$dist/Setup.exe" | grep -qF -- "--type=10 --name=17 --language=0" ||
  fail "wrestool finds no resource 17: $(wrestool -l "$dist/Setup.exe")"
wrestool -x --raw --type=10 --name=17 "$dist/Setup.exe" >"$WORK/carried.dat"
"$KVX_PACK" encode "$KVX_EXAMPLES_DIR/demo/KVXset.dat" "$WORK/expected.dat"
cmp -s "$WORK/expected.dat" "$WORK/carried.dat" || fail "resource 17 is not the definition's container"
wrestool -x --raw --type=16 "$dist/Setup.exe" | tr -d '\0' >"$WORK/version.txt"
for text in ProductNameKVX ProductVersion1.0; do
  grep -qF "$text" <(tr -d '\n' <"$WORK/version.txt" | sed 's/[^[:print:]]//g') ||
    fail "the version resource lacks $text"
done
i686-w64-mingw32-objdump -h "$dist/Setup.exe" >"$WORK/sections.txt" 2>&1 ||
  fail "objdump cannot read the file: $(cat "$WORK/sections.txt")"
note "resource 17 and the version resource read back with wrestool; objdump lists $(grep -cE '^ +[0-9]+ ' "$WORK/sections.txt") sections"

remove_example_traces
ensure_shared_dlls_key
run_setup "$dist" /VERYSILENT
log="$dist/Install Log-KVXExample.txt"
[ ! -f "$log" ] || cp "$log" "$ARTIFACTS/$TEST_NAME-install-log.txt"
assert_exit 0 "install from the built distribution (log: $([ -f "$log" ] && read_text "$log" | tail -n 15))"
check_example_files "$dist"
check_example_registry
check_example_shortcuts
check_example_add_remove_entry
note "the distribution kvxpack built installs the example completely"
