#!/usr/bin/env bash
# A private MariaDB server: scripts/mariadb.sh start|stop DIR
# Data, socket and log live in DIR; the port is written to DIR/port and the
# password of the user "gestao" to DIR/password.
set -euo pipefail
cmd=$1
dir=$(realpath -m "$2")
mkdir -p "$dir"
pick_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}
mysqld_bin=$(command -v mariadbd || command -v mysqld || echo /usr/sbin/mariadbd)
case "$cmd" in
start)
  if [ -f "$dir/pid" ] && kill -0 "$(cat "$dir/pid")" 2>/dev/null; then exit 0; fi
  owner=()
  [ "$(id -u)" -eq 0 ] && owner=(--user=root)
  if [ ! -d "$dir/data/mysql" ]; then
    mkdir -p "$dir/data"
    mariadb-install-db --no-defaults --datadir="$dir/data" "${owner[@]}" --auth-root-authentication-method=normal \
      --skip-test-db >"$dir/install.log" 2>&1
  fi
  port=$(pick_port)
  echo "$port" >"$dir/port"
  "$mysqld_bin" --no-defaults --datadir="$dir/data" --socket="$dir/mysqld.sock" --port="$port" \
    --bind-address=127.0.0.1 "${owner[@]}" --pid-file="$dir/pid" --log-error="$dir/error.log" \
    --innodb-buffer-pool-size=128M --innodb-log-file-size=16M --innodb-flush-log-at-trx-commit=2 --skip-name-resolve \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci >/dev/null 2>&1 &
  for _ in $(seq 1 120); do
    mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -uroot ping >/dev/null 2>&1 && break
    sleep 0.25
  done
  [ -f "$dir/password" ] || head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' >"$dir/password"
  pw=$(cat "$dir/password")
  mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot <<SQL
CREATE USER IF NOT EXISTS 'gestao'@'127.0.0.1' IDENTIFIED BY '$pw';
CREATE USER IF NOT EXISTS 'gestao'@'localhost' IDENTIFIED BY '$pw';
GRANT ALL PRIVILEGES ON *.* TO 'gestao'@'127.0.0.1';
GRANT ALL PRIVILEGES ON *.* TO 'gestao'@'localhost';
FLUSH PRIVILEGES;
SQL
  ;;
stop)
  if [ -f "$dir/pid" ]; then
    pid=$(cat "$dir/pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 80); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$dir/pid"
  fi
  ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
