#!/usr/bin/env bash
# Renders the program's emblem, data/icons/org.corsavia.CharacterGenerator.svg, to the PNG sizes
# the desktop's icon theme asks for (data/icons/NNxNN/). The 64-pixel one also becomes the
# window icon built into the program (ui/icons.qrc). Needs rsvg-convert (librsvg2-bin).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
id=org.corsavia.CharacterGenerator
svg="$here/data/icons/$id.svg"
if ! command -v rsvg-convert >/dev/null 2>&1; then
    echo "make-icons: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2
    exit 1
fi
for size in 48 64 128 256; do
    mkdir -p "$here/data/icons/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$here/data/icons/${size}x${size}/$id.png"
done
