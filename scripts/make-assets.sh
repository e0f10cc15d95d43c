#!/usr/bin/env bash
# Draws the window pictures into assets/Res and assets/Skin with ImageMagick:
#   Res/p<k>n.png, p<k>d.png   tab pictures 74x82 (normal, pressed), k = 0..9, 80, 90
#   Res/th.png                 hot overlay of every tab
#   Res/register.png           registration button of the login window
#   Res/login_top.png          picture in the upper part of the login window
#   Skin/background.png        soft window background (stretched by the skin)
# The tab captions are drawn by the program itself; the pictures carry only the symbol.
set -euo pipefail
cd "$(dirname "$0")/.."
res=assets/Res
skin=assets/Skin
mkdir -p "$res" "$skin"

cjk=$(fc-match -f '%{file}' 'Noto Sans CJK SC:style=Bold')
latin=DejaVu-Sans-Bold
mono=DejaVu-Sans-Mono-Bold

# Tab face: rounded card, light blue (normal) or warm orange (pressed); symbol area above the
# caption strip (the lower 22 px).
face() { # out top bottom border
    convert -size 74x82 xc:none \
        \( -size 70x78 gradient:"$2"-"$3" \) -geometry +2+2 -composite \
        \( -size 74x82 xc:none -fill none -stroke "$4" -strokewidth 2 -draw "roundrectangle 2,2 71,79 10,10" \) -composite \
        \( -size 74x82 xc:black -fill white -draw "roundrectangle 2,2 71,79 10,10" \) -alpha off -compose CopyOpacity -composite \
        "$1"
}

# symbol <k>: sets SYMBOL to the ImageMagick drawing options of the 74x60 symbol area
symbol() {
    SYMBOL=()
    case $1 in
    0) # web site: globe
        SYMBOL=(-fill '#4a90d9' -stroke '#1d5fa8' -strokewidth 2 -draw 'circle 37,31 37,11' \
             -fill none -stroke white -strokewidth 1.5 -draw 'ellipse 37,31 9,20 0,360' \
             -draw 'line 17,31 57,31' -draw 'line 20,21 54,21' -draw 'line 20,41 54,41') ;;
    1) # random numbers
        SYMBOL=(-fill '#c0392b' -font $latin -pointsize 24 -draw "text 12,40 '123'") ;;
    2) # speed cards: two fanned cards
        SYMBOL=(-fill white -stroke '#333333' -strokewidth 1.5 \
             -draw 'push graphic-context rotate -12 translate -6,8 roundrectangle 18,12 44,48 4,4 pop graphic-context' \
             -draw 'roundrectangle 30,10 56,46 4,4' -stroke none -fill '#d62828' -font DejaVu-Sans -pointsize 22 \
             -draw "text 34,37 '♥'" -fill black -pointsize 18 -draw "text 14,38 '♠'") ;;
    3) # random words: open book with lines
        SYMBOL=(-fill white -stroke '#2c5d8f' -strokewidth 2 -draw 'polygon 12,16 36,20 36,50 12,46' \
             -draw 'polygon 62,16 38,20 38,50 62,46' -strokewidth 1.5 -stroke '#7a9cc4' \
             -draw 'line 16,26 32,28' -draw 'line 16,33 32,35' -draw 'line 16,40 32,42' \
             -draw 'line 42,28 58,26' -draw 'line 42,35 58,33' -draw 'line 42,42 58,40') ;;
    4) # history dates: hourglass
        SYMBOL=(-fill '#8d5524' -stroke none -draw 'rectangle 20,10 54,14' -draw 'rectangle 20,48 54,52' \
             -fill '#fdf0d5' -stroke '#8d5524' -strokewidth 2 -draw 'polygon 23,14 51,14 37,31 51,48 23,48 37,31' \
             -stroke none -fill '#e9a23b' -draw 'polygon 29,19 45,19 37,28' -draw 'polygon 37,36 47,46 27,46') ;;
    5) # names and faces: head and shoulders with a name tag
        SYMBOL=(-fill '#f1c27d' -stroke '#8a5a2b' -strokewidth 1.5 -draw 'circle 37,22 37,11' \
             -fill '#3b6fb6' -stroke none -draw 'ellipse 37,52 20,15 180,360' \
             -fill white -stroke '#333333' -strokewidth 1 -draw 'rectangle 27,43 47,50') ;;
    6) # binary digits
        SYMBOL=(-fill '#1e7a3c' -font $mono -pointsize 17 -draw "text 15,28 '0101'" -draw "text 15,48 '1100'") ;;
    7) # concrete images: framed landscape
        SYMBOL=(-fill '#bfe3ff' -stroke '#6b4f2c' -strokewidth 3 -draw 'rectangle 13,12 61,50' \
             -stroke none -fill '#f5c400' -draw 'circle 49,22 49,17' \
             -fill '#3e8e41' -draw 'polygon 15,48 30,26 42,40 48,33 59,48') ;;
    8) # abstract images: overlapping shapes
        SYMBOL=(-fill '#e74c3cb0' -stroke none -draw 'circle 28,26 28,12' \
             -fill '#3498dbb0' -draw 'polygon 40,12 60,46 20,46' -fill '#f1c40fb0' -draw 'rectangle 36,30 56,50') ;;
    9) # spoken numbers: loudspeaker with sound waves
        SYMBOL=(-fill '#555555' -stroke none -draw 'polygon 14,25 24,25 36,14 36,48 24,37 14,37' \
             -fill none -stroke '#2d7dd2' -strokewidth 3 -draw 'arc 28,20 48,42 -50,50' -draw 'arc 30,13 58,49 -50,50') ;;
    80) # completed challenges: clipboard with ticks
        SYMBOL=(-fill '#fff8e1' -stroke '#8a6d3b' -strokewidth 2 -draw 'roundrectangle 18,12 56,52 3,3' \
             -fill '#8a6d3b' -stroke none -draw 'rectangle 29,9 45,15' \
             -fill none -stroke '#2e9e4f' -strokewidth 2.5 -draw 'polyline 23,25 26,29 31,21' -draw 'polyline 23,39 26,43 31,35' \
             -stroke '#777777' -strokewidth 2 -draw 'line 35,26 51,26' -draw 'line 35,40 51,40') ;;
    90) # rankings: podium with a star
        SYMBOL=(-stroke none -fill '#c0c0c0' -draw 'rectangle 14,34 28,52' -fill '#f0b400' -draw 'rectangle 30,26 44,52' \
             -fill '#cd7f32' -draw 'rectangle 46,40 60,52' \
             -fill '#f0b400' -draw 'polygon 37,6 39.5,13 47,13 41,17.5 43,24.5 37,20 31,24.5 33,17.5 27,13 34.5,13') ;;
    esac
}

for k in 0 1 2 3 4 5 6 7 8 9 80 90; do
    symbol "$k"
    for v in n d; do
        if [ $v = n ]; then face /tmp/kelvra-face.png '#f7fbff' '#cfe0f7' '#7f9cc6'
        else face /tmp/kelvra-face.png '#fff4dc' '#ffc977' '#d08a2a'; fi
        convert /tmp/kelvra-face.png \( -size 74x60 xc:none "${SYMBOL[@]}" \) -geometry +0+0 -composite \
            -strip "$res/p$k$v.png"
    done
done

# Hot overlay: a soft white glow inside the tab outline.
convert -size 74x82 xc:none -fill '#ffffff55' -stroke '#ffffffcc' -strokewidth 3 \
    -draw 'roundrectangle 3,3 70,78 10,10' -strip "$res/th.png"

# Registration button: orange pill with "注册账号".
convert -size 86x30 xc:none -fill '#f08a24' -stroke '#c8650c' -strokewidth 1.5 \
    -draw 'roundrectangle 1,1 84,28 13,13' -font "$cjk" -pointsize 14 -fill white -stroke none \
    -gravity center -annotate +0+0 '注册账号' -strip "$res/register.png"

# The two pictures read before the login window shows are opaque 8-bit RGB: quicker to decode
# than the 16-bit RGBA a gradient gives by default, and the same to the eye.
# Login header: deep blue to teal with soft circles, the name and the platform's purpose.
convert -size 427x150 gradient:'#123a73'-'#1f8a9a' -rotate 0 \
    \( -size 427x150 xc:none -fill '#ffffff22' -draw 'circle 360,20 360,110' -draw 'circle 40,140 40,200' \
       -fill '#ffffff14' -draw 'circle 250,160 250,230' -blur 0x6 \) -composite \
    -font $mono -pointsize 13 -fill '#ffffff30' -annotate +300+128 '3 1 4 1 5 9 2 6' -annotate +24+30 '0 1 1 0 1' \
    -font $latin -pointsize 40 -fill white -annotate +34+78 'Kelvra' \
    -font "$cjk" -pointsize 20 -fill '#e8f4ff' -annotate +36+112 '记忆在线对战平台' \
    -depth 8 -strip "PNG24:$res/login_top.png"

# Window background: a soft, blurred wash (drawn small; the skin stretches it).
convert -size 400x280 gradient:'#e9f1fb'-'#f8fbff' \
    \( -size 400x280 xc:none -fill '#b7d2f255' -draw 'circle 80,70 80,170' -fill '#ffd9a855' -draw 'circle 330,220 330,300' \
       -fill '#c9eadf55' -draw 'circle 300,40 300,110' -blur 0x25 \) -composite \
    -depth 8 -strip "PNG24:$skin/background.png"

rm -f /tmp/kelvra-face.png
echo "pictures written to $res and $skin"
