#!/usr/bin/env bash
# One very silent run that fails (an upgrade with nothing to upgrade) with
# "/DATDIAG2" and "/LANGFORCE:german": the two diagnostic copies of the
# definition land in the current directory in the definition's encoding, the
# second without the lines of a condition that does not hold here, and the
# error-return file names the forced language.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/definition_lib.sh"

return_file="$(temp_folder)/kvxreturnerror.dat"
# The prefix is 64-bit Windows: the 32-bit-only block is dropped, and
# condition lines (in any letter case and spacing) are never kept.
demo_definition "Demo App" "TYPE:UPGRADEONLY" "COMMENTS:only on 64-bit"
kept=("${DEFINITION[@]}")
demo_definition "Demo App" "TYPE:UPGRADEONLY" \
  "IFCONDITION: OS-ALL32BIT" "COMMENTS:only on 32-bit" "/IFCONDITION" \
  " ifcondition:os-all64bit" "COMMENTS:only on 64-bit" "  /IfCondition  "
lines=("${DEFINITION[@]}")
folder="$(definition_distribution datdiag utf8 container "${lines[@]}")"

rm -f "$return_file"
run_observed "$folder" "/VERYSILENT /DATDIAG2 /LANGFORCE:german"
assert_exit 20 "of a very silent upgrade with nothing to upgrade"
[ -z "$SETUP_WINDOWS" ] || fail "a very silent run showed $SETUP_WINDOWS"

copy="$folder/KVXset-noenc.dat"
processed="$folder/KVXset-noenc-afterprocessing.dat"
assert_file "$copy" "/DATDIAG copy"
assert_file "$processed" "/DATDIAG2 copy"
for file in "$copy" "$processed"; do
  assert_eq "efbbbf" "$(leading_bytes "$file" 3)" "mark of $(basename "$file") of a UTF-8 definition"
done
assert_eq "$(printf '%s\n' "${lines[@]}")" "$(read_text "$copy")" "lines of KVXset-noenc.dat"
assert_eq "$(printf '%s\n' "${kept[@]}")" "$(read_text "$processed")" \
  "lines of KVXset-noenc-afterprocessing.dat"

# German asks for Arial, which a fresh prefix lacks: English stands in.
language_line() {
  assert_file "$return_file" "error-return file"
  mapfile -t reported < <(read_text "$return_file")
  assert_eq "$1" "${reported[1]:-}" "language line of the error-return file ($2)"
}
language_line ENGLISH "German without its font"

# With Arial present (the host's Liberation Sans standing in) German is used.
[[ "$(fc-list : family 2>/dev/null)" == *"Liberation Sans"* ]] || fail "the host has no Liberation Sans (fonts-liberation) to stand in for Arial"
fonts_key='HKCU\Software\Wine\Fonts\Replacements'
trap 'wine reg delete "$fonts_key" /v Arial /f >/dev/null 2>&1 || true' EXIT
wine reg add "$fonts_key" /v Arial /d "Liberation Sans" /f >/dev/null 2>&1 || fail "cannot provide Arial"
rm -f "$return_file"
run_observed "$folder" "/VERYSILENT /LANGFORCE:german"
assert_exit 20 "of a very silent upgrade in German"
language_line GERMAN "German with its font"
