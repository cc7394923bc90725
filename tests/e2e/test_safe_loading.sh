#!/usr/bin/env bash
# Setup.exe must not load a DLL planted beside it or in the current directory.
# Every DLL it imports or loads gets a planted copy that leaves a marker when
# mapped; Wine is told to search like Windows for those names.
. "$(dirname "$0")/lib.sh"

wine_builtins=/usr/lib/i386-linux-gnu/wine/i386-windows
# Windows maps these from system32 whatever the search order (KnownDLLs).
known_dlls=" advapi32 clbcatq combase comdlg32 coml2 gdi32 gdiplus imagehlp imm32 kernel32
  kernelbase msctf msvcrt normaliz nsi ntdll ole32 oleaut32 psapi rpcrt4 sechost setupapi
  shcore shell32 shlwapi user32 wldap32 ws2_32 "

imports_of() {
  i686-w64-mingw32-objdump -p "$1" 2>/dev/null | awk '/DLL Name/ {print tolower($3)}' | sed 's/\.dll$//'
}

# Wine's own DLLs pull in further DLLs at load time (its user32 imports
# version.dll, which Windows' does not); those load before Setup.exe runs a
# single instruction, so planting them tests Wine rather than the engine.
wine_load_closure() {
  local -A seen=()
  local queue=("$@") name
  while [ "${#queue[@]}" -gt 0 ]; do
    name="${queue[0]}"
    queue=("${queue[@]:1}")
    [ -z "${seen[$name]:-}" ] || continue
    seen[$name]=1
    [ -f "$wine_builtins/$name.dll" ] && mapfile -t -O "${#queue[@]}" queue < <(imports_of "$wine_builtins/$name.dll")
  done
  printf '%s\n' "${!seen[@]}"
}

mapfile -t engine_imports < <(imports_of "$KVX_SETUP_EXE")
mapfile -t planted < <(printf '%s\n' version comctl32 uxtheme "${engine_imports[@]}" | sort -u)
excluded=" $(wine_load_closure "${engine_imports[@]}" | tr '\n' ' ') $known_dlls "
overrides=()
for name in "${planted[@]}"; do
  [[ "$excluded" == *" $name "* ]] || overrides+=("$name")
done
note "planted: ${planted[*]}; searched like Windows: ${overrides[*]}"
[[ " ${overrides[*]} " == *" comctl32 "* && " ${overrides[*]} " == *" uxtheme "* ]] ||
  fail "comctl32 and uxtheme must be among the overridden names"
override_list="$KVX_BASE_OVERRIDES$(printf ';%s=n,b' "${overrides[@]}")"

planted_dll="$WORK/planted.dll"
i686-w64-mingw32-gcc -O2 -shared -Wl,--kill-at -o "$planted_dll" "$FIXTURES/planted_dll.c"
i686-w64-mingw32-gcc -O2 -o "$WORK/control.exe" "$FIXTURES/load_time_import.c" -luxtheme

plant_all() {
  local name
  for name in "${planted[@]}"; do cp "$planted_dll" "$1/$name.dll"; done
}

markers() { find "$1" -maxdepth 1 -iname 'planted-*.txt' -printf '%f '; }

# Planted beside Setup.exe (also the current directory), then only in the
# current directory.
folder="$(new_distribution beside ansi)"
plant_all "$folder"
cwd="$WORK/cwd"
mkdir -p "$cwd"
plant_all "$cwd"
demo_definition
write_definition "$cwd/KVXset.dat" ansi "${DEFINITION[@]}"
: >"$cwd/bp-kvxsetflag.dat"
other="$(new_distribution other ansi)"

export WINEDLLOVERRIDES="$override_list"
# Notepad is disabled in the tests; its "module not found" box is answered.
start_setup "$folder" "/DIAG"
wait_setup_answering "${RUN_LIMIT:-60}"
assert_exit 0 "of /DIAG with DLLs planted beside Setup.exe"
[ -z "$(markers "$folder")" ] || fail "Setup.exe loaded planted DLLs from its folder: $(markers "$folder")"

RUN_CWD="$cwd" start_setup "$other" "/DIAG"
wait_setup_answering "${RUN_LIMIT:-60}"
assert_exit 0 "of /DIAG with DLLs planted in the current directory"
[ -z "$(markers "$cwd")" ] || fail "Setup.exe loaded planted DLLs from the current directory: $(markers "$cwd")"

# Positive control: a program that imports uxtheme.dll plainly, in the same
# folder with the same overrides, does load the planted copy.
cp "$WORK/control.exe" "$folder/control.exe"
(cd "$folder" && wine control.exe >/dev/null 2>&1) || true
[[ "$(markers "$folder")" == *[Uu][Xx][Tt][Hh][Ee][Mm][Ee]* ]] ||
  fail "the control program did not load the planted uxtheme.dll: this test cannot see a load"
note "control program loaded the planted DLL, as expected"
