#!/usr/bin/env bash
# Draws the main window's 160 x 160 background tile: a soft blue wave pattern whose waves all
# have periods that divide 160, so the tile repeats without seams. The JPEG it writes is
# committed as resources/background.jpg; run this only to change the picture.
set -euo pipefail
cd "$(dirname "$0")/.."
wave='(0.5+0.22*sin(2*pi*(i+j)/160)+0.18*cos(2*pi*(i-j)/80)+0.1*sin(2*pi*i/32)*sin(2*pi*j/32))'
convert -size 160x160 xc:white -colorspace sRGB \
  -channel R -fx "0.80+0.10*$wave" \
  -channel G -fx "0.87+0.08*$wave" \
  -channel B -fx "0.94+0.05*$wave" +channel \
  -quality 90 -strip resources/background.jpg
