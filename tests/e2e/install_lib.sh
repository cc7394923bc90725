# Helpers for the end-to-end tests of complete installations (test_install_*.sh):
# the example distribution of examples/, its expected traces, a shortcut reader
# and snapshots of drive_c and the registry. Sourced after lib.sh.
# shellcheck shell=bash

KVX_WIN_BUILD_DIR="${KVX_WIN_BUILD_DIR:-$(dirname "$KVX_SETUP_EXE")}"
KVX_EXAMPLES_DIR="$KVX_E2E_LIB_DIR/../../examples"
DRIVE_C="$WINEPREFIX/drive_c"

# Where the example lands in a 64-bit prefix (the engine is a 32-bit program).
EXAMPLE_FOLDER="$DRIVE_C/Program Files (x86)/KVX Example"
EXAMPLE_FOLDER_WIN='C:\Program Files (x86)\KVX Example'
EXAMPLE_DLL="$DRIVE_C/Program Files (x86)/Common Files/KVX Example/kvxexample.dll"
EXAMPLE_DLL_WIN='C:\Program Files (x86)\Common Files\KVX Example\kvxexample.dll'
PUBLIC_DESKTOP="$DRIVE_C/users/Public/Desktop"
COMMON_PROGRAMS="$DRIVE_C/ProgramData/Microsoft/Windows/Start Menu/Programs"
UNINSTALL_KEY='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
SHARED_DLLS_KEY='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs'

# example_distribution NAME: the example distribution in C:\e2e\<test>\NAME
# (examples/make_distribution.sh from the Windows build); prints its path.
example_distribution() {
  local folder="$WORK/$1"
  bash "$KVX_EXAMPLES_DIR/make_distribution.sh" "$KVX_WIN_BUILD_DIR" "$folder" >&2 ||
    fail "cannot lay out the example distribution"
  printf '%s' "$folder"
}

# delete_key_in_both_views KEY: KEY removed from the 32-bit and the 64-bit
# registry view, when present.
delete_key_in_both_views() {
  local view
  for view in 32 64; do
    wine reg delete "$1" /f "/reg:$view" >/dev/null 2>&1 || true
  done
}

# The prefix is shared by every test of a run: an earlier test's example
# install is removed (files, shortcuts, registry in both views) before a test
# installs it again.
remove_example_traces() {
  rm -rf "$EXAMPLE_FOLDER" "$(dirname "$EXAMPLE_DLL")" "$COMMON_PROGRAMS/KVX Example" \
    "$PUBLIC_DESKTOP/KVX Example.lnk"
  local view
  for view in 32 64; do
    wine reg delete 'HKLM\SOFTWARE\KVX Example' /f "/reg:$view" >/dev/null 2>&1 || true
    wine reg delete "$UNINSTALL_KEY\\KVX Example 1.0" /f "/reg:$view" >/dev/null 2>&1 || true
    wine reg delete "$SHARED_DLLS_KEY" /v "$EXAMPLE_DLL_WIN" /f "/reg:$view" >/dev/null 2>&1 || true
  done
}

# forget_install FOLDER ENTRY: what an earlier run left of a test program, its
# folder and its Add/Remove Programs key ENTRY ("Name 1.0") in both views.
forget_install() {
  rm -rf "$1"
  local view
  for view in 32 64; do
    wine reg delete "$UNINSTALL_KEY\\$2" /f "/reg:$view" >/dev/null 2>&1 || true
  done
}

# A fresh prefix has no SharedDLLs key (real Windows always has one).
# one_file_distribution DIR FILE TEXT LINES...: DIR with Setup.exe, one payload
# file holding the line TEXT, and the loose definition LINES (UTF-8).
one_file_distribution() {
  local dist="$1" file="$2" text="$3"
  shift 3
  mkdir -p "$dist"
  cp "$KVX_SETUP_EXE" "$dist/Setup.exe"
  printf '%s\r\n' "$text" >"$dist/$file"
  write_definition "$dist/KVXset.dat" utf8 "$@"
  : >"$dist/bp-kvxsetflag.dat"
}

# embedded_distribution DIR FILE TEXT LINES...: as one_file_distribution, but
# the definition is packed into Setup.exe as RCDATA 17 with the Windows
# resource calls, the shipped layout: no loose definition, no flag file.
embedded_distribution() {
  local dist="$1"
  one_file_distribution "$@"
  "$KVX_PACK" encode "$dist/KVXset.dat" "$WORK/container.dat" || fail "kvxpack could not encode"
  rm "$dist/KVXset.dat" "$dist/bp-kvxsetflag.dat"
  wine "$KVX_WIN_BUILD_DIR/examples/embed_definition.exe" "$(drive_c_path "$dist/Setup.exe")" \
    "$(drive_c_path "$WORK/container.dat")" </dev/null >"$WORK/embed.out" 2>&1 ||
    fail "embedding the definition: $(cat "$WORK/embed.out")"
}

# uninstall_entry KEY VIEW PATTERN: runs the UninstallString of the Add/Remove
# entry KEY in VIEW with /AUTO and waits until no process matching PATTERN (the
# uninstaller and its clean-up copy) is left. Sets UNINSTALL_EXIT.
uninstall_entry() {
  local command
  command="$(reg_data "$1" "$2" UninstallString)"
  [ -n "$command" ] || fail "no Add/Remove entry to uninstall: $1"
  printf '@echo off\r\n%s /AUTO\r\necho EXIT=%%ERRORLEVEL%%\r\n' "$command" >"$WORK/uninstall.bat"
  wine cmd /c "$(drive_c_path "$WORK/uninstall.bat")" >"$WORK/uninstall.out" 2>&1 </dev/null || true
  UNINSTALL_EXIT="$(tr -d '\r' <"$WORK/uninstall.out" | sed -n 's/^EXIT=\([0-9-]*\)$/\1/p')"
  for _ in $(seq 50); do pgrep -f "$3" >/dev/null || break; sleep 0.2; done
}

ensure_shared_dlls_key() {
  local view
  for view in 32 64; do
    wine reg add "$SHARED_DLLS_KEY" /f "/reg:$view" >/dev/null 2>&1 || fail "cannot create SharedDLLs ($view)"
  done
}

# reg_data KEY VIEW VALUE: the data of one value ("" when missing).
reg_data() {
  reg_query "$1" "$2" "$3" | awk -v name="$3" '
    { line = $0; sub(/^ +/, "", line) }
    index(line, name) == 1 {
      rest = substr(line, length(name) + 1)
      if (match(rest, /^ +REG_[A-Z_]+ +/)) { print substr(rest, RLENGTH + 1); exit }
      if (match(rest, /^ +REG_[A-Z_]+$/)) { print ""; exit }
    }'
}

# reg_type KEY VIEW VALUE: the type of one value (REG_SZ, REG_DWORD...).
reg_type() {
  reg_query "$1" "$2" "$3" | awk -v name="$3" '
    { line = $0; sub(/^ +/, "", line) }
    index(line, name) == 1 && match(substr(line, length(name) + 1), /REG_[A-Z_]+/) {
      print substr(line, length(name) + 1 + RSTART - 1, RLENGTH); exit }'
}

assert_reg() {
  local key="$1" view="$2" name="$3" expected="$4"
  assert_eq "$expected" "$(reg_data "$key" "$view" "$name")" "registry $key [$name] (${view}-bit view)"
}

assert_no_reg_key() {
  ! reg_query "$1" "$2" >/dev/null || fail "registry key should not exist in the ${2}-bit view: $1"
}

# link_info FILE.lnk: lnkinfo.exe's lines (Target=..., Arguments=..., ...).
link_info() {
  local tools="$DRIVE_C/e2e/tools"
  if [ ! -f "$tools/lnkinfo.exe" ]; then
    mkdir -p "$tools"
    cp "$KVX_WIN_BUILD_DIR/examples/lnkinfo.exe" "$tools/" || fail "lnkinfo.exe is not built"
  fi
  wine 'C:\e2e\tools\lnkinfo.exe' "$(drive_c_path "$1")" 2>/dev/null | tr -d '\r'
}

# assert_link FILE.lnk TARGET [ARGUMENTS]: the link exists and resolves to
# TARGET, whose own icon it shows (the default for a link to a file).
assert_link() {
  assert_file "$1" "shortcut"
  local info
  info="$(link_info "$1")"
  assert_eq "Target=$2" "$(grep '^Target=' <<<"$info")" "target of $(basename "$1")"
  assert_eq "Icon=$2" "$(grep '^Icon=' <<<"$info")" "icon of $(basename "$1")"
  [ $# -lt 3 ] || assert_eq "Arguments=$3" "$(grep '^Arguments=' <<<"$info")" "arguments of $(basename "$1")"
}

# The install log's phase lines, in order, without their time stamps.
log_phase_lines() {
  read_text "$1" | sed -n 's/^.* - \(\(BEGIN\|END\) .*\)$/\1/p'
}

# --- snapshots: what a rolled-back install must leave as it found ------------

# Files and folders of drive_c outside the tests' own folders and the temp folders.
drive_c_listing() {
  (cd "$DRIVE_C" && find . \( -path ./e2e -o -path ./windows/temp -o -path './users/*/Temp' \
      -o -path './users/*/AppData/Local/Temp' \) -prune -o -print | LC_ALL=C sort)
}

# The machine's and the user's software keys in both views, as text; Wine's
# own keys (its desktop's temporary parameters come and go) are left out.
registry_listing() {
  local part root view file="$WORK/registry-export.reg"
  for part in 'HKLM\SOFTWARE:32' 'HKLM\SOFTWARE:64' 'HKCU\Software:64'; do
    root="${part%:*}" view="${part##*:}"
    rm -f "$file"
    wine reg export "$root" "$(drive_c_path "$file")" "/reg:$view" /y >/dev/null 2>&1 ||
      fail "cannot export $root ($view)"
    printf '### %s %s\n' "$root" "$view"
    iconv -f UTF-16LE -t UTF-8 "$file" | tr -d '\r' |
      awk '/^\[/ { wine = ($0 ~ /^\[HKEY_CURRENT_USER\\Software\\Wine(\\|\])/) } !wine'
  done
}

# --- what a complete install of the example leaves ----------------------------

# check_example_files DIST: every file identical to its source in DIST.
check_example_files() {
  local dist="$1" file
  for file in hello.exe readme.txt data/settings.ini data/images/logo.txt data/images/banner.txt \
      data/sounds/readme-sounds.txt data/sounds/effects/chime.txt; do
    assert_file "$EXAMPLE_FOLDER/$file" "installed file"
    cmp -s "$dist/$file" "$EXAMPLE_FOLDER/$file" || fail "$file differs from its source"
  done
  assert_file "$EXAMPLE_FOLDER/Uninstall-KVXExample.exe" "uninstaller"
  assert_file "$EXAMPLE_DLL" "shared DLL"
  cmp -s "$dist/kvxexample.dll" "$EXAMPLE_DLL" || fail "the DLL differs from its source"
  # The program run at the end wrote its marker.
  assert_file "$EXAMPLE_FOLDER/FirstRun.txt" "marker of the program run at the end"
  grep -q '/firstrun' "$EXAMPLE_FOLDER/FirstRun.txt" || fail "FirstRun.txt lacks the argument"
}

check_example_registry() {
  local settings='HKLM\SOFTWARE\KVX Example\Settings' native='HKLM\SOFTWARE\KVX Example\Native'
  assert_reg "$settings" 32 InstallPath "$EXAMPLE_FOLDER_WIN"
  assert_reg "$settings" 32 Launches 0x7
  assert_eq REG_DWORD "$(reg_type "$settings" 32 Launches)" "type of Launches"
  assert_no_reg_key "$settings" 64
  assert_reg "$native" 64 Edition "64-bit view"
  assert_no_reg_key "$native" 32
  # Self-registration of the 32-bit DLL and its shared count.
  assert_reg 'HKLM\SOFTWARE\KVX Example' 32 Registered "$EXAMPLE_DLL_WIN"
  assert_reg "$SHARED_DLLS_KEY" 32 "$EXAMPLE_DLL_WIN" 0x1
}

check_example_shortcuts() {
  local group="$COMMON_PROGRAMS/KVX Example"
  assert_link "$PUBLIC_DESKTOP/KVX Example.lnk" "$EXAMPLE_FOLDER_WIN\\hello.exe"
  assert_link "$group/KVX Example.lnk" "$EXAMPLE_FOLDER_WIN\\hello.exe" "/greet"
  assert_link "$group/Read Me.lnk" "$EXAMPLE_FOLDER_WIN\\readme.txt"
  assert_link "$group/Uninstall KVX Example.lnk" "$EXAMPLE_FOLDER_WIN\\Uninstall-KVXExample.exe"
  local url="$group/KVX Example on the Web.url"
  assert_file "$url" "internet shortcut"
  assert_line "$url" "[InternetShortcut]"
  assert_line "$url" "URL=https://example.com/kvx-example"
}

check_example_add_remove_entry() {
  local key="$UNINSTALL_KEY\\KVX Example 1.0"
  assert_reg "$key" 32 DisplayName "KVX Example 1.0"
  assert_reg "$key" 32 DisplayVersion "1.0"
  assert_reg "$key" 32 Publisher "KVX Example Works"
  assert_reg "$key" 32 InstallLocation "$EXAMPLE_FOLDER_WIN\\"
  local command
  command="$(reg_data "$key" 32 UninstallString)"
  [[ "$command" == *"Uninstall-KVXExample.exe"*"$EXAMPLE_FOLDER_WIN\\KVXun.dat"* ]] ||
    fail "UninstallString does not name the uninstaller and KVXun.dat: [$command]"
  assert_no_reg_key "$key" 64
}

# start_holding PROGRAM ARGS...: starts PROGRAM (a copy of hold_file.exe) with
# ARGS, waits until it holds what it was asked to, and ends it with the test.
start_holding() {
  local program="$1" ready="$WORK/holding.txt"
  shift
  rm -f "$ready"
  wine "$(drive_c_path "$program")" "$@" /READY "$(drive_c_path "$ready")" >/dev/null 2>&1 &
  HOLDER=$!
  trap stop_holding EXIT
  for _ in $(seq 100); do [ -f "$ready" ] && break; sleep 0.1; done
  [ -f "$ready" ] || fail "the holding program did not start: $program $*"
}

stop_holding() {
  kill "$HOLDER" 2>/dev/null || true
  wait "$HOLDER" 2>/dev/null || true
}

# reg_key_sddl KEY NAME: the access list of a 32-bit view registry key as
# SDDL, read with the built permissions tool (the file the uninstaller carries).
reg_key_sddl() {
  local key="$1" name="$2" win_work
  win_work="$(drive_c_path "$WORK")"
  [ -f "$WORK/KVX-SetACL.exe" ] || cp "$KVX_WIN_BUILD_DIR/KVX-SetACL.exe" "$WORK/KVX-SetACL.exe"
  rm -f "$WORK/$name.dat"
  run_batch "$name" "\"$win_work\\KVX-SetACL.exe\" -on \"$key\" -ot reg -actn list -lst \"f:sddl;w:d\" -bckp \"$win_work\\$name.dat\"" >&2
  assert_eq 0 "$BATCH_EXIT" "listing the access list of $key"
  tr -d '\r' <"$WORK/$name.dat" | cut -f3
}
