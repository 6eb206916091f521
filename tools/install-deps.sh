#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the app need; quick
# when everything is already there. The app speaks offline with flite's voice and
# runs natively under Wayland; the install tests validate the desktop entry and metainfo,
# build the Debian package and check it with lintian, and speak beside a private sound
# server (pulseaudio); the lock test slows a quit's save with strace, asks ss (iproute2) who
# listens at a calculator's name and plays another account's program there in python3; the
# display test runs the app under a compositor of its own (weston).
set -euo pipefail
packages=(g++ cmake make libgtest-dev libbenchmark-dev qt6-base-dev qt6-multimedia-dev
          qt6-declarative-dev libgl-dev xvfb xauth fonts-dejavu-core
          fonts-symbola fonts-urw-base35 xdotool x11-utils clang-format libxdamage-dev libxtst-dev time
          at-spi2-core python3-pyatspi dbus-x11 openbox flite1-dev qt6-wayland
          desktop-file-utils appstream dpkg-dev file lintian pulseaudio strace weston
          iproute2 python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
