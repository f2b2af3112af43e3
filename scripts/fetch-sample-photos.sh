#!/usr/bin/env bash
# Fetches real photographs for the thumbnail benchmark: two Debian wallpaper packages, unpacked
# into a cache folder outside the repository. Prints the folder to pass to bench_thumbnail.
#   scripts/fetch-sample-photos.sh [folder]     (default: ~/.cache/thumbnails-bench)
set -euo pipefail

dest="${1:-${XDG_CACHE_HOME:-$HOME/.cache}/thumbnails-bench}"
mkdir -p "$dest/debs" "$dest/photos"
cd "$dest/debs"
for pkg in plasma-workspace-wallpapers mate-backgrounds; do
    if ! ls "${pkg}"_*.deb >/dev/null 2>&1; then
        # A fresh machine has no package lists yet.
        apt-get download "$pkg" || { apt-get update && apt-get download "$pkg"; }
    fi
done
for deb in ./*.deb; do
    dpkg -x "$deb" "$dest/photos"
done
count=$(find "$dest/photos" -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) | wc -l)
echo "$count JPEG files below $dest/photos" >&2
echo "$dest/photos"
