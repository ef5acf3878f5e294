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
