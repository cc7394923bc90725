#!/usr/bin/env bash
# "kvxpack build --sign": with a test certificate made here, the engine copy of
# a folder build and both the engine and the final file of a single-file
# build carry Authenticode signatures that osslsigncode verifies; the signed
# single file still finds its archive and installs. A wrong password stops the
# build with osslsigncode's reason and leaves no output.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"
# shellcheck source=definition_lib.sh
. "$(dirname "$0")/definition_lib.sh"

keys="$WORK/keys"
mkdir -p "$keys"
openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=KVX Test Vendor" \
  -keyout "$keys/key.pem" -out "$keys/cert.pem" >/dev/null 2>&1 || fail "cannot make a test certificate"
openssl pkcs12 -export -inkey "$keys/key.pem" -in "$keys/cert.pem" -out "$keys/vendor.pfx" \
  -passout pass:e2eSignPw >/dev/null 2>&1 || fail "cannot make the test PFX"
printf 'e2eSignPw' >"$keys/password.txt"

payload="$WORK/payload"
mkdir -p "$payload"
cp -r "$KVX_EXAMPLES_DIR/payload/." "$payload/"
cp "$KVX_WIN_BUILD_DIR/examples/hello.exe" "$KVX_WIN_BUILD_DIR/examples/kvxexample.dll" "$payload/"

# build NAME ARGS...: kvxpack build of the example into $WORK/NAME.
build() {
  local name="$1"
  shift
  "$KVX_PACK" build "$KVX_EXAMPLES_DIR/demo/KVXset.dat" --payload "$payload" --out "$WORK/$name" \
    --engine "$KVX_SETUP_EXE" "$@" 2>"$WORK/$name.err"
}

verify() {
  osslsigncode verify -in "$1" -CAfile "$keys/cert.pem" >"$WORK/verify.out" 2>&1 ||
    fail "the signature of $1 does not verify: $(cat "$WORK/verify.out")"
}

build folder --sign "$keys/vendor.pfx" --sign-pass-file "$keys/password.txt" ||
  fail "signed folder build failed: $(cat "$WORK/folder.err")"
verify "$WORK/folder/Setup.exe"
wrestool -l "$WORK/folder/Setup.exe" | grep -qF -- "--type=10 --name=17" || fail "the signed engine lost resource 17"

KVXPACK_SIGN_PASSWORD=e2eSignPw build single --single-file --sign "$keys/vendor.pfx" ||
  fail "signed single-file build failed: $(cat "$WORK/single.err")"
verify "$WORK/single/Setup.exe"
note "the folder build's engine and the single file verify"

remove_example_traces
ensure_shared_dlls_key
run_setup "$WORK/single" /VERYSILENT
assert_exit 0 "install from the signed single file"
check_example_files "$payload"
note "the signed single file found its archive before the signature and installed"

printf 'wrong' >"$keys/wrong.txt"
if build wrong --sign "$keys/vendor.pfx" --sign-pass-file "$keys/wrong.txt"; then
  fail "a wrong password did not stop the build"
fi
grep -qF "signing" "$WORK/wrong.err" || fail "no reason given: $(cat "$WORK/wrong.err")"
[ ! -e "$WORK/wrong/Setup.exe" ] || fail "a build whose signing failed left its Setup.exe"
if grep -rqF e2eSignPw "$WORK/folder" "$WORK/single" 2>/dev/null; then fail "the password is in the output"; fi
note "a wrong password stopped the build: $(head -c 200 "$WORK/wrong.err")"
