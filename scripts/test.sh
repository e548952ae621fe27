#!/usr/bin/env bash
# Installs what is missing, builds, starts the private servers the tests need,
# runs the whole suite and stops the servers whatever the result.
# Extra arguments go to ctest (for example -R tst_config).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
# The folders keep their order: an include that runs uphill fails the run.
python3 scripts/check-layers.py
# Amounts are Money from the screen to the column: a float or double of the
# product code that may hold one, and is not on scripts/money-allow.txt,
# fails the run.
python3 scripts/check-money.py --strict
bash scripts/build.sh
build=$root/${GESTAO_BUILD:-build}
servers=$build/test-servers
mkdir -p "$servers"
cleanup() {
  bash "$root/scripts/mariadb.sh" stop "$servers/mariadb" || true
  # The servers of the programs that start their own (under $servers too):
  # one whose program crashed is still running.
  for d in "$servers"/*/mariadb; do
    if [ "$d" != "$servers/mariadb" ] && [ -f "$d/pid" ]; then bash "$root/scripts/mariadb.sh" stop "$d" || true; fi
  done
  if [ -f "$root/scripts/rabbitmq.sh" ]; then bash "$root/scripts/rabbitmq.sh" stop "$servers/rabbitmq" || true; fi
}
trap cleanup EXIT
# Every run starts from an empty server, as CI does: a leftover of an earlier
# run (a database that could not be dropped) never decides a result.
bash scripts/mariadb.sh stop "$servers/mariadb" || true
rm -rf "$servers/mariadb"
bash scripts/mariadb.sh start "$servers/mariadb" test
export GESTAO_TEST_DB_HOST=127.0.0.1
export GESTAO_TEST_DB_PORT=$(cat "$servers/mariadb/port")
export GESTAO_TEST_DB_USER=gestao
export GESTAO_TEST_DB_PASSWORD=$(cat "$servers/mariadb/password")
export GESTAO_SOURCE_DIR=$root
# Where the programs that need a server of their own keep it.
export GESTAO_TEST_SERVERS_DIR=$servers
if [ -f scripts/rabbitmq.sh ] && grep -rqsl . tests/*/NEEDS_BROKER 2>/dev/null; then
  bash scripts/rabbitmq.sh start "$servers/rabbitmq"
  export GESTAO_TEST_AMQP_PORT=$(cat "$servers/rabbitmq/port")
  export GESTAO_TEST_AMQP_DIR=$servers/rabbitmq
fi
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j"${GESTAO_JOBS:-$(nproc)}" --timeout 300 "$@"
