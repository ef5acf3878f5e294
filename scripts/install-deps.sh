#!/usr/bin/env bash
# Installs what building, running and testing the program needs on Debian 12. Quick when
# everything is already there: apt-get runs only for missing packages.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev librapidcheck-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core
  nlohmann-json3-dev python3 python3-jsonschema poppler-utils
  xvfb xauth x11-apps imagemagick
  at-spi2-core python3-pyatspi dbus-x11
  clang-14 libclang-rt-14-dev clang-format
  hyperfine valgrind
  desktop-file-utils appstream shared-mime-info man-db lintian librsvg2-bin dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
