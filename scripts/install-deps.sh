#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
set -euo pipefail
packages=(build-essential cmake ccache pkg-config
  qtbase5-dev qtbase5-dev-tools libqt5sql5-mysql libqt5serialport5-dev qtmultimedia5-dev
  libquazip1-qt5-dev zlib1g-dev librabbitmq-dev
  mariadb-server mariadb-client rabbitmq-server xvfb xauth openssl pngquant)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
