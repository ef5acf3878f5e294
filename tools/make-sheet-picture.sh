#!/usr/bin/env bash
# Makes docs/screenshot-sheet-pdf.png, the README's picture of a printed sheet: a player character
# of Orvanne played on the shipped rules, saved, printed to PDF with corsavia-cli and its first
# page rendered with poppler's pdftoppm. Run from the source tree after a build in build/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli="$here/build/bin/corsavia-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cli" run - <<SCRIPT
new 3 pc
name "Amaury de Castelroc"
player Lise
school buy "Maison Déverel"
school raise "Maison Déverel" 0
skill buy "Court Graces" Flattery Tattle "Fine Dress"
skill buy Bowmanship Longbow
knack raise Bowmanship 0
trait raise 4
trait raise 1
advantage buy Commision 0
arcane virtue Fortunate
language known 2 on
language rw 6 on
magic buy 2
points
save $work/amaury.sav
SCRIPT
"$cli" sheet "$work/amaury.sav" "$work/amaury.pdf"
pdftoppm -png -r 110 -f 1 -l 1 -singlefile "$work/amaury.pdf" "$here/docs/screenshot-sheet-pdf"
echo "wrote docs/screenshot-sheet-pdf.png"
