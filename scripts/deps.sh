#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when any is missing.
# As root it runs apt-get directly, otherwise through sudo; without either it prints the
# apt-get line to run and stops.
set -euo pipefail

# clang and libclang-rt-14-dev (libFuzzer, which clang only recommends) build the fuzz runs.
# dpkg-dev (dpkg-shlibdeps for the package's dependencies), desktop-file-utils, appstream,
# lintian, file and groff-base check the installed tree and the Debian package. xclip reads the
# clipboard in the end-to-end session that copies pictures.
# dbus-x11 lets the session test check that no bus of the program's own is launched where a
# desktop carries it; openbox is the window manager of the sessions that need a title bar, and
# x11-utils (xprop, xwininfo) reads where it put the frame.
PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libjpeg62-turbo-dev
          libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core fonts-liberation2
          xvfb xauth xdotool xclip imagemagick strace python3 clang libclang-rt-14-dev
          dpkg-dev desktop-file-utils appstream lintian file groff-base
          dbus-x11 openbox x11-utils)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "Missing packages: ${missing[*]}"
  echo "Run as root: apt-get update && $line"
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive $line < /dev/null
