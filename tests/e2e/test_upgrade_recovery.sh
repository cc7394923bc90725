#!/usr/bin/env bash
# Files an interrupted upgrade left in the temp folder's KVXUpgradeTemp: the
# next start of the same program version puts them back before it installs;
# a list it cannot follow ends a very silent run with 9 and the error-return
# file; another program's list is left alone.
. "$(dirname "$0")/lib.sh"

temp="$(temp_folder)"
parked="$temp/KVXUpgradeTemp"
return_file="$temp/kvxreturnerror.dat"
home="$WORK/user-data"

# park FIRST_LINE DESTINATION: one waiting file "1.dat" with its list.
park() {
  rm -rf "$parked"
  mkdir -p "$parked"
  printf 'the user data\r\n' >"$parked/1.dat"
  printf '%s\r\n%s\\1.dat<TO>C:\\unused.txt<ORIGSOURCE>%s\r\n' \
    "$1" "$(drive_c_path "$(realpath "$parked")")" "$2" >"$parked/upgfilelist.dat"
}

folder="$(new_distribution recovery utf16le)"

# Put back, then the install goes on.
rm -rf "$home" "$return_file"
park "Demo App 1.0" "$(drive_c_path "$home")\\Saved\\kept.txt"
start_setup "$folder" "/VERYSILENT"
wait_setup_answering 60
assert_exit 0 "after putting the waiting file back"
[ -z "$SETUP_WINDOWS" ] || fail "a very silent run showed $SETUP_WINDOWS"
assert_file "$home/Saved/kept.txt" "the restored file"
assert_eq "the user data" "$(tr -d '\r' <"$home/Saved/kept.txt")" "restored content"
[ ! -e "$parked" ] || fail "the emptied KVXUpgradeTemp folder is still there"

# A line that names no full local path: nothing moves, the run ends with 9.
folder="$(new_distribution recovery-refused utf16le)"
rm -f "$return_file"
park "Demo App 1.0" "Saved\\kept.txt"
start_setup "$folder" "/VERYSILENT"
wait_setup_answering 60
assert_exit 9 "after a reversal that could not complete"
[ -z "$SETUP_WINDOWS" ] || fail "a very silent run showed $SETUP_WINDOWS"
assert_file "$parked/1.dat" "the waiting file"
mapfile -t lines < <(read_text "$return_file")
case "${lines[0]}" in
  "Important: A previous upgrade installation failed"*"An attempted reversal was NOT successful"*) ;;
  *) fail "unexpected reason line: ${lines[0]}" ;;
esac

# Another program's waiting data is not touched.
folder="$(new_distribution recovery-foreign utf16le)"
park "Other App 1.0" "$(drive_c_path "$home")\\other.txt"
start_setup "$folder" "/VERYSILENT"
wait_setup_answering 60
assert_exit 0 "beside another program's waiting data"
assert_file "$parked/1.dat" "the other program's waiting file"
assert_no_file "$home/other.txt" "a file of another program's list"
rm -rf "$parked"
