#!/usr/bin/env bash
# Draws the program's icon at the hicolor theme's sizes into OUTDIR/thumbnails-N.png, with the
# shapes of packaging/thumbnails.svg: each size is drawn at 256 x 256 and shrunk, so the small
# ones stay sharp enough to read. The build runs it; nothing it makes is committed.
set -euo pipefail
out=${1:?usage: make-icon.sh OUTDIR [SIZE...]}
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(16 22 24 32 48 64 128 256)
mkdir -p "$out"

photo() { # the cell at offset (x, y)
  local x=$1 y=$2
  printf '%s ' \
    "fill #ffffff rectangle $((44+x)),$((44+y)) $((123+x)),$((123+y))" \
    "fill #9cc8f0 rectangle $((50+x)),$((50+y)) $((117+x)),$((117+y))" \
    "fill #4f9a4a polygon $((50+x)),$((118+y)) $((50+x)),$((96+y)) $((72+x)),$((78+y)) $((92+x)),$((96+y)) $((104+x)),$((88+y)) $((118+x)),$((100+y)) $((118+x)),$((118+y))" \
    "fill #ffd84a circle $((102+x)),$((66+y)) $((110+x)),$((66+y))"
}

master=$(mktemp --suffix=.png)
trap 'rm -f "$master"' EXIT
# -strip and no time chunks: the same script gives the same bytes on every build.
convert -size 256x256 xc:none \
  -draw "fill #3d6fb8 stroke #24497f stroke-width 4 roundrectangle 16,16 239,239 36,36" \
  -draw "fill #ffffff fill-opacity 0.12 roundrectangle 20,20 235,119 32,32" \
  -draw "$(photo 0 0) $(photo 88 0) $(photo 0 88) $(photo 88 88)" \
  -draw "fill #ffc21a stroke #8a5a00 stroke-width 3 stroke-linejoin round polygon 194.0,160.0 202.2,182.7 226.3,183.5 207.3,198.3 214.0,221.5 194.0,208.0 174.0,221.5 180.7,198.3 161.7,183.5 185.8,182.7" \
  -strip "PNG32:$master"
for n in "${sizes[@]}"; do
  convert "$master" -filter Lanczos -resize "${n}x${n}" -strip \
    -define png:exclude-chunks=date,time "PNG32:$out/thumbnails-$n.png"
done
