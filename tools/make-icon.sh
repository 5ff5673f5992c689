#!/bin/sh
# Makes res/radiogroup.ico from res/radiogroup-icon.mvg (and the hand-drawn 16 by 16
# radiogroup-icon-16.xpm) with ImageMagick's convert; another program's icon from
# the files given: make-icon.sh [DRAWING.mvg PIXELS16.xpm OUT.ico].
# The icon holds seven images, largest first: 256 as PNG, the rest as 32-bit bitmaps with masks.
# The output depends only on the source and the ImageMagick version, so it can be committed.
set -eu
[ $# -eq 0 ] || [ $# -eq 3 ] || { echo "usage: $0 [DRAWING.mvg PIXELS16.xpm OUT.ico]" >&2; exit 2; }
here=$(cd "$(dirname "$0")/.." && pwd)
src=${1:-$here/res/radiogroup-icon.mvg}
pixels16=${2:-$here/res/radiogroup-icon-16.xpm}
out=${3:-$here/res/radiogroup.ico}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

png="-strip -define png:exclude-chunks=date,time,tEXt,zTXt,iTXt"
# MVG takes no comments inside -draw; drop them and scale the 256 grid to the target size.
drawing=$(grep -v '^#' "$src")
for size in 256 128 96 64 48 32; do
    factor=$(awk "BEGIN { print $size / 256 }")
    # shellcheck disable=SC2086
    convert -size "${size}x${size}" xc:none -draw "scale $factor,$factor $drawing" $png "PNG32:$work/$size.png"
done
# shellcheck disable=SC2086
convert "$pixels16" $png "PNG32:$work/16.png"
for size in 256 128 96 64 48 32 16; do
    convert "$work/$size.png" -depth 8 "RGBA:$work/$size.rgba"
done
python3 "$here/tools/pack_ico.py" "$work" "$out" 256 128 96 64 48 32 16
echo "wrote $out"
