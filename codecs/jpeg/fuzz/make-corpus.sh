#!/usr/bin/env bash
# Makes a seed corpus for JDec20_fuzzer: small pictures of every supported kind, each behind the four
# bytes that choose flags and mask. Usage: make-corpus.sh <folder>
set -euo pipefail
out=$1
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=size=48x40:rate=1 -frames:v 1 "$work/src.ppm"
ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=size=48x40:rate=1 -frames:v 1 -pix_fmt gray "$work/grey.pgm"
ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=size=48x40:rate=1 -frames:v 1 -c:v mjpeg -huffman default \
  -pix_fmt yuvj420p "$work/mjpeg.jpg"

cjpeg -sample 2x2 "$work/src.ppm" > "$work/s420.jpg"
cjpeg -sample 2x1 -restart 1B "$work/src.ppm" > "$work/s422r.jpg"
cjpeg -sample 1x1 "$work/src.ppm" > "$work/s444.jpg"
cjpeg -sample 1x2 -optimize "$work/src.ppm" > "$work/s440.jpg"
cjpeg -grayscale "$work/grey.pgm" > "$work/grey.jpg"
jpegtran -progressive "$work/s420.jpg" > "$work/p420.jpg"
jpegtran -progressive -restart 2 "$work/s444.jpg" > "$work/p444r.jpg"

flags=("\x00\x00\x00\x00" "\x01\x00\x00\x00" "\x10\x00\x00\x00" "\x04\x03\x03\x00" "\x02\x05\x04\x03")
i=0
for picture in "$work"/*.jpg; do
  for prefix in "${flags[@]}"; do
    { printf "$prefix"; cat "$picture"; } > "$out/seed-$i"
    i=$((i + 1))
  done
done
echo "$i seeds in $out"
