#!/bin/sh
# Draws the engine's built-in pictures with ImageMagick into the folder given
# as $1: the wizard's left strips and small emblems, and the message box's
# information and question icons. Every output is byte-for-byte the same on
# every run: no time stamps, no comments, fixed encoder settings.
set -eu
out="$1"
mkdir -p "$out"
font=Liberation-Sans-Bold

# PNG with alpha and without the date/time chunks ImageMagick adds.
png() { convert "$@" -strip -define png:exclude-chunks=date,time,tIME,tEXt,zTXt PNG32:"$last"; }

# Left strip of the first GUI types: a deep blue-to-teal sweep with soft rings.
convert -size 164x313 gradient:'#173a7a'-'#2b9fb0' \
  \( -size 164x313 xc:none -fill 'rgba(255,255,255,0.10)' -stroke none \
     -draw 'circle 30,262 30,352' -draw 'circle 150,70 150,140' \
     -fill none -stroke 'rgba(255,255,255,0.22)' -strokewidth 2 \
     -draw 'circle 82,160 82,226' -draw 'circle 82,160 82,196' \) -composite \
  -strip -type TrueColor BMP3:"$out/MODERN05.bmp"

# Left strip of the picture-style GUI types: warm dusk with rising stripes (JPEG).
convert -size 164x313 gradient:'#f2a541'-'#5b2a86' \
  \( -size 164x313 xc:none -fill none -stroke 'rgba(255,255,255,0.16)' -strokewidth 10 \
     -draw 'line -20,200 184,40' -draw 'line -20,260 184,100' -draw 'line -20,320 184,160' \) \
  -composite -strip -sampling-factor 1x1 -quality 92 JPEG:"$out/WIZARD2IMAGE.jpg"

# Small emblems on the white panel: a disc with a downward arrow onto a line.
emblem() {
  convert -size 55x55 xc:white \
    \( -size 47x47 radial-gradient:"$2"-"$1" \
       \( -size 47x47 xc:black -fill white -draw 'circle 23,23 23,0' \) \
       -alpha off -compose copy-opacity -composite \) -geometry +4+4 -compose over -composite \
    -fill white -stroke none \
    -draw 'polygon 23,13 32,13 32,25 39,25 27.5,38 16,25 23,25' \
    -draw 'rectangle 16,41 39,43' \
    -strip -type TrueColor BMP3:"$3"
}
emblem '#173a7a' '#4fb8d0' "$out/MODERNSMALL25.bmp"
emblem '#5b2a86' '#f2a541' "$out/MODERNSMALL16.bmp"

# Message-box icons, 48x48 with alpha: a disc with a white glyph. The older
# look is flat with a dark rim, the newer one a glossy gradient.
icon() {  # $1 glyph, $2 rim/dark, $3 light, $4 output, $5 glossy (1/0)
  last="$4"
  if [ "$5" = 1 ]; then
    disc="radial-gradient:$3-$2"
  else
    disc="xc:$3"
  fi
  png -size 48x48 xc:none \
    \( -size 48x48 $disc \
       \( -size 48x48 xc:black -fill white -draw 'circle 23.5,23.5 23.5,1.5' \) \
       -alpha off -compose copy-opacity -composite \) -compose over -composite \
    -fill none -stroke "$2" -strokewidth 2 -draw 'circle 23.5,23.5 23.5,2.5' \
    -stroke none -fill white -font "$font" -pointsize 32 -gravity center \
    -annotate +0+1 "$1"
}
icon 'i' '#1f4e9c' '#3c7fd6' "$out/XPINFO.png" 0
icon '?' '#1f4e9c' '#3c7fd6' "$out/XPQUESTION.png" 0
icon 'i' '#0b4aa8' '#6fb3f2' "$out/WIN7INFO.png" 1
icon '?' '#0b4aa8' '#6fb3f2' "$out/WIN7QUESTION.png" 1
