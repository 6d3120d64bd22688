#!/bin/sh
# Renders the program's pictures from their vector sources.
# Needs rsvg-convert (Debian package librsvg2-bin) and ImageMagick's convert (package imagemagick);
# optipng is used when present. The pages' fonts: DejaVu Sans and DejaVu Sans Condensed (packages
# fonts-dejavu-core, fonts-dejavu-extra) and Liberation Sans (fonts-liberation); without the condensed
# face the instructions page's text runs past its cards.
# The rendered PNGs are committed, so building the program never runs this script.
# Usage: resources/render.sh   (from any directory)
set -eu
cd "$(dirname "$0")"

render() { # source width height output: RGBA, for the icon and the cursor
    rsvg-convert --format=png --width="$2" --height="$3" "$1" --output="$4"
}

picture() { # source width height output: opaque, 256-colour palette (a quarter of the size)
    tmp=$(mktemp --suffix=.png)
    rsvg-convert --format=png --width="$2" --height="$3" "$1" --output="$tmp"
    convert "$tmp" -alpha off -strip +dither -colors 256 -define png:compression-level=9 "PNG8:$4"
    rm -f "$tmp"
}

render icons/tindlewick.svg   64   64 icons/tindlewick-64.png
render icons/tindlewick.svg   32   32 icons/tindlewick-32.png
render src/icon-16.svg        16   16 icons/tindlewick-16.png
render src/hand.svg           32   32 cursors/hand.png
render src/hand.svg           64   64 cursors/hand@2x.png
picture src/banner.svg        500  290 images/banner.png
picture src/banner.svg       1000  580 images/banner@2x.png
picture src/instructions.svg  583  576 images/instructions.png
picture src/instructions.svg 1166 1152 images/instructions@2x.png

if command -v optipng >/dev/null 2>&1; then
    optipng -quiet -o2 -strip all icons/*.png cursors/*.png images/*.png
fi
