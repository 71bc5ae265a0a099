#!/usr/bin/env bash
# Installs the Debian packages Quorvel needs, only those missing. With
# --tests, also what the tests need beyond the build: an X server and a
# window manager for the tests on a real desktop, with XTest to give them a
# user's input; bindfs for a folder reached through a user-space share (two
# mounts of one folder that show each other's writes late); faketime for
# writers whose clocks are set off; libfuse-dev for the benchmarks' share
# that answers late (bench/slowfs.cpp).
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev
  libchm-dev fp-utils libpng-dev
  libbenchmark-dev
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(xvfb openbox x11-utils libxcb1-dev libxcb-xtest0-dev bindfs faketime libfuse-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
