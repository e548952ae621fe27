#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
set -euo pipefail
packages=(build-essential cmake ccache pkg-config python3
  qtbase5-dev qtbase5-dev-tools libqt5sql5-mysql libqt5serialport5-dev qtmultimedia5-dev
  libquazip1-qt5-dev zlib1g-dev librabbitmq-dev
  mariadb-server mariadb-client rabbitmq-server xvfb xauth openssl pngquant)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
[ "$(id -u)" -ne 0 ] && apt=(sudo DEBIAN_FRONTEND=noninteractive apt-get)
# Another package operation (an unattended upgrade, a second terminal) may hold
# the package lock: wait for it, up to ten minutes, instead of failing at once.
wait_limit=600
apt_run() {
  local start=$SECONDS out
  while :; do
    if out=$("${apt[@]}" -o DPkg::Lock::Timeout=30 "$@" 2>&1); then
      [ -n "$out" ] && printf '%s\n' "$out"
      return 0
    fi
    if grep -qiE 'could not get lock|unable to acquire|another process' <<<"$out" \
        && [ $((SECONDS - start)) -lt $wait_limit ]; then
      echo "install-deps: outro programa está usando o gerenciador de pacotes; aguardando..." >&2
      sleep 10
      continue
    fi
    printf '%s\n' "$out" >&2
    if grep -qiE 'could not get lock|unable to acquire|another process' <<<"$out"; then
      echo "install-deps: o gerenciador de pacotes continuou ocupado por $wait_limit s; tente de novo quando ele terminar." >&2
    fi
    return 1
  done
}
apt_run update -qq
apt_run install -y -qq --no-install-recommends "${missing[@]}"
