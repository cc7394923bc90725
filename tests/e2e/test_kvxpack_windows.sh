#!/usr/bin/env bash
# kvxpack.exe, the Windows build of the packaging tool, run under Wine: from
# the example's definition and payload it builds the same distribution, byte
# for byte, as kvxpack on Linux, as a folder and as a single file, with
# non-ASCII names in its paths and in the payload. Its encode and decode
# round-trip a definition, and --sign stops with a clear message.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"

pack_exe="$KVX_WIN_BUILD_DIR/kvxpack.exe"
[ -f "$pack_exe" ] || fail "kvxpack.exe not found at $pack_exe"
stub="$KVX_WIN_BUILD_DIR/KVXStub.exe"

# Folders outside the ANSI code page: the arguments must reach the tool whole.
root="$WORK/Paket ü 日本"
payload="$root/payload"
mkdir -p "$payload"
cp -r "$KVX_EXAMPLES_DIR/payload/." "$payload/"
cp "$KVX_WIN_BUILD_DIR/examples/hello.exe" "$KVX_WIN_BUILD_DIR/examples/kvxexample.dll" "$payload/"
printf 'Grüße\r\n' >"$payload/data/Grüße ☃.txt"
printf 'upper\r\n' >"$payload/data/Upper.txt"
definition="$root/KVXset.dat"
cp "$KVX_EXAMPLES_DIR/demo/KVXset.dat" "$definition"

# Wine converts the Unix arguments to UTF-16 with the locale's character set.
pack_windows() {
  LC_ALL=C.UTF-8 wine "$pack_exe" "$@"
}

# build_both NAME [OPTIONS...]: the same build by both tools, into
# $root/linux-NAME and $root/windows-NAME.
build_both() {
  local name="$1"
  shift
  "$KVX_PACK" build "$definition" --payload "$payload" --out "$root/linux-$name" \
    --engine "$KVX_SETUP_EXE" --stub "$stub" "$@" 2>"$WORK/linux-$name.err" ||
    fail "kvxpack build $* failed on Linux: $(cat "$WORK/linux-$name.err")"
  pack_windows build "$(drive_c_path "$definition")" --payload "$(drive_c_path "$payload")" \
    --out "$(drive_c_path "$root/windows-$name")" --engine "$(win_path "$KVX_SETUP_EXE")" \
    --stub "$(win_path "$stub")" "$@" >"$WORK/windows-$name.out" 2>"$WORK/windows-$name.err" ||
    fail "kvxpack.exe build $* failed under Wine: $(cat "$WORK/windows-$name.err")"
}

# same_tree NAME: both outputs hold the same files with the same bytes.
same_tree() {
  local linux="$root/linux-$1" windows="$root/windows-$1" file count=0
  assert_eq "$(cd "$linux" && find . -type f | LC_ALL=C sort)" \
    "$(cd "$windows" && find . -type f | LC_ALL=C sort)" "the files of the $1 build"
  while IFS= read -r file; do
    cmp -s "$linux/$file" "$windows/$file" || fail "$1 build: $file differs between Linux and Windows"
    count=$((count + 1))
  done < <(cd "$linux" && find . -type f)
  note "$1 build: $count files, byte-identical"
}

build_both folder
assert_file "$root/windows-folder/data/Grüße ☃.txt"
same_tree folder
grep -qF "left out" "$WORK/windows-folder.err" && fail "kvxpack.exe left files out: $(cat "$WORK/windows-folder.err")"

build_both single --single-file
assert_eq "Setup.exe" "$(ls "$root/windows-single")" "the single-file distribution's only file"
same_tree single
note "single file: $(stat -c %s "$root/windows-single/Setup.exe") bytes"

# encode and decode: the container is the Linux tool's, and decoding gives the definition back.
"$KVX_PACK" encode "$definition" "$WORK/linux.dat"
pack_windows encode "$(drive_c_path "$definition")" "$(drive_c_path "$root/encoded ü.dat")" ||
  fail "kvxpack.exe encode failed"
cmp -s "$WORK/linux.dat" "$root/encoded ü.dat" || fail "kvxpack.exe encode differs from kvxpack on Linux"
pack_windows decode "$(drive_c_path "$root/encoded ü.dat")" "$(drive_c_path "$root/decoded ü.dat")" ||
  fail "kvxpack.exe decode failed"
cmp -s "$definition" "$root/decoded ü.dat" || fail "kvxpack.exe decode does not give the definition back"
note "encode and decode round-trip the definition"

# Signing runs osslsigncode, which the Windows build does not start: a clear
# error and no half-built distribution.
: >"$WORK/key.pfx"
status=0
pack_windows build "$(drive_c_path "$definition")" --payload "$(drive_c_path "$payload")" \
  --out "$(drive_c_path "$root/signed")" --engine "$(win_path "$KVX_SETUP_EXE")" \
  --sign "$(drive_c_path "$WORK/key.pfx")" 2>"$WORK/signed.err" || status=$?
assert_eq 1 "$status" "kvxpack.exe build --sign exit code"
grep -qF "sign on Linux" "$WORK/signed.err" || fail "no clear message for --sign: $(cat "$WORK/signed.err")"
[ -z "$(ls -A "$root/signed" 2>/dev/null)" ] || fail "--sign left files in the output folder"
note "--sign on Windows: $(tr -d '\r' <"$WORK/signed.err")"
