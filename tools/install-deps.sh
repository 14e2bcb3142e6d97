#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, when any is missing.
set -euo pipefail
packages=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-serialport-dev libgl-dev
          portaudio19-dev libsndfile1-dev libkissfft-dev libgtest-dev libgmock-dev libasound2-dev
          libbenchmark-dev dbus ccache mold fonts-dejavu-core
          pavucontrol  # the Soundcard tab's default mixer program
          xvfb xauth  # the program end to end on a virtual display (tools/virtual-display.sh)
          openbox xdotool x11-utils  # ... and under a window manager, closed as an operator does
          imagemagick python3 stress-ng  # the desktop harness's screenshots, sound checks and load
          pulseaudio pulseaudio-utils libasound2-plugins)  # a private sound server for the tests
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
