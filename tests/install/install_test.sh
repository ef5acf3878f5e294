#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs it as a user would, with a temporary home:
# corsavia-cli checks its own rules and plays a script that saves and exports, corsavia starts
# (offscreen) until its start-up window shows. The user's working folder and its SAVE/ and
# PERSO/ must appear under the home, and nothing may be written under the prefix. Then a portable
# copy in a folder whose name is not UTF-8 must still work in its own folder.
#
#   install_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/corsavia bin/corsavia-cli share/corsavia/system/corsavia.ini share/corsavia/system/brevikhlp.txt share/corsavia/system/profiles.ini \
         share/corsavia/system/nation0.jpg share/applications/org.corsavia.CharacterGenerator.desktop \
         share/metainfo/org.corsavia.CharacterGenerator.metainfo.xml \
         share/mime/packages/org.corsavia.CharacterGenerator.xml \
         share/icons/hicolor/scalable/apps/org.corsavia.CharacterGenerator.svg \
         share/man/man6/corsavia.6.gz share/man/man6/corsavia-cli.6.gz \
         share/doc/corsavia/README.md share/doc/corsavia/LICENSE share/doc/corsavia/copyright; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
done
for size in 48 64 128 256; do
    [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/org.corsavia.CharacterGenerator.png" ] ||
        fail "the ${size}x${size} icon is not installed"
done
[ ! -e "$prefix/bin/system" ] || fail "system/ is installed beside the programs"
# The metadata with what it points at: the desktop entry it launches and the icons.
appstreamcli validate-tree --no-net --strict "$prefix" >/dev/null || fail "appstreamcli validate-tree failed"

snapshot() { (cd "$prefix" && find . -printf '%p %s %T@ %m\n' | sort); }
before=$(snapshot)

home=$tmp/home
mkdir -p "$home" "$tmp/run" "$tmp/work"
chmod 700 "$tmp/run"
export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache
export XDG_STATE_HOME=$home/.local/state XDG_RUNTIME_DIR=$tmp/run
working=$XDG_DATA_HOME/corsavia
cd "$tmp/work"

out=$("$prefix/bin/corsavia-cli" check) || fail "corsavia-cli check failed on its own rules: $out"
[[ $out == skills:* ]] || fail "corsavia-cli check printed: $out"
[[ $out == *"profiles: "* ]] || fail "corsavia-cli check did not read the installed profiles: $out"

version=$("$prefix/bin/corsavia-cli" --version)
[[ $version == *"data folder: $prefix/share/corsavia/system"* ]] || fail "corsavia-cli --version: $version"
[[ $version == *"working folder: $working"* ]] || fail "corsavia-cli --version: $version"

printf 'new 3 pc\nname Hero\ntrait raise 4\nsave hero.sav\nexport hero.txt\npoints\n' > road.txt
out=$("$prefix/bin/corsavia-cli" run road.txt) || fail "the script failed: $out"
[ "$out" = "points: 92" ] || fail "the script printed: $out"
[ -s hero.sav ] && [ -s hero.txt ] || fail "the script did not save and export"
"$prefix/bin/corsavia-cli" export hero.sav | grep -q Hero || fail "the saved character does not export"
# A random character from the installed profiles lands in the user's own save folder.
out=$("$prefix/bin/corsavia-cli" npc --seed 7) || fail "corsavia-cli npc failed: $out"
[[ $out == "$working/SAVE/"*".sav"* ]] && [ -s "${out%%.sav*}.sav" ] || fail "corsavia-cli npc printed: $out"

QT_QPA_PLATFORM=offscreen CORSAVIA_EXIT_WHEN_SHOWN=1 timeout 120 "$prefix/bin/corsavia" ||
    fail "corsavia did not start"
[ -d "$working/SAVE" ] && [ -d "$working/PERSO" ] || fail "no $working/SAVE and PERSO after start"
# Answered without any display.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/corsavia" --version) ||
    fail "corsavia --version needs a display"
[[ $version == *"data folder: $prefix/share/corsavia/system"* ]] || fail "corsavia --version: $version"
[[ $version == *"working folder: $working"* ]] || fail "corsavia --version: $version"
# Both programs find the working folder with one function: a relative XDG_DATA_HOME is ignored,
# and with HOME unset the home is the password database's.
passwd_home=$(getent passwd "$(id -u)" | cut -d: -f6)
for case in "XDG_DATA_HOME=relative/data" "-u HOME XDG_DATA_HOME=relative/data" "-u XDG_DATA_HOME -u HOME"; do
    # shellcheck disable=SC2086
    cli=$(env $case "$prefix/bin/corsavia-cli" --version | grep '^working folder:')
    # shellcheck disable=SC2086
    window=$(env -u DISPLAY -u WAYLAND_DISPLAY $case "$prefix/bin/corsavia" --version | grep '^working folder:')
    [ "$cli" = "$window" ] || fail "with $case, corsavia-cli says '$cli' and corsavia '$window'"
    expected="working folder: $home/.local/share/corsavia"
    [[ $case == *"-u HOME"* ]] && expected="working folder: $passwd_home/.local/share/corsavia"
    [ "$cli" = "$expected" ] || fail "with $case, the working folder is '$cli', not '$expected'"
done
for wrong in "--frobnicate" "hero.sav other.sav"; do
    status=0
    # shellcheck disable=SC2086
    QT_QPA_PLATFORM=offscreen "$prefix/bin/corsavia" $wrong 2>/dev/null || status=$?
    [ "$status" -eq 2 ] || fail "corsavia $wrong ended with $status, not 2 for a wrong command line"
done

after=$(snapshot)
[ "$before" = "$after" ] || fail "the programs wrote under the prefix: $(diff <(echo "$before") <(echo "$after") || true)"

# A portable copy, in a folder whose name is Latin-1: it works in its own folder, whatever the
# current folder.
portable=$tmp/$'caf\xe9'
mkdir "$portable" "$tmp/elsewhere"
cp "$build/bin/corsavia" "$portable/"
cp -r "$build/bin/system" "$portable/"
cd "$tmp/elsewhere"
QT_QPA_PLATFORM=offscreen CORSAVIA_EXIT_WHEN_SHOWN=1 timeout 120 "$portable/corsavia" ||
    fail "the portable copy did not start"
[ -d "$portable/SAVE" ] && [ -d "$portable/PERSO" ] || fail "the portable copy made no SAVE and PERSO beside itself"
[ -z "$(ls -A "$tmp/elsewhere")" ] || fail "the portable copy wrote into the current folder"
echo "install test: passed"
