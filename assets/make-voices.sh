#!/usr/bin/env bash
# Makes the 33 voice clips of spoken numbers with espeak-ng and sox (Debian packages
# espeak-ng, sox). The generated files are committed, so a build needs no synthesis; run this
# only to remake them.
#
#   voices/SOUNDE0..9, SOUNDES  British English, 44.1 kHz 16-bit stereo PCM
#   voices/SOUNDA0..9, SOUNDAS  American English, the same format
#   voices/SOUNDC0..9           Mandarin digits, 8 kHz 8-bit mono A-law
#   voices/SOUNDCS              Mandarin start signal, 44.1 kHz 16-bit stereo PCM
#   voices/pcm/SOUNDC0..9       16-bit PCM copies of the A-law digits: the sound effect player
#                               plays PCM only, so the program carries these copies.
#
# Every clip is trimmed of leading and trailing silence, normalised to -1 dBFS and padded or
# cut to last 0.5-1.1 s.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
out="$here/voices"
mkdir -p "$out/pcm"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# speak VOICE TEXT NAME FORMAT...: one clip; FORMAT are sox output options.
speak() {
    local voice="$1" text="$2" name="$3"
    shift 3
    espeak-ng -v "$voice" -s 150 -w "$tmp/raw.wav" "$text"
    # Trim silence at both ends, normalise, then pad to at least 0.5 s and cut at 1.1 s.
    sox "$tmp/raw.wav" "$tmp/trim.wav" silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse norm -1
    local len
    len="$(soxi -D "$tmp/trim.wav")"
    local pad
    pad="$(awk -v l="$len" 'BEGIN { p = 0.55 - l; if (p < 0) p = 0; printf "%.3f", p }')"
    sox -V1 "$tmp/trim.wav" "$@" "$out/$name.wav" pad 0.02 "$pad" trim 0 1.1
}

pcm=(-r 44100 -b 16 -c 2 -e signed-integer)
alaw=(-r 8000 -b 8 -c 1 -e a-law)

english=(zero one two three four five six seven eight nine)
mandarin=(零 一 二 三 四 五 六 七 八 九)
for d in 0 1 2 3 4 5 6 7 8 9; do
    speak en-gb "${english[$d]}" "SOUNDE$d" "${pcm[@]}"
    speak en-us "${english[$d]}" "SOUNDA$d" "${pcm[@]}"
    speak cmn "${mandarin[$d]}" "SOUNDC$d" "${alaw[@]}"
    sox "$out/SOUNDC$d.wav" -r 44100 -b 16 -c 1 -e signed-integer "$out/pcm/SOUNDC$d.wav"
done
speak en-gb "start" SOUNDES "${pcm[@]}"
speak en-us "start" SOUNDAS "${pcm[@]}"
speak cmn "开始" SOUNDCS "${pcm[@]}"

# Every clip must last 0.5-1.1 s.
for f in "$out"/*.wav "$out"/pcm/*.wav; do
    awk -v f="$f" -v d="$(soxi -D "$f")" 'BEGIN { if (d < 0.5 || d > 1.1) { print f ": " d " s"; exit 1 } }'
done
