#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
packages=(cmake ninja-build g++ clang ccache libgtest-dev libgmock-dev libbenchmark-dev
          nlohmann-json3-dev qt6-base-dev libqscintilla2-qt6-dev libudev-dev libxcb1-dev
          libclang-rt-14-dev xvfb xauth python3)
# The window's end-to-end tests drive it with key strokes on a private X server.
packages+=(xdotool fonts-dejavu-core)
# Installing and packaging: desktop entry and file type checks, manual pages, the package.
packages+=(desktop-file-utils shared-mime-info libxml2-utils groff-base man-db dpkg-dev lintian)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi
