#!/usr/bin/env bash
# The benchmark of the main road on a big shop: installs what is missing,
# builds, starts a private MariaDB under the build tree, seeds it, prints the
# figures and stops the server whatever the result.
# Extra arguments go to gestao_bench (--reuse keeps the seeded databases of an
# earlier run; --scales=0.1,1 the history sizes; --prices=N the catalogue).
# The screens run under a private X server (Xvfb) when there is one, as on a
# workstation; GESTAO_BENCH_PLATFORM=offscreen draws them in memory instead
# (the program's own work, without the X server's).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
bash scripts/build.sh
build=$root/${GESTAO_BUILD:-build}
server=$build/bench-servers/mariadb
cleanup() { bash "$root/scripts/mariadb.sh" stop "$server" || true; }
trap cleanup EXIT
bash scripts/mariadb.sh start "$server" bench
export GESTAO_TEST_DB_HOST=127.0.0.1
export GESTAO_TEST_DB_PORT=$(cat "$server/port")
export GESTAO_TEST_DB_USER=gestao
export GESTAO_TEST_DB_PASSWORD=$(cat "$server/password")
if [ "${GESTAO_BENCH_PLATFORM:-}" != offscreen ] && command -v xvfb-run >/dev/null; then
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" "$build/bench/gestao_bench" "$@"
else
  QT_QPA_PLATFORM=offscreen "$build/bench/gestao_bench" "$@"
fi
