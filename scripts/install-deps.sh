#!/usr/bin/env bash
# Installs the Debian 12 packages k-torv needs to build, run and test.
# Does nothing when all of them are already there.
set -euo pipefail
PKGS=(cmake g++ pkg-config qt6-base-dev qt6-svg-dev librtmidi-dev libjack-jackd2-dev
      libspeexdsp-dev lld ninja-build fonts-roboto fonts-liberation2 fonts-font-awesome fonts-wqy-microhei jackd2 xvfb xdotool libbenchmark-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
