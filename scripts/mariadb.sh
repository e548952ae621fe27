#!/usr/bin/env bash
# A private MariaDB server: scripts/mariadb.sh start|stop DIR [test|bench]
#                           scripts/mariadb.sh client DIR [mariadb options]
# Data, socket and log live in DIR; the port is written to DIR/port and the
# password of the user "gestao" to DIR/password. A restart keeps the port
# when it is still free.
#
# Root has a random password of its own, kept in DIR/root.cnf (a client option
# file readable by its owner only); "client" runs the mariadb client as root
# with it. DIR and everything in it belong to the invoking user alone: another
# local user can neither reach the socket nor read or change a file. A server
# made by an earlier version (root without a password, open folders) is locked
# so at its next start.
#
# Without "test" the server is the one a shop may keep using: durable
# settings (every commit flushed, doublewrite on), a buffer pool of a quarter
# of the machine's memory (128 MB to 8 GB), and the user "gestao" granted the
# shop database only (GESTAO_DB_NAME, default "gestao"); GESTAO_DB_BUFFER_POOL_MB
# sets another buffer pool (the tests' own servers of this kind stay small).
# The test command's servers ("test") trade durability for speed, keep a small
# buffer pool, and their user may create the test programs' databases. The
# benchmark's server ("bench") is the test kind with the buffer pool a shop's
# server gets, so that its figures are those of the run command's server.
set -euo pipefail
cmd=$1
dir=$(realpath -m "$2")
shift 2
mode=${1:-run}
dbname=${GESTAO_DB_NAME:-gestao}
# Every file the script writes (port, passwords, logs) is its owner's alone.
umask 077
mkdir -p "$dir"
chmod 700 "$dir"
sock=$dir/mysqld.sock
rootcnf=$dir/root.cnf
port_free() {
  # As the server binds: connections of the last run still closing do not
  # hold the port.
  python3 -c 'import socket,sys; s=socket.socket(); s.setsockopt(socket.SOL_SOCKET,socket.SO_REUSEADDR,1)
s.bind(("127.0.0.1",int(sys.argv[1]))); s.close()' "$1" 2>/dev/null
}
pick_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}
new_password() { head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9'; }
# The buffer pool of a shop's server: a quarter of the memory this machine
# (or the control group it runs in) has, from 128 MB to 8 GB.
buffer_pool_mb() {
  local kb limit mb
  kb=$(awk '/^MemTotal:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
  limit=$(cat /sys/fs/cgroup/memory.max 2>/dev/null || echo max)
  if [[ $limit =~ ^[0-9]+$ ]] && [ $((limit / 1024)) -lt "$kb" ]; then kb=$((limit / 1024)); fi
  mb=$((kb / 1024 / 4))
  [ "$mb" -lt 128 ] && mb=128
  [ "$mb" -gt 8192 ] && mb=8192
  echo "$mb"
}
as_root() { mariadb --defaults-file="$rootcnf" --socket="$sock" "$@"; }
# Root's password: a new server's root, and the root of a server made by an
# earlier version, have none until this runs. The option file is written
# before the password is set, so that an interrupted start finds it again.
lock_root() {
  if [ -f "$rootcnf" ] && as_root -e 'SELECT 1' >/dev/null 2>&1; then return 0; fi
  if ! mariadb --no-defaults --socket="$sock" -uroot -e 'SELECT 1' >/dev/null 2>&1; then
    echo "mariadb.sh: root of $dir does not accept the password in $rootcnf" >&2
    return 1
  fi
  local pw
  pw=$(sed -n 's/^password=//p' "$rootcnf" 2>/dev/null || true)
  [ -n "$pw" ] || pw=$(new_password)
  printf '[client]\nuser=root\npassword=%s\n' "$pw" >"$rootcnf.new"
  chmod 600 "$rootcnf.new"
  mv -f "$rootcnf.new" "$rootcnf"
  local sql="" h
  for h in $(mariadb --no-defaults --socket="$sock" -uroot -N -B \
    -e "SELECT Host FROM mysql.user WHERE User='root' AND Host IN ('localhost','127.0.0.1','::1')"); do
    sql+="ALTER USER 'root'@'$h' IDENTIFIED BY '$pw';"$'\n'
  done
  # Root under the machine's name (which the server, resolving no names, never
  # matches) and anonymous accounts go: nothing enters without a password.
  mariadb --no-defaults --socket="$sock" -uroot <<SQL
$sql
DELETE FROM mysql.global_priv WHERE User='' OR (User='root' AND Host NOT IN ('localhost','127.0.0.1','::1'));
DELETE FROM mysql.proxies_priv WHERE User='' OR (User='root' AND Host NOT IN ('localhost','127.0.0.1','::1'));
FLUSH PRIVILEGES;
SQL
}
mysqld_bin=$(command -v mariadbd || command -v mysqld || echo /usr/sbin/mariadbd)
case "$cmd" in
start)
  if [ -f "$dir/pid" ] && kill -0 "$(cat "$dir/pid")" 2>/dev/null; then
    # Already up, perhaps since before this version: locked all the same.
    chmod -R go-rwx "$dir"
    lock_root
    exit 0
  fi
  # A folder of an earlier version was readable (and its socket writable) by
  # every local user.
  chmod -R go-rwx "$dir"
  owner=()
  [ "$(id -u)" -eq 0 ] && owner=(--user=root)
  # Its own folder for temporary files and tables: a shared /tmp may be swept
  # under it (the install too writes its temporary files there).
  mkdir -p "$dir/tmp"
  if [ ! -d "$dir/data/mysql" ]; then
    # Installed in a folder of its own and moved in place once whole: a data
    # folder is never half made (a later start would take it as installed).
    # A server that starts clears the temporary files of its temporary
    # folder; the install's own folder is one no other server uses, and an
    # install that still lost its temporary table to such a sweep (one of an
    # earlier layout, with the shared /tmp) is run once more from scratch.
    tries=0
    while :; do
      tries=$((tries + 1))
      rm -rf "$dir/data.new"
      mkdir -p "$dir/data.new"
      if mariadb-install-db --no-defaults --datadir="$dir/data.new" "${owner[@]}" --auth-root-authentication-method=normal \
        --skip-test-db --tmpdir="$dir/tmp" >"$dir/install.log" 2>&1; then
        # An empty folder of an earlier start gives way; one with files is
        # left as it is, and the move says so.
        rmdir "$dir/data" 2>/dev/null || true
        mv -T "$dir/data.new" "$dir/data"
        break
      fi
      if [ "$tries" -lt 2 ] && grep -q "Could not remove temporary table" "$dir/install.log"; then
        echo "mariadb.sh: the install in $dir lost a temporary table; installing again" >&2
        cat "$dir/install.log" >>"$dir/install-failed.log"
        continue
      fi
      cat "$dir/install.log" >&2
      echo "mariadb.sh: the install in $dir failed; see $dir/install.log" >&2
      exit 1
    done
    chmod -R go-rwx "$dir/data"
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
    pool=128
  elif [ "$mode" = bench ]; then
    speed=(--innodb-flush-log-at-trx-commit=2)
    pool=${GESTAO_DB_BUFFER_POOL_MB:-$(buffer_pool_mb)}
    [[ $pool =~ ^[0-9]+$ ]] || { echo "mariadb.sh: GESTAO_DB_BUFFER_POOL_MB is not a number of megabytes" >&2; exit 2; }
  else
    pool=${GESTAO_DB_BUFFER_POOL_MB:-$(buffer_pool_mb)}
    [[ $pool =~ ^[0-9]+$ ]] || { echo "mariadb.sh: GESTAO_DB_BUFFER_POOL_MB is not a number of megabytes" >&2; exit 2; }
  fi
  # A root without a password yet (a new server, or one of an earlier
  # version) gets it as the server starts, before it takes any connection.
  initfile=()
  if [ ! -f "$rootcnf" ]; then
    pw=$(new_password)
    printf '[client]\nuser=root\npassword=%s\n' "$pw" >"$rootcnf"
    {
      for h in localhost 127.0.0.1 ::1; do echo "ALTER USER IF EXISTS 'root'@'$h' IDENTIFIED BY '$pw';"; done
      echo "DELETE FROM mysql.global_priv WHERE User='' OR (User='root' AND Host NOT IN ('localhost','127.0.0.1','::1'));"
      echo "DELETE FROM mysql.proxies_priv WHERE User='' OR (User='root' AND Host NOT IN ('localhost','127.0.0.1','::1'));"
      echo "FLUSH PRIVILEGES;"
    } >"$dir/lock-root.sql"
    initfile=(--init-file="$dir/lock-root.sql")
  fi
  # The server's own files (tables, logs) for its owner only.
  UMASK=0600 UMASK_DIR=0700 "$mysqld_bin" --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" --socket="$sock" \
    --port="$port" --bind-address=127.0.0.1 "${owner[@]}" --pid-file="$dir/pid" --log-error="$dir/error.log" \
    --innodb-buffer-pool-size="${pool}M" --innodb-log-file-size=16M "${speed[@]}" --skip-name-resolve \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci "${initfile[@]}" >/dev/null 2>&1 &
  server=$!
  # The server answers a ping (even one it refuses) once it is up. Waited
  # for as long as it is starting: a busy machine makes a start slow, not
  # failed; one that ends (or has not answered in ten minutes) failed.
  up=false
  for _ in $(seq 1 2400); do
    if mariadb-admin --no-defaults --socket="$sock" ping >/dev/null 2>&1; then up=true; break; fi
    kill -0 "$server" 2>/dev/null || break
    sleep 0.25
  done
  if ! $up; then
    echo "mariadb.sh: the server in $dir did not start; see $dir/error.log" >&2
    exit 1
  fi
  rm -f "$dir/lock-root.sql"
  # The server makes its socket open to all; only its owner may use it.
  chmod 600 "$sock"
  # Checks the password took (and sets it on a server that refused the file).
  lock_root
  [ -f "$dir/password" ] || new_password >"$dir/password"
  chmod 600 "$dir/password"
  pw=$(cat "$dir/password")
  if [ "$mode" = test ] || [ "$mode" = bench ]; then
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
  as_root <<SQL
CREATE USER IF NOT EXISTS 'gestao'@'127.0.0.1' IDENTIFIED BY '$pw';
CREATE USER IF NOT EXISTS 'gestao'@'localhost' IDENTIFIED BY '$pw';
$grants
FLUSH PRIVILEGES;
SQL
  ;;
client)
  exec mariadb --defaults-file="$rootcnf" --socket="$sock" "$@"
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
*) echo "usage: $0 start|stop DIR [test|bench] | client DIR [mariadb options]" >&2; exit 2 ;;
esac
