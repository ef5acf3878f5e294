#!/usr/bin/env bash
# Draws the seven nation emblems shown on the character sheet:
# data/system/nation0.jpg .. nation6.jpg, in the order of the nations
# (Brennach, Solmera, Dravenn, Orvanne, Norrvik, Lissara, Zhevria).
# Each is a 240x300 parchment card with a heraldic shield and the nation's
# name lettered below. Needs ImageMagick (magick or convert) and fontconfig.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out_dir=${1:-"$here/../data/system"}
mkdir -p "$out_dir"

if command -v magick >/dev/null 2>&1; then
    IM=(magick)
elif command -v convert >/dev/null 2>&1; then
    IM=(convert)
else
    echo "make-nation-pictures: ImageMagick is missing (apt-get install imagemagick)" >&2
    exit 1
fi

# A serif face that is on the machine; DejaVu Serif Bold is the usual one.
font=$(fc-match -f '%{file}' 'DejaVu Serif:bold' 2>/dev/null || true)
if [[ -z "$font" || ! -r "$font" ]]; then
    font=$(fc-list ':style=Bold' file | grep -i serif | grep -vi sans | head -n1 | cut -d: -f1)
fi
if [[ -z "$font" || ! -r "$font" ]]; then
    echo "make-nation-pictures: no serif font found (fc-list)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

W=240
H=300
SHIELD="M 30,20 L 210,20 L 210,122 C 210,188 168,226 120,250 C 72,226 30,188 30,122 Z"
INK='#3b2a16'
GOLD='#d4ae48'
SILVER='#e4e8ec'

# Points of a regular star with n points centred on (cx,cy), outer radius ro,
# inner radius ri, first point straight up.
star() {
    awk -v n="$1" -v cx="$2" -v cy="$3" -v ro="$4" -v ri="$5" 'BEGIN {
        pi = atan2(0, -1); s = ""
        for (i = 0; i < 2 * n; i++) {
            r = (i % 2 == 0) ? ro : ri
            a = -pi / 2 + i * pi / n
            s = s sprintf("%.1f,%.1f ", cx + r * cos(a), cy + r * sin(a))
        }
        print s }'
}

# One wavy line across the shield at height y.
wave() {
    local y=$1
    echo "M 0,$y Q 22,$((y - 12)) 45,$y T 90,$y T 135,$y T 180,$y T 225,$y T 270,$y"
}

# Field and charge of nation $1, drawn over the whole card; the shield
# outline cuts it out afterwards.
field() {
    local f=$work/field.png
    case $1 in
    0)  # Brennach: a gold chevron between three bezants on green
        "${IM[@]}" -size ${W}x${H} xc:'#1f5e3a' \
            -fill "$GOLD" -stroke '#8a6a1c' -strokewidth 1.5 \
            -draw "polygon 24,176 120,92 216,176 216,212 120,128 24,212" \
            -draw "circle 74,60 74,78" -draw "circle 166,60 166,78" \
            -draw "circle 120,196 120,214" "$f" ;;
    1)  # Solmera: the sun in splendour on red
        "${IM[@]}" -size ${W}x${H} xc:'#a8281e' \
            -fill "$GOLD" -stroke '#8a6a1c' -strokewidth 1.5 \
            -draw "polygon $(star 16 120 128 78 46)" \
            -draw "circle 120,128 120,88" \
            -fill none -stroke '#8a6a1c' -strokewidth 2 \
            -draw "circle 120,128 120,100" "$f" ;;
    2)  # Dravenn: a silver tower on black
        "${IM[@]}" -size ${W}x${H} xc:'#1d1d22' \
            -fill "$SILVER" -stroke '#6d737a' -strokewidth 1.5 \
            -draw "polygon 78,206 84,96 156,96 162,206" \
            -draw "rectangle 72,72 168,100" \
            -fill '#1d1d22' -stroke none \
            -draw "rectangle 84,72 98,86" -draw "rectangle 113,72 127,86" \
            -draw "rectangle 142,72 156,86" \
            -draw "path 'M 104,206 L 104,176 A 16,16 0 0 1 136,176 L 136,206 Z'" \
            -draw "rectangle 100,120 106,144" -draw "rectangle 134,120 140,144" "$f" ;;
    3)  # Orvanne: three gold stars on blue, under a gold chief
        "${IM[@]}" -size ${W}x${H} xc:'#1f3f8f' \
            -fill "$GOLD" -stroke '#8a6a1c' -strokewidth 1.5 \
            -draw "rectangle 0,0 $W,58" \
            -draw "polygon $(star 5 80 108 30 12)" \
            -draw "polygon $(star 5 160 108 30 12)" \
            -draw "polygon $(star 5 120 178 30 12)" \
            -fill '#1f3f8f' -stroke none \
            -draw "polygon $(star 5 120 38 14 6)" "$f" ;;
    4)  # Norrvik: a blue cross on ice white, set towards the hoist
        "${IM[@]}" -size ${W}x${H} xc:'#eef2f6' \
            -fill "$GOLD" -stroke none \
            -draw "rectangle 74,0 114,$H" -draw "rectangle 0,92 $W,132" \
            -fill '#1d3b66' \
            -draw "rectangle 78,0 110,$H" -draw "rectangle 0,96 $W,128" "$f" ;;
    5)  # Lissara: a gold coin over silver waves on sea green
        "${IM[@]}" -size ${W}x${H} xc:'#0f6b78' \
            -fill none -stroke "$SILVER" -strokewidth 9 \
            -draw "path '$(wave 150)'" -draw "path '$(wave 180)'" -draw "path '$(wave 210)'" \
            -fill "$GOLD" -stroke '#8a6a1c' -strokewidth 1.5 \
            -draw "circle 120,82 120,48" \
            -fill none -strokewidth 2 -draw "circle 120,82 120,58" \
            -fill '#8a6a1c' -stroke none -draw "polygon $(star 4 120 82 18 6)" "$f" ;;
    6)  # Zhevria: a silver crescent and a star on purple
        "${IM[@]}" -size ${W}x${H} xc:'#4b2468' \
            -fill "$SILVER" -stroke '#8d8f99' -strokewidth 1.5 \
            -draw "circle 120,142 120,78" \
            -fill '#4b2468' -stroke none \
            -draw "circle 120,112 120,58" \
            -fill "$SILVER" -stroke '#8d8f99' -strokewidth 1.5 \
            -draw "polygon $(star 6 120 96 20 9)" "$f" ;;
    esac
}

names=(Brennach Solmera Dravenn Orvanne Norrvik Lissara Zhevria)

# Shield mask, its drop shadow and a soft highlight, shared by all seven.
"${IM[@]}" -size ${W}x${H} xc:black -fill white -draw "path '$SHIELD'" "$work/mask.png"
"${IM[@]}" "$work/mask.png" -blur 0x5 -evaluate multiply 0.55 "$work/shadowalpha.png"
"${IM[@]}" -size ${W}x${H} xc:black "$work/shadowalpha.png" -alpha off \
    -compose CopyOpacity -composite "$work/shadow.png"
"${IM[@]}" -size ${W}x${H} gradient:'#ffffff'-'#000000' -evaluate multiply 0.28 \
    "$work/mask.png" -compose Multiply -composite "$work/glossalpha.png"
"${IM[@]}" -size ${W}x${H} xc:white "$work/glossalpha.png" -alpha off \
    -compose CopyOpacity -composite "$work/gloss.png"

for i in "${!names[@]}"; do
    field "$i"
    # small diamonds on either side of the lettered name
    tw=$("${IM[@]}" -font "$font" -pointsize 21 -kerning 2 label:"${names[$i]^^}" -format %w info:)
    lx=$(( (W - tw) / 2 - 12 ))
    rx=$(( (W + tw) / 2 + 12 ))
    "${IM[@]}" "$work/field.png" "$work/mask.png" -alpha off \
        -compose CopyOpacity -composite "$work/shield.png"
    "${IM[@]}" -size ${W}x${H} radial-gradient:'#fbf4e2'-'#e2cfa3' \
        \( "$work/shadow.png" -geometry +3+5 \) -compose Over -composite \
        "$work/shield.png" -compose Over -composite \
        "$work/gloss.png" -compose Screen -composite \
        -compose Over \
        -fill none -stroke "$GOLD" -strokewidth 5 -draw "path '$SHIELD'" \
        -stroke "$INK" -strokewidth 1.2 -draw "path '$SHIELD'" \
        -stroke '#a88a4c' -strokewidth 1 -draw "rectangle 6,6 $((W - 7)),$((H - 7))" \
        -stroke '#c9b07a' -strokewidth 1 -draw "rectangle 10,10 $((W - 11)),$((H - 11))" \
        -stroke none -fill "$INK" \
        -draw "polygon $((lx - 5)),267 $lx,262 $((lx + 5)),267 $lx,272" \
        -draw "polygon $((rx - 5)),267 $rx,262 $((rx + 5)),267 $rx,272" \
        -font "$font" -pointsize 21 -kerning 2 \
        -gravity north -annotate +0+254 "${names[$i]^^}" \
        -gravity none -quality 92 "$out_dir/nation$i.jpg"
    echo "nation$i.jpg  ${names[$i]}"
done

# The start-up window's banner: the seven shields in a row under the game's name, drawn once
# here so that the program does not decode seven full pictures to show it at start. It goes to
# ui/, where the build compiles its pixels into the program (tools/embed_banner.cpp).
banner=("${IM[@]}" -size 300x100 gradient:'#f6ecd4'-'#e7d6b2'
    -fill none -stroke '#96763c' -strokewidth 2 -draw "rectangle 1,1 298,98"
    -stroke none -fill '#462d14' -font "$font" -pointsize 24 -kerning 3
    -gravity north -annotate +0+7 "CORSAVIA" -gravity northwest)
for i in "${!names[@]}"; do
    banner+=( \( "$out_dir/nation$i.jpg" -crop 220x238+10+10 +repage -resize '37x40!' \)
              -geometry "+$((8 + i * 41))+44" -composite )
done
"${banner[@]}" -depth 8 -alpha off PNG24:"$here/../ui/banner.png"
echo "ui/banner.png"
