#!/usr/bin/env bash
# The benchmark of the main road on a big shop: installs what is missing,
# builds, starts a private MariaDB under the build tree, seeds it, prints the
# figures and stops the server whatever the result.
# Extra arguments go to gestao_bench (--reuse keeps the seeded database of an
# earlier run).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
bash scripts/build.sh
build=$root/${GESTAO_BUILD:-build}
server=$build/bench-servers/mariadb
cleanup() { bash "$root/scripts/mariadb.sh" stop "$server" || true; }
trap cleanup EXIT
bash scripts/mariadb.sh start "$server" test
export GESTAO_TEST_DB_HOST=127.0.0.1
export GESTAO_TEST_DB_PORT=$(cat "$server/port")
export GESTAO_TEST_DB_USER=gestao
export GESTAO_TEST_DB_PASSWORD=$(cat "$server/password")
export QT_QPA_PLATFORM=offscreen
"$build/bench/gestao_bench" "$@"
