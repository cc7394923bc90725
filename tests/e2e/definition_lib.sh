# Helpers of the definition tests, sourced after lib.sh: definitions in every
# encoding and in the container, and the texts of the message boxes a run shows.
# shellcheck shell=bash

KVX_PACK="${KVX_PACK:-$KVX_E2E_DIR/../packager/kvxpack}"
[ -x "$KVX_PACK" ] || fail "kvxpack not found at $KVX_PACK"

# write_any_definition FILE ENCODING LINE...: as write_definition, with
# utf16be (with mark) as a further encoding.
write_any_definition() {
  local file="$1" encoding="$2"
  shift 2
  if [ "$encoding" != utf16be ]; then
    write_definition "$file" "$encoding" "$@"
    return
  fi
  local text="" line
  for line in "$@"; do text+="$line"$'\r\n'; done
  { printf '\xfe\xff'; printf '%s' "$text" | iconv -f UTF-8 -t UTF-16BE; } >"$file"
}

# pack_definition FILE: puts the file into the definition container in place.
pack_definition() {
  "$KVX_PACK" encode "$1" "$1.packed" || fail "kvxpack could not encode $1"
  mv "$1.packed" "$1"
}

# definition_distribution NAME ENCODING FORM LINE...: a folder with Setup.exe
# and the given definition (FORM plain or container) that the engine reads as
# its loose KVXset.dat. Prints its path.
definition_distribution() {
  local folder
  folder="$(new_distribution "$1")"
  write_any_definition "$folder/KVXset.dat" "$2" "${@:4}"
  [ "$3" = plain ] || pack_definition "$folder/KVXset.dat"
  : >"$folder/bp-kvxsetflag.dat"
  printf 'Demo App\r\n' >"$folder/DemoApp.txt"
  printf '%s' "$folder"
}

# run_observed FOLDER ARGS...: runs Setup.exe, answering every window, with
# Wine's message-box trace on; SETUP_MESSAGES holds the text of each message
# box shown, the system's and the engine's own, one a line (non-ASCII
# characters as Wine's \xNNNN escapes).
run_observed() {
  local saved="$WINEDEBUG"
  export WINEDEBUG=-all,+msgbox
  start_setup "$@"
  export WINEDEBUG="$saved"
  KVX_READ_NOTICES=1 wait_setup_answering "${RUN_LIMIT:-60}"
  SETUP_MESSAGES="$(tr -d '\r' <"$KVX_RUN_OUTPUT" |
    sed -n 's/^.*trace:msgbox:MSGBOX_OnInit L"\(.*\)"$/\1/p')"
  SETUP_MESSAGES+="$(printf '\n%s' "$SETUP_NOTICES" | sed '/^$/d')"
}

# assert_message TEXT: the last run showed a message box with exactly TEXT.
assert_message() {
  printf '%s\n' "$SETUP_MESSAGES" | grep -qxF -- "$1" ||
    fail "no message box [$1]; the run showed: ${SETUP_MESSAGES:-none} (windows ${SETUP_WINDOWS:-none})"
}

# assert_no_crash: the last run's output carries no sign of a crash.
assert_no_crash() {
  ! grep -qiE 'c0000005|unhandled exception|backtrace' "$KVX_RUN_OUTPUT" ||
    fail "Setup.exe crashed; its output:"$'\n'"$(head -n 40 "$KVX_RUN_OUTPUT")"
}
