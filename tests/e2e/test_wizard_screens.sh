#!/usr/bin/env bash
# Screenshots of the wizard kept as artifacts for a person to look at: every
# screen in English, and the welcome and installing screens in German,
# Japanese, Russian and Simplified Chinese, at 96 and 144 DPI. Each run is
# checked to show its translated caption and buttons and to install (exit 0).
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=wizard_lib.sh
. "$(dirname "$0")/wizard_lib.sh"

# The translations name the fonts Windows has (Arial, Meiryo, Microsoft
# YaHei); the host's free fonts stand in for them, as the language support
# falls back to English when a language's font is missing.
FONTS_KEY='HKCU\Software\Wine\Fonts\Replacements'
DPI_KEY='HKCU\Control Panel\Desktop'
restore() {
  end_leftover_setups
  local face
  for face in Arial "メイリオ" "微软雅黑"; do wine reg delete "$FONTS_KEY" /v "$face" /f >/dev/null 2>&1 || true; done
  wine reg add "$DPI_KEY" /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 || true
}
trap restore EXIT
wine reg add "$FONTS_KEY" /v Arial /d "Liberation Sans" /f >/dev/null 2>&1 || fail "cannot provide Arial"
wine reg add "$FONTS_KEY" /v "メイリオ" /d "IPAPGothic" /f >/dev/null 2>&1 || fail "cannot provide Meiryo"
wine reg add "$FONTS_KEY" /v "微软雅黑" /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1 || fail "cannot provide YaHei"

PROGRAM="Demo App 1.0"
RUN_PROGRAM=("<RUNPROGRAMS>" "C:\\windows\\system32\\ping.exe -n 4 localhost" "</RUNPROGRAMS>")

# language NAME|CAPTION|NEXT|INSTALLING TITLE, in the translation file's words.
LANGUAGES=(
  "GERMAN|Installation von $PROGRAM|Weiter|$PROGRAM wird installiert. Bitte warten..."
  "JAPANESE|$PROGRAM のインストール|次へ|$PROGRAM をインストールしています。 しばらくお待ちください..."
  "RUSSIAN|Установка $PROGRAM|Далее|Установка $PROGRAM. Пожалуйста, подождите..."
  "CHINESE (SIMPLIFIED)|$PROGRAM 安装|下一步|正在安装 $PROGRAM。 请稍候..."
)

# walk NAME DIST CAPTION NEXT INSTALLING LANGUAGE-SWITCH...: welcome, Next, installing, end.
walk() {
  local name="$1" dist="$2" caption="$3" next="$4" installing="$5"
  shift 5
  start_setup "$dist" /NOINSTSUCCESSMSG "$@"
  wait_window "$caption" 60 >/dev/null
  ui_wait "$caption" "$next" 30
  shoot "$name-welcome"
  ui_click "$caption" "$next"
  ui_wait "$caption" "$installing" 60
  shoot "$name-installing"
  wait_setup 90
  assert_exit 0 "($name)"
}

# English: every screen, at both scales.
english_dist() {
  local dist
  dist="$(new_distribution "english-$1" utf8)"
  write_definition "$dist/KVXset.dat" utf8 "<PROGRAMINFO>" "NAME:Demo App" "VERSION:1.0" "</PROGRAMINFO>" \
    "<INSTALL>" "DemoApp.txt<TO><PROGRAMFOLDER>" "</INSTALL>" \
    "<MISCELLANEOUS>" "FILETYPEASSOCIATE:.kvxdemo<WITH><PROGRAMFOLDER>\\DemoApp.txt<USERCHOICE>" \
    "FILETYPEASSOCIATE:.kvxnote<WITH><PROGRAMFOLDER>\\DemoApp.txt<USERCHOICE>" "</MISCELLANEOUS>" \
    "<DISCLAIMER>" "Demo App licence terms: use it kindly, share it freely." "</DISCLAIMER>" "${RUN_PROGRAM[@]}"
  printf '%s' "$dist"
}

for dpi in 96 144; do
  wine reg add "$DPI_KEY" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 || fail "cannot set $dpi DPI"
  caption="$PROGRAM Install"
  start_setup "$(english_dist "$dpi")" /NOINSTSUCCESSMSG
  ui_wait "$caption" "Next" 60
  shoot "english-$dpi-welcome"
  ui_click "$caption" "Next"
  ui_wait "$caption" "I have read this, understand it, and agree to it" 30
  ui_click "$caption" "I have read this, understand it, and agree to it"
  shoot "english-$dpi-licence"
  ui_click "$caption" "Next"
  ui_wait "$caption" "Associate the following filetypes with this application:" 30
  shoot "english-$dpi-associations"
  ui_click "$caption" "Next"
  ui_wait "$caption" "Installing $PROGRAM. Please wait..." 60
  shoot "english-$dpi-installing"
  wait_setup 90
  assert_exit 0 "(English at $dpi DPI)"

  for entry in "${LANGUAGES[@]}"; do
    IFS='|' read -r language caption next installing <<<"$entry"
    tag="$(printf '%s' "$language" | tr -cd 'A-Z' | tr 'A-Z' 'a-z')"
    dist="$(new_distribution "$tag-$dpi" utf8)"
    printf '%s\r\n' "${RUN_PROGRAM[@]}" >>"$dist/KVXset.dat"
    walk "$tag-$dpi" "$dist" "$caption" "$next" "$installing" "/LANGFORCE:$language"
  done
done
note "screenshots of every screen and language are in $ARTIFACTS"
