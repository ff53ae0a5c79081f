#!/usr/bin/env bash
# Draws the icon's PNG sizes from its two SVGs (the 16 and 24 px forms from
# kibora-small.svg, the larger ones from kibora.svg); run after changing one.
# Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 16 24; do rsvg-convert -w "$size" -h "$size" kibora-small.svg -o "kibora-$size.png"; done
for size in 32 48 64 128 256; do rsvg-convert -w "$size" -h "$size" kibora.svg -o "kibora-$size.png"; done
echo "icons drawn: $(ls kibora-*.png | tr '\n' ' ')"
