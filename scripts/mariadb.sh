#!/usr/bin/env bash
# A private MariaDB server: scripts/mariadb.sh start|stop DIR [test]
# Data, socket and log live in DIR; the port is written to DIR/port and the
# password of the user "gestao" to DIR/password. A restart keeps the port
# when it is still free.
#
# Without "test" the server is the one a shop may keep using: durable
# settings (every commit flushed, doublewrite on) and the user "gestao"
# granted the shop database only (GESTAO_DB_NAME, default "gestao"). The test
# command's servers ("test") trade durability for speed, and their user may
# create the test programs' databases.
set -euo pipefail
cmd=$1
dir=$(realpath -m "$2")
mode=${3:-run}
dbname=${GESTAO_DB_NAME:-gestao}
mkdir -p "$dir"
port_free() {
  # As the server binds: connections of the last run still closing do not
  # hold the port.
  python3 -c 'import socket,sys; s=socket.socket(); s.setsockopt(socket.SOL_SOCKET,socket.SO_REUSEADDR,1)
s.bind(("127.0.0.1",int(sys.argv[1]))); s.close()' "$1" 2>/dev/null
}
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
  if [ -f "$dir/port" ] && port_free "$(cat "$dir/port")"; then
    port=$(cat "$dir/port")
  else
    port=$(pick_port)
    echo "$port" >"$dir/port"
  fi
  speed=()
  if [ "$mode" = test ]; then
    speed=(--innodb-flush-log-at-trx-commit=2)
  fi
  # Its own folder for temporary tables: a shared /tmp may be swept under it.
  mkdir -p "$dir/tmp"
  "$mysqld_bin" --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" --socket="$dir/mysqld.sock" --port="$port" \
    --bind-address=127.0.0.1 "${owner[@]}" --pid-file="$dir/pid" --log-error="$dir/error.log" \
    --innodb-buffer-pool-size=128M --innodb-log-file-size=16M "${speed[@]}" --skip-name-resolve \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci >/dev/null 2>&1 &
  for _ in $(seq 1 120); do
    mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -uroot ping >/dev/null 2>&1 && break
    sleep 0.25
  done
  [ -f "$dir/password" ] || (umask 077; head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' >"$dir/password")
  chmod 600 "$dir/password"
  pw=$(cat "$dir/password")
  if [ "$mode" = test ]; then
    grants="GRANT ALL PRIVILEGES ON *.* TO 'gestao'@'127.0.0.1';
GRANT ALL PRIVILEGES ON *.* TO 'gestao'@'localhost';"
  else
    # What the program does on its own database: read and write, and the
    # schema upgrade's tables, indexes, triggers and procedures. Nothing on any
    # other database.
    privs="SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, ALTER, INDEX, REFERENCES, CREATE TEMPORARY TABLES,
LOCK TABLES, TRIGGER, CREATE VIEW, SHOW VIEW, CREATE ROUTINE, ALTER ROUTINE, EXECUTE"
    grants="REVOKE ALL PRIVILEGES, GRANT OPTION FROM 'gestao'@'127.0.0.1';
REVOKE ALL PRIVILEGES, GRANT OPTION FROM 'gestao'@'localhost';
GRANT $privs ON \`$dbname\`.* TO 'gestao'@'127.0.0.1';
GRANT $privs ON \`$dbname\`.* TO 'gestao'@'localhost';"
  fi
  mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot <<SQL
CREATE USER IF NOT EXISTS 'gestao'@'127.0.0.1' IDENTIFIED BY '$pw';
CREATE USER IF NOT EXISTS 'gestao'@'localhost' IDENTIFIED BY '$pw';
$grants
FLUSH PRIVILEGES;
SQL
  ;;
stop)
  if [ -f "$dir/pid" ]; then
    pid=$(cat "$dir/pid")
    kill -CONT "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 80); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$dir/pid"
  fi
  ;;
*) echo "usage: $0 start|stop DIR [test]" >&2; exit 2 ;;
esac
