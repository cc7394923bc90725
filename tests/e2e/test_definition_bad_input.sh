#!/usr/bin/env bash
# Hostile definitions never crash the engine: each ends very silent runs with
# its own exit code (1 for a definition that cannot be loaded, 2 for a broken
# layout, 20 for a valid definition of an upgrade with nothing to upgrade).
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/definition_lib.sh"

# random_bytes COUNT SEED: reproducible bytes.
random_bytes() {
  LC_ALL=C awk -v n="$1" -v seed="$2" \
    'BEGIN { srand(seed); for (i = 0; i < n; i++) printf "%c", int(rand() * 256) }'
}

# filler COUNT: that many lines that match no key.
filler() { local i; for ((i = 0; i < $1; i++)); do printf 'line %d\r\n' "$i"; done; }

# The valid definition with TYPE:UPGRADEONLY, as UTF-8 text.
demo_definition "Demo App" "TYPE:UPGRADEONLY"
valid="$(printf '%s\r\n' "${DEFINITION[@]}")"  # without its last LF
plain_count=${#DEFINITION[@]}

write_case() {  # write_case NAME: the bytes of KVXset.dat for the case
  case "$1" in
    random) random_bytes 65536 7 ;;
    random-no-nul) random_bytes 65536 11 | tr -d '\000' ;;
    random-container) { printf '&3lcl,][f:PK' | iconv -t UTF-16LE; random_bytes 4096 13; } ;;
    header-only) printf '&3lcl,][f:PK' | iconv -t UTF-16LE ;;
    truncated-container)
      printf '\xef\xbb\xbf%s' "$valid" >"$WORK/full.dat"
      "$KVX_PACK" encode "$WORK/full.dat" "$WORK/full.packed"
      head -c $(($(stat -c %s "$WORK/full.packed") - 20)) "$WORK/full.packed" ;;
    lines-8000) printf '%s\n' "$valid"; filler $((8000 - plain_count))
      printf 'IFCONDITION:OS-ALL32BIT\r\ndropped\r\n/IFCONDITION\r\n' ;;
    lines-8001) printf '%s\n' "$valid"; filler $((8001 - plain_count)) ;;
    long-line)  # inside <PROGRAMINFO>, where every key is looked for in it
      printf '%s\r\n' "${DEFINITION[0]}"; head -c 1048576 /dev/zero | tr '\0' 'x'
      printf '\r\n'; printf '%s\r\n' "${DEFINITION[@]:1}" ;;
  esac
}

unreadable="Setup Error! This setup program could not access one or more of the files it needed. If you received this program as a .ZIP file, make sure you EXTRACT all of the files to the same folder before running Setup."
missing_sections="Setup Error: The Setup definition file is missing the <PROGRAMINFO> and/or <INSTALL> sections.  Setup aborted."

# case | exit code
cases=("random|2" "random-no-nul|2" "random-container|2" "header-only|2" "truncated-container|2"
       "lines-8000|20" "lines-8001|1" "long-line|20")
for case in "${cases[@]}"; do
  IFS='|' read -r name code <<<"$case"
  folder="$(new_distribution "$name")"
  write_case "$name" >"$folder/KVXset.dat"
  : >"$folder/bp-kvxsetflag.dat"
  run_observed "$folder" "/VERYSILENT"
  assert_no_crash
  assert_exit "$code" "of the $name definition"
  case "$code" in
    1) assert_message "$unreadable" ;;
    2) assert_message "$missing_sections" ;;
    *) [ -z "$SETUP_MESSAGES" ] || fail "the $name run showed: $SETUP_MESSAGES" ;;
  esac
done
