#!/usr/bin/env bash
# The benchmark over a link with a delay each way, as a shop's LAN or Wi-Fi
# adds it (the loopback of the plain benchmark hides the cost of each round
# trip). Both ends live in network namespaces of this run's own, joined by
# the delayed link and by nothing else: the private MariaDB of
# scripts/bench.sh runs in one (with a TCP relay beside it, since the server
# listens on its namespace's 127.0.0.1 only), the benchmark in the other.
# Each namespace has a tap on a VDE switch of its own, and wirefilter
# (Debian's vde2) joins the two switches with the delay. No address of the
# machine's own network is used or added.
#
#   bash scripts/bench-delayed-link.sh                    # 1 ms each way: the sale, the menu search, the screens' sale
#   bash scripts/bench-delayed-link.sh --delay=2 --only=sale,cart
#   bash scripts/bench-delayed-link.sh --bench=OTHER/gestao_bench
#
# --delay=MS the delay of each direction; --bench=PATH another build of the
# benchmark (an older version, to compare); other arguments go to
# gestao_bench (default: --reuse --scales=0.1 --only=sale,menu,screen; --reuse needs
# the databases seeded by an earlier scripts/bench.sh). Needs root. The
# namespaces, switches, relay and server are removed on exit, whatever the
# result.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
delay=1
bench=""
args=()
for a in "$@"; do
  case $a in
    --delay=*) delay=${a#--delay=} ;;
    --bench=*) bench=${a#--bench=} ;;
    *) args+=("$a") ;;
  esac
done
[ ${#args[@]} -gt 0 ] || args=(--reuse --scales=0.1 --only=sale,menu,screen)
[[ $delay =~ ^[0-9]+$ ]] || { echo "bench-delayed-link: --delay=$delay não é um número de ms" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ]; then
  echo "bench-delayed-link: precisa ser root (namespace de rede e interfaces tap)" >&2
  exit 1
fi
bash scripts/install-deps.sh
if ! command -v vde_switch >/dev/null || ! command -v wirefilter >/dev/null || ! command -v socat >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y vde2 socat
fi
if [ -z "$bench" ]; then
  bash scripts/build.sh
  bench=$root/${GESTAO_BUILD:-build}/bench/gestao_bench
fi
build=$root/${GESTAO_BUILD:-build}
server=$build/bench-servers/mariadb
work=$build/bench-link
# Names of this run only, short enough for an interface name.
ns_db=gestao-db-$$
ns_bench=gestao-bench-$$
tap_db=gld$$
tap_bench=glb$$
# Addresses inside the two namespaces only (the machine's own namespace never
# sees them).
db_ip=10.213.77.1
bench_ip=10.213.77.2
relay=""

cleanup() {
  set +e
  [ -n "$relay" ] && kill "$relay" 2>/dev/null
  for f in wirefilter.pid switch-bench.pid switch-db.pid; do
    [ -s "$work/$f" ] && kill "$(cat "$work/$f")" 2>/dev/null
  done
  bash "$root/scripts/mariadb.sh" stop "$server"
  sleep 0.3
  ip netns del "$ns_bench" 2>/dev/null
  ip netns del "$ns_db" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

rm -rf "$work"
mkdir -p "$work"
for n in "$ns_db" "$ns_bench"; do
  ip netns add "$n"
  ip netns exec "$n" ip link set lo up
done
# The server in its namespace: its 127.0.0.1 is that namespace's own.
ip netns exec "$ns_db" bash scripts/mariadb.sh start "$server" bench
port=$(cat "$server/port")

# A switch in each namespace, with its tap there; wirefilter joins them by
# their control sockets (files, whatever the namespace), its delay without a
# direction holding both ways.
ip netns exec "$ns_db" vde_switch --sock "$work/db.ctl" --tap "$tap_db" --daemon --pidfile "$work/switch-db.pid"
ip netns exec "$ns_bench" vde_switch --sock "$work/bench.ctl" --tap "$tap_bench" --daemon \
  --pidfile "$work/switch-bench.pid"
wirefilter --vde-plug "$work/db.ctl:$work/bench.ctl" --delay "$delay" --daemon --pidfile "$work/wirefilter.pid"
ip netns exec "$ns_db" ip addr add "$db_ip/24" dev "$tap_db"
ip netns exec "$ns_db" ip link set "$tap_db" up
ip netns exec "$ns_bench" ip addr add "$bench_ip/24" dev "$tap_bench"
ip netns exec "$ns_bench" ip link set "$tap_bench" up
ip netns exec "$ns_db" socat "TCP-LISTEN:$port,bind=$db_ip,reuseaddr,fork,nodelay" "TCP:127.0.0.1:$port,nodelay" &
relay=$!

# The link as the benchmark sees it: a TCP connect from its namespace to the
# relay is one round trip (ping may not be installed).
echo "Enlace: $delay ms de atraso em cada sentido (wirefilter entre dois vde_switch, cada um num namespace)"
ip netns exec "$ns_bench" python3 - "$db_ip" "$port" <<'PY'
import socket, sys, time
host, port = sys.argv[1], int(sys.argv[2])
ms = []
for attempt in range(40):
    try:
        t = time.perf_counter()
        s = socket.create_connection((host, port), timeout=2)
        ms.append((time.perf_counter() - t) * 1000)
        s.close()
    except OSError:
        time.sleep(0.25)
    if len(ms) == 10:
        break
if not ms:
    sys.exit("bench-delayed-link: o namespace não alcança %s:%d" % (host, port))
ms.sort()
print("ida e volta de uma conexão TCP: mediana %.2f ms, mínimo %.2f ms" % (ms[len(ms) // 2], ms[0]))
PY

export GESTAO_TEST_DB_HOST=$db_ip
export GESTAO_TEST_DB_PORT=$port
export GESTAO_TEST_DB_USER=gestao
export GESTAO_TEST_DB_PASSWORD=$(cat "$server/password")
ip netns exec "$ns_bench" env QT_QPA_PLATFORM=offscreen "$bench" "${args[@]}"
