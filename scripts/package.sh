#!/usr/bin/env bash
# Builds the Debian package from a build folder (cpack -G DEB) and has lintian check it: any
# error or warning fails. The remaining informational tags are explained in docs/INSTALL.md.
#
#   scripts/package.sh [BUILD_DIR]      (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)

cmake --build "$build" -j "$(nproc)"
rm -f "$build"/corsavia_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/corsavia_*.deb)
echo "package: $deb"
lintian --fail-on error,warning --info "$deb"
echo "lintian: no error, no warning"

# The unpacked package runs from where Debian puts it: the programs in games/ find their data
# under share/.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
HOME=$tree/home XDG_DATA_HOME= "$tree/usr/games/corsavia-cli" check >/dev/null
HOME=$tree/home XDG_DATA_HOME= "$tree/usr/games/corsavia-cli" --version | grep -qx "data folder: $tree/usr/share/corsavia/system"
echo "package: its programs find their data"
