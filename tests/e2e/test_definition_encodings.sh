#!/usr/bin/env bash
# The definition is read in its container and as plain text, in every encoding
# its byte-order mark names and in the ANSI code page without a mark; the
# diagnostic log names the program and takes the definition's encoding.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/definition_lib.sh"

# kvxpack: the 24-byte marker, then every byte with its top bit flipped; a
# round trip gives the file back; decoding a plain file is refused.
plain="$WORK/plain.dat"
write_any_definition "$plain" utf16le "<PROGRAMINFO>"
"$KVX_PACK" encode "$plain" "$WORK/packed.dat" || fail "kvxpack encode failed"
marker="$(printf '&3lcl,][f:PK' | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 | tr -d ' \n')"
assert_eq "${marker}7f7ebc80" "$(leading_bytes "$WORK/packed.dat" 28)" "start of a packed definition"
assert_eq $(($(stat -c %s "$plain") + 24)) "$(stat -c %s "$WORK/packed.dat")" "size of a packed definition"
"$KVX_PACK" encode "$WORK/packed.dat" "$WORK/twice.dat" || fail "kvxpack encode of a container failed"
cmp -s "$WORK/packed.dat" "$WORK/twice.dat" || fail "encoding a container wrapped it again"
"$KVX_PACK" decode "$WORK/packed.dat" "$WORK/unpacked.dat" || fail "kvxpack decode failed"
cmp -s "$plain" "$WORK/unpacked.dat" || fail "decode(encode(x)) differs from x"
! "$KVX_PACK" decode "$plain" "$WORK/refused.dat" 2>/dev/null || fail "kvxpack decoded a plain file"

# form | encoding | program name | expected first bytes of the log
cases=(
  "container|utf16le|Démo App|fffe4900"
  "container|utf8|Démo App|efbbbf49"
  "container|ansi|Démo App|494e"
  "plain|utf16le|Démo App|fffe4900"
  "plain|utf16be|Démo App|feff0049"
  "plain|ansi|Démo App|494e"
)
for case in "${cases[@]}"; do
  IFS='|' read -r form encoding name mark <<<"$case"
  demo_definition "$name"
  folder="$(definition_distribution "$form-$encoding" "$encoding" "$form" "${DEFINITION[@]}")"
  log="$folder/Install Log-${name// /}.txt"
  # Notepad is disabled: the shell's "Module not found." box is answered.
  run_observed "$folder" "/DIAG"
  assert_exit 0 "of /DIAG with a $form $encoding definition"
  assert_file "$log" "log of the $form $encoding run"
  assert_eq "$mark" "$(leading_bytes "$log" $((${#mark} / 2)))" \
    "first bytes of the log of a $form $encoding definition"
  if [ "$encoding" = ansi ]; then
    first="$(head -n 1 "$log" | tr -d '\r' | iconv -f CP1252 -t UTF-8)"
  else
    first="$(read_text "$log" | head -n 1)"
  fi
  assert_eq "INSTALLATION LOG FILE FOR $name 1.0" "$first" "first log line ($form $encoding)"
done
