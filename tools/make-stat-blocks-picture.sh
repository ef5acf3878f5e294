#!/usr/bin/env bash
# Makes docs/screenshot-stat-blocks.png, the README's picture of a page of stat blocks: a small
# party and its guards played on the shipped rules, saved, printed with `corsavia-cli sheet
# --compact` and the first page rendered with poppler's pdftoppm. Run from the source tree after
# a build in build/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli="$here/build/bin/corsavia-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/party"

play() {  # $1: file name; the script's lines on standard input
  { cat; echo "save $work/party/$1"; } | "$cli" run - >/dev/null
}
play 1-aldric.sav <<'SCRIPT'
new 0 pc
name "Aldric Penhallow"
player Sam
trait raise 1
skill buy "Rapier Play"
knack raise "Rapier Play" 0
knack raise "Rapier Play" 0
skill buy Heraldry
skill buy Riding
SCRIPT
play 2-elspeth.sav <<'SCRIPT'
new 3 npc 400
name "Magistra Elspeth Grau"
player Ruth
skill buy Heraldry
skill buy Chancery
skill buy "Rapier Play"
knack raise "Rapier Play" 1
knack raise "Rapier Play" 1
trait raise 2
trait raise 2
trait raise 3
SCRIPT
for i in 1 2 3 4; do
  play "3-guard$i.sav" <<SCRIPT
new $((i % 7)) npc 100
name "Tollgate Guard $i"
skill buy "Pole Arms"
skill buy "Round Shield"
trait raise $((i % 5))
knack raise "Pole Arms" 0
skill buy Riding
SCRIPT
done
cp "$here/tests/fixtures/small_character.sav" "$work/party/4-ines.sav"
play 5-osric.sav <<'SCRIPT'
new 2 npc 200
name "Captain Osric Vane"
trait raise 0
trait raise 0
skill buy "Sabre Drill"
knack raise "Sabre Drill" 0
knack raise "Sabre Drill" 1
skill buy Riding
skill buy "Heavy Blade"
knack raise "Heavy Blade" 0
SCRIPT
play 6-sabine.sav <<'SCRIPT'
new 4 pc
name "Sabine Lorrel"
player Noor
skill buy "Court Graces" "Fine Dress" Flattery Tattle
trait raise 4
SCRIPT
"$cli" sheet --compact "$work/party" "$work/blocks.pdf"
pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$work/blocks.pdf" "$here/docs/screenshot-stat-blocks"
echo "wrote docs/screenshot-stat-blocks.png"
