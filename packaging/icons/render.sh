#!/bin/bash
# Renders the hand-drawn SVG icons into the PNG sizes of the hicolor theme
# and into the .ico files of the Windows programs. The results are committed,
# so building needs neither tool; run this after changing an SVG.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")"
sizes=(16 24 32 48 64 128 256)
ico_sizes=(16 24 32 48 256)
for name in plu_converter ctx_converter; do
  for size in "${sizes[@]}"; do
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "$name.svg" -o "hicolor/${size}x${size}/apps/$name.png"
  done
  ico_inputs=()
  for size in "${ico_sizes[@]}"; do
    ico_inputs+=("hicolor/${size}x${size}/apps/$name.png")
  done
  convert "${ico_inputs[@]}" "$name.ico"
done
