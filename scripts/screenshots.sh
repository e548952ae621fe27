#!/usr/bin/env bash
# Takes the README's screenshots (login window, main dialog, sales screen with
# a cart, kitchen screen) from the end-to-end run, under Xvfb, into docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
bash scripts/build.sh
build=$root/${GESTAO_BUILD:-build}
server=$build/shot-servers/mariadb
shots=$build/shots
cleanup() { bash "$root/scripts/mariadb.sh" stop "$server" || true; }
trap cleanup EXIT
bash scripts/mariadb.sh start "$server" test
export GESTAO_TEST_DB_HOST=127.0.0.1
export GESTAO_TEST_DB_PORT=$(cat "$server/port")
export GESTAO_TEST_DB_USER=gestao
export GESTAO_TEST_DB_PASSWORD=$(cat "$server/password")
export GESTAO_TEST_NAME=e2e
rm -rf "$shots"
mkdir -p "$shots" docs
QT_QPA_PLATFORM=xcb GESTAO_SCREENSHOTS=$shots \
  xvfb-run -a -s "-screen 0 1366x768x24" "$build/tests/tst_e2e"
# Small files: 8-bit palette where the tool is there.
# The run saves more screens; the README shows these.
for name in login principal venda cozinha; do
  f=$shots/$name.png
  if command -v pngquant >/dev/null; then
    pngquant --force --quality 60-90 --output "docs/$(basename "$f")" "$f"
  else
    cp "$f" docs/
  fi
done
ls -l docs/*.png
