#!/usr/bin/env bash
# The diagnostic log takes the definition's encoding and byte-order mark.
. "$(dirname "$0")/lib.sh"

# definition encoding | program name | expected first bytes of the log
cases=("utf8|Démo App|efbbbf49" "utf16le|Démo App|fffe4900" "ansi|Demo App|494e")
for case in "${cases[@]}"; do
  IFS='|' read -r encoding name mark <<<"$case"
  folder="$(new_distribution "$encoding" "$encoding" "$name")"
  log="$folder/Install Log-${name// /}.txt"
  # Notepad is disabled in the tests, so opening the log shows Wine's
  # "module not found" box: answer it.
  start_setup "$folder" "/DIAG"
  wait_setup_answering "${RUN_LIMIT:-60}"
  assert_exit 0 "of /DIAG with a $encoding definition"
  assert_file "$log" "log of the $encoding run"
  assert_eq "$mark" "$(leading_bytes "$log" $((${#mark} / 2)))" \
    "first bytes of the log written for a $encoding definition"
  assert_line "$log" "INSTALLATION LOG FILE FOR $name 1.0"
done
