#!/usr/bin/env bash
# The secondary windows the engine cannot reach by itself yet (the wizard and
# the patch window call them): the create-folder question, the restart
# question of the message box, the folder chooser and the licence window,
# shown by a small program built on the Windows build's own window code.
. "$(dirname "$0")/lib.sh"

build_dir="${KVX_WIN_BUILD_DIR:-$(dirname "$KVX_SETUP_EXE")}"
gallery="$WORK/gallery.exe"
i686-w64-mingw32-g++ -std=c++20 -Os -municode -static -DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN \
  -DNOMINMAX -D_WIN32_WINNT=0x0601 -I"$KVX_E2E_LIB_DIR/../.." -o "$gallery" \
  "$FIXTURES/window_gallery.cpp" "$build_dir/libkvx_win32.a" "$build_dir/libkvx_engine.a" \
  -lole32 -loleaut32 -luuid -lshell32 -lshlwapi -lcomdlg32 -ladvapi32 -lgdi32 -luser32 ||
  fail "cannot build the window gallery"

# show WINDOW TITLE SHOT KEY...: shows the window, photographs it, types the
# keys into it ("click:X Y" clicks there on the screen) and prints what the
# gallery reported.
show() {
  local which="$1" title="$2" shot="$3" window output="$WORK/$1.out"
  shift 3
  wine "$gallery" "$which" >"$output" 2>/dev/null &
  local pid=$!
  window="$(wait_window "$title" 30)"
  sleep 0.5
  screenshot "$shot" >/dev/null
  local key
  for key in "$@"; do
    case "$key" in
      click:*) xdotool mousemove --sync ${key#click:} click 1 2>/dev/null ;;
      *) press_key "$window" "$key" ;;
    esac
    sleep 0.3
  done
  local waited=0
  while kill -0 "$pid" 2>/dev/null; do
    [ "$waited" -lt 100 ] || { kill "$pid"; fail "the $which window did not close"; }
    sleep 0.1
    waited=$((waited + 1))
  done
  tr -d '\r' <"$output"
}

assert_eq "create=1" "$(show createdir "Create Folder?" create-folder.png Return)" "Return on the question"
assert_eq "create=0" "$(show createdir "Create Folder?" create-folder-esc.png Escape)" "Esc on the question"
assert_eq "result=1 checked=1" "$(show restart Notice restart-question.png Tab space Return)" \
  "the restart question with its box ticked"
assert_eq "chosen=0" "$(show chooser "Choose Folder" folder-chooser.png Escape)" "the cancelled chooser"
# Install is disabled until the user agrees: Return alone does nothing, Alt+F4 closes (2).
assert_eq "choice=2" "$(show disclaimer-label "Demo App License Agreement" disclaimer-label.png Return alt+F4)" \
  "the licence window closed"
# The window is centred on the 1024 x 768 screen: "agree", then Start Install.
assert_eq "choice=0" "$(show disclaimer-box "Demo App License Agreement" disclaimer-box.png \
  "click:252 500" "click:627 526")" "Install after agreeing"
