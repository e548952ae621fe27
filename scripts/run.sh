#!/usr/bin/env bash
# Installs what is missing, builds, starts a private MariaDB with the shop
# database when config.conf names none, and opens the program.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
build=$root/${GESTAO_BUILD:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only what it opens: the program and the tool that writes config.conf (the
# test programs are the test command's).
cmake --build "$build" -j"${GESTAO_JOBS:-$(nproc)}" --target gestao gestao-config -- --no-print-directory
data=${XDG_DATA_HOME:-$HOME/.local/share}/gestao
work=$data/work
# The folders made here hold config.conf, with the database password: the
# user's alone.
(umask 077 && mkdir -p "$work")
if [ ! -f "$work/config.conf" ]; then
  bash scripts/mariadb.sh start "$data/mariadb"
  # As the server's root, with the password the server keeps beside its data.
  as_root() { bash scripts/mariadb.sh client "$data/mariadb" "$@"; }
  if ! as_root -e 'use gestao' 2>/dev/null; then
    as_root -e 'CREATE DATABASE gestao CHARACTER SET utf8mb4'
    for f in "$root"/db/*.sql; do as_root gestao <"$f"; done
  fi
  "$build/tools/gestao-config/gestao-config" --file "$work/config.conf" --host 127.0.0.1 \
    --port "$(cat "$data/mariadb/port")" --user gestao --password-file "$data/mariadb/password" --database gestao
  echo "$data/mariadb" >"$work/.private-mariadb"
elif [ -f "$work/.private-mariadb" ]; then
  # The private server picks a free port at each start: keep config.conf in step.
  bash scripts/mariadb.sh start "$data/mariadb"
  "$build/tools/gestao-config/gestao-config" --file "$work/config.conf" --host 127.0.0.1 \
    --port "$(cat "$data/mariadb/port")" --user gestao --password-file "$data/mariadb/password" --database gestao
fi
cd "$work"
exec "$build/gestao" "$@"
