#!/usr/bin/env bash
# Second installs into the example's folder. The folder holds KVXun.dat, so
# files of another installation may not overwrite anything there:
#  - an add-on with new files installs and writes its own "KVXun1.dat";
#  - a package whose file already exists there is refused (exit 35) before
#    anything is copied;
#  - the same package into a folder named after it without any kvxun*.dat
#    overwrites the existing file.
# Both packages carry NOWRITEKVXFILES:1: otherwise the engine copy
# ("kvxexec.dat", left by the first install) is itself an existing file; and
# ALLOWMULTIPLEVERSIONS:1, because the add-on's name begins the example's
# ("KVX" / "KVX Example"), which otherwise counts as another installed version.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=install_lib.sh
. "$(dirname "$0")/install_lib.sh"

folder_win='C:\Program Files (x86)\KVX Example'

# package NAME VERSION FILE...: a distribution C:\e2e\<test>\<NAME> installing
# the given files (each holding "NAME VERSION FILE") into the program folder.
package() {
  local name="$1" version="$2" folder file
  shift 2
  folder="$(new_distribution "$name")"
  local lines=("<PROGRAMINFO>" "NAME:$name" "VERSION:$version" "INITIALFOLDER:$name"
               "ALLOWMULTIPLEVERSIONS:1" "</PROGRAMINFO>" "<MISCELLANEOUS>" "NOWRITEKVXFILES:1" "</MISCELLANEOUS>" "<INSTALL>")
  for file in "$@"; do
    lines+=("$file<TO><PROGRAMFOLDER>")
    printf '%s %s %s\r\n' "$name" "$version" "$file" >"$folder/$file"
  done
  lines+=("</INSTALL>")
  write_definition "$folder/KVXset.dat" utf8 "${lines[@]}"
  : >"$folder/bp-kvxsetflag.dat"
  printf '%s' "$folder"
}

remove_example_traces
ensure_shared_dlls_key
run_setup "$(example_distribution dist)" /VERYSILENT
assert_exit 0 "for the example"
assert_file "$EXAMPLE_FOLDER/KVXun.dat" "uninstall data of the example"
example_data="$(md5sum <"$EXAMPLE_FOLDER/KVXun.dat")"
readme="$(md5sum <"$EXAMPLE_FOLDER/readme.txt")"

# An add-on whose name is part of the folder's: new files only.
addon="$(package KVX 1.0 extras.txt)"
run_setup "$addon" "/VERYSILENT /D=\"$folder_win\""
assert_exit 0 "for the add-on (log: $(read_text "$addon/Install Log-KVX.txt" 2>/dev/null | tail -n 12))"
assert_file "$EXAMPLE_FOLDER/extras.txt" "add-on file"
assert_file "$EXAMPLE_FOLDER/KVXun1.dat" "uninstall data of the add-on"
assert_line "$EXAMPLE_FOLDER/KVXun1.dat" "NAME:KVX"
assert_line "$EXAMPLE_FOLDER/KVXun1.dat" "$folder_win\\extras.txt"
assert_eq "$example_data" "$(md5sum <"$EXAMPLE_FOLDER/KVXun.dat")" "KVXun.dat after the add-on"
command="$(reg_data "$UNINSTALL_KEY\\KVX 1.0" 32 UninstallString)"
[[ "$command" == *"$folder_win\\KVXun1.dat"* ]] ||
  fail "the add-on's UninstallString does not name KVXun1.dat: [$command]"

# A package named after the folder that would overwrite the example's readme.
clash="$(package Example 2.0 fresh.txt readme.txt)"
run_setup "$clash" "/VERYSILENT /D=\"$folder_win\""
assert_exit 35 "for a package overwriting a file of another installation"
assert_eq "$readme" "$(md5sum <"$EXAMPLE_FOLDER/readme.txt")" "the example's readme after the refusal"
assert_no_file "$EXAMPLE_FOLDER/fresh.txt" "a file of the refused package was copied"
assert_no_file "$EXAMPLE_FOLDER/KVXun2.dat" "the refused package wrote uninstall data"
! reg_query "$UNINSTALL_KEY\\Example 2.0" 32 >/dev/null || fail "the refused package has an Add/Remove entry"

# The same package into its own folder, which holds no kvxun*.dat: overwritten.
own="$WORK/Example Own"
mkdir -p "$own"
printf 'old readme\r\n' >"$own/readme.txt"
rm -f "$clash/Install Log-Example.txt"
run_setup "$clash" "/VERYSILENT /D=\"$(drive_c_path "$own")\""
assert_exit 0 "for the package in a folder without uninstall data"
assert_line "$own/readme.txt" "Example 2.0 readme.txt"
assert_file "$own/KVXun.dat" "uninstall data of the package"
wine reg delete "$UNINSTALL_KEY\\Example 2.0" /f /reg:32 >/dev/null 2>&1 || true
wine reg delete "$UNINSTALL_KEY\\KVX 1.0" /f /reg:32 >/dev/null 2>&1 || true
note "second installs follow the overwrite rule of folders with uninstall data"
