#!/usr/bin/env bash
# Installs what is missing, builds, starts a private MariaDB with the shop
# database when config.conf names none, and opens the program.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
bash scripts/build.sh
data=${XDG_DATA_HOME:-$HOME/.local/share}/gestao
work=$data/work
mkdir -p "$work"
cp -rn "$root/images" "$work/" 2>/dev/null || true
if [ ! -f "$work/config.conf" ]; then
  bash scripts/mariadb.sh start "$data/mariadb"
  sock=$data/mariadb/mysqld.sock
  if ! mariadb --no-defaults --socket="$sock" -uroot -e 'use gestao' 2>/dev/null; then
    mariadb --no-defaults --socket="$sock" -uroot -e 'CREATE DATABASE gestao CHARACTER SET utf8mb4'
    for f in "$root"/db/*.sql; do mariadb --no-defaults --socket="$sock" -uroot gestao <"$f"; done
  fi
  "$root/build/tools/gestao-config/gestao-config" --file "$work/config.conf" --host 127.0.0.1 \
    --port "$(cat "$data/mariadb/port")" --user gestao --password-file "$data/mariadb/password" --database gestao
  echo "$data/mariadb" >"$work/.private-mariadb"
elif [ -f "$work/.private-mariadb" ]; then
  # The private server picks a free port at each start: keep config.conf in step.
  bash scripts/mariadb.sh start "$data/mariadb"
  "$root/build/tools/gestao-config/gestao-config" --file "$work/config.conf" --host 127.0.0.1 \
    --port "$(cat "$data/mariadb/port")" --user gestao --password-file "$data/mariadb/password" --database gestao
fi
cd "$work"
exec "$root/build/gestao" "$@"
