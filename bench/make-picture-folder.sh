#!/usr/bin/env bash
# Makes a folder of COUNT smaller camera-like pictures for bench_import, from the wallpaper
# photos that scripts/fetch-sample-photos.sh fetches: a few dozen distinct pictures between
# 800 x 600 and 2048 x 1536, repeated under new names, 100 to a sub-folder. With SIZE, every
# picture is SIZE (160x120 makes the small pictures that show the import loop's own cost).
#   bench/make-picture-folder.sh COUNT [folder] [SIZE]
#   (default folder: ~/.cache/thumbnails-bench/pictures-COUNT, or pictures-COUNT-SIZE)
# Prints the folder. Needs ImageMagick's convert.
set -euo pipefail
count="${1:?usage: $0 COUNT [folder]}"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/thumbnails-bench"
fixed="${3:-}"
dest="${2:-$cache/pictures-$count${fixed:+-$fixed}}"
photos=$(bash "$(dirname "$0")/../scripts/fetch-sample-photos.sh" 2>/dev/null)
bases="$cache/bases${fixed:+-$fixed}"
if [ ! -f "$bases/done" ]; then
    mkdir -p "$bases"
    sizes=(800x600 1024x768 1280x960 1600x1200 2048x1536 1200x1600 1920x1080)
    if [ -n "$fixed" ]; then sizes=("$fixed"); fi
    i=0
    while IFS= read -r src; do
        size=${sizes[$((i % ${#sizes[@]}))]}
        convert "$src" -resize "${size}^" -gravity center -extent "$size" -quality 88 "$bases/$i.jpg"
        i=$((i + 1))
    done < <(find "$photos" -type f -iname '*.jpg' | sort | head -n 42)
    touch "$bases/done"
fi
mapfile -t base < <(find "$bases" -name '*.jpg' | sort)
rm -rf "$dest"
mkdir -p "$dest"
for ((n = 0; n < count; n++)); do
    dir="$dest/$(printf 'roll%03d' $((n / 100)))"
    [ -d "$dir" ] || mkdir "$dir"
    cp "${base[$((n % ${#base[@]}))]}" "$dir/$(printf 'IMG_%05d.jpg' "$n")"
done
echo "$count pictures below $dest" >&2
echo "$dest"
