#!/usr/bin/env bash
# The splash of interactive runs with SHOWWELCOME:1: a window titled with its
# caption on one line ("Welcome to <name> <version>"), 425x177 pixels at
# 96 DPI, centred, its back colour fading from beige to RGB(96,158,237) with
# yellow text; then the second stage runs and the wizard follows (cancelled
# here). A fatal message after the fade takes the splash's place: the splash
# hides and the box is readable. Start-up audio (a WAV file, an unplayable MP3
# file) never breaks a run, with or without a sound device.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=wizard_lib.sh
. "$(dirname "$0")/wizard_lib.sh"

NAME="Splash Demo"
TITLE="Welcome to $NAME 1.0"

# splash_distribution FOLDER-NAME MISCELLANEOUS-LINES...: a distribution that
# shows the welcome with the version. Prints its folder.
splash_distribution() {
  local folder
  folder="$(new_distribution "$1")"
  shift
  write_definition "$folder/KVXset.dat" utf8 "<PROGRAMINFO>" "NAME:$NAME" "VERSION:1.0" \
    "</PROGRAMINFO>" "<GUI>" "SHOWWELCOME:1" "WELCOMEVERSION:1" "</GUI>" \
    "<MISCELLANEOUS>" "$@" "</MISCELLANEOUS>" "<INSTALL>" "DemoApp.txt<TO><PROGRAMFOLDER>" \
    "</INSTALL>"
  : >"$folder/bp-kvxsetflag.dat"
  printf 'Demo App\r\n' >"$folder/DemoApp.txt"
  printf '%s' "$folder"
}

# pixel SHOT X Y: "r,g,b" of one pixel of a screenshot.
pixel() {
  local at="p{$2,$3}"
  convert "$1" -format "%[fx:int(255*$at.r)],%[fx:int(255*$at.g)],%[fx:int(255*$at.b)]" info:
}

# finish_run: the wizard follows the splash; its Cancel ends the run with 22.
finish_run() {
  ui_click "$NAME 1.0 Install" "Cancel" 60
  wait_setup 30
  assert_exit 22 "(the wizard after the splash, cancelled)"
}

# --- the splash and its fade ---------------------------------------------------
dist="$(splash_distribution splash)"
start_setup "$dist"
splash="$(wait_window "$TITLE" 30)"
early="$(screenshot fade-early.png)"
eval "$(xdotool getwindowgeometry --shell "$splash")"
note "splash window: ${WIDTH}x${HEIGHT} at $X,$Y; photographed mid-fade: $early"
[ $(((WIDTH - 425) ** 2)) -le 4 ] && [ $(((HEIGHT - 177) ** 2)) -le 4 ] ||
  fail "the splash is not 6375x2655 twips (425x177 pixels): ${WIDTH}x${HEIGHT}"
[ $(((X + WIDTH / 2 - 512) ** 2)) -le 16 ] && [ $(((Y + HEIGHT / 2 - 384) ** 2)) -le 16 ] ||
  fail "the splash is not centred: ${WIDTH}x${HEIGHT} at $X,$Y"
early_color="$(pixel "$early" $((X + 20)) $((Y + 20)))"
# The fade takes 1.1 s and the splash then stays 1.5 s at its end colour.
sleep 1.6
late="$(screenshot fade-end.png)"
late_color="$(pixel "$late" $((X + 20)) $((Y + 20)))"
note "back colour mid-fade $early_color, at the end $late_color"
[ "$late_color" = "96,158,237" ] || fail "the fade did not end at 96,158,237: $late_color"
[ "${early_color%%,*}" -gt 96 ] || fail "the first picture shows no fade in progress: $early_color"
frame="$(pixel "$late" $((X + 3)) $((Y + HEIGHT / 2)))"
[ "$frame" = "0,0,0" ] || fail "no dark frame inside the border: $frame"
yellow="$(convert "$late" -crop "${WIDTH}x${HEIGHT}+$X+$Y" -fill black +opaque 'rgb(255,255,0)' \
  -fill white -opaque 'rgb(255,255,0)' -format '%[fx:int(mean*w*h)]' info:)"
note "yellow text pixels: $yellow"
[ "$yellow" -gt 500 ] || fail "the splash shows no yellow caption"
finish_run
note "the splash faded and the run ended with $SETUP_EXIT"

# --- a fatal message after the fade takes the splash's place ---------------
dist="$(splash_distribution fatal "OSDIAG:12.0.30000.0.1.1")"
start_setup "$dist"
splash="$(wait_window "$TITLE" 30)"
box=""
for _ in $(seq 300); do
  box="$(xdotool search --onlyvisible --name '.' 2>/dev/null | grep -vx "$splash" |
    head -n 1 || true)"
  [ -z "$box" ] || break
  sleep 0.1
done
[ -n "$box" ] || fail "no message after the splash"
sleep 0.3
shot="$(screenshot fatal-over-splash.png)"
note "message \"$(xdotool getwindowname "$box")\" after the splash photographed: $shot"
[ -z "$(xdotool search --onlyvisible --name "^$TITLE\$" 2>/dev/null)" ] ||
  fail "the splash is still shown behind the message box"
# The box is centred on the screen where the splash stood.
centre="$(pixel "$shot" 512 384)"
case "$centre" in
  96,158,237 | 255,255,0 | 0,0,0) fail "no painted message box at the centre (pixel $centre)" ;;
esac
press_key "$box" Return
# The refusal has a second message ("Your Operating System is not supported...").
wait_setup_answering 30
note "windows answered after the refusal: ${SETUP_WINDOWS:-none}"
assert_exit 29 "(unsupported Windows after the splash)"

# --- start-up audio ---------------------------------------------------------------
# A short WAV file (8 kHz, 8-bit mono, half a second of silence) played in a loop
# until the run ends, and an MP3 file that is no MP3 at all.
dist="$(splash_distribution audio-wav "AUDIOPLAY:1" "AUDIOLOOP:1")"
python3 - "$dist/audio.wav" <<'PY'
import struct, sys
samples = bytes([128]) * 4000
header = b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVEfmt " + struct.pack(
    "<IHHIIHH", 16, 1, 1, 8000, 8000, 1, 8) + b"data" + struct.pack("<I", len(samples))
open(sys.argv[1], "wb").write(header + samples)
PY
start_setup "$dist"
wait_window "$TITLE" 30 >/dev/null
finish_run
note "a run with audio.wav ended with $SETUP_EXIT"

dist="$(splash_distribution audio-mp3 "AUDIOPLAY:1")"
printf 'not an mp3' >"$dist/audio.mp3"
start_setup "$dist"
wait_window "$TITLE" 30 >/dev/null
finish_run
note "a run with an unplayable audio.mp3 ended with $SETUP_EXIT"
