#!/usr/bin/env bash
# The benchmark over a link with a delay each way, as a shop's LAN or Wi-Fi
# adds it (the loopback of the plain benchmark hides the cost of each round
# trip). The benchmark runs in a network namespace of its own and reaches the
# private MariaDB of scripts/bench.sh through two VDE switches joined by
# wirefilter (Debian's vde2): a tap in the namespace on one switch, a tap in
# the machine's namespace on the other, and a TCP relay beside the server,
# since the server listens on 127.0.0.1 only.
#
#   bash scripts/bench-delayed-link.sh                    # 1 ms each way: the sale, the menu search, the screens' sale
#   bash scripts/bench-delayed-link.sh --delay=2 --only=sale,cart
#   bash scripts/bench-delayed-link.sh --bench=OTHER/gestao_bench
#
# --delay=MS the delay of each direction; --bench=PATH another build of the
# benchmark (an older version, to compare); other arguments go to
# gestao_bench (default: --reuse --scales=0.1 --only=sale,menu,screen; --reuse needs
# the databases seeded by an earlier scripts/bench.sh). Needs root. The
# namespace, taps, switches, relay and server are removed on exit, whatever
# the result.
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
ns=gestao-link-$$
tap_host=glh$$
tap_ns=gln$$
host_ip=10.213.77.1
ns_ip=10.213.77.2
relay=""

cleanup() {
  set +e
  [ -n "$relay" ] && kill "$relay" 2>/dev/null
  for f in wirefilter.pid switch-ns.pid switch-host.pid; do
    [ -s "$work/$f" ] && kill "$(cat "$work/$f")" 2>/dev/null
  done
  sleep 0.3
  ip netns del "$ns" 2>/dev/null
  ip link del "$tap_host" 2>/dev/null
  bash "$root/scripts/mariadb.sh" stop "$server"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

rm -rf "$work"
mkdir -p "$work"
bash scripts/mariadb.sh start "$server" bench
port=$(cat "$server/port")

ip netns add "$ns"
ip netns exec "$ns" ip link set lo up
vde_switch --sock "$work/host.ctl" --tap "$tap_host" --daemon --pidfile "$work/switch-host.pid"
ip netns exec "$ns" vde_switch --sock "$work/ns.ctl" --tap "$tap_ns" --daemon --pidfile "$work/switch-ns.pid"
# wirefilter's delay without a direction holds both ways.
wirefilter --vde-plug "$work/host.ctl:$work/ns.ctl" --delay "$delay" --daemon --pidfile "$work/wirefilter.pid"
ip addr add "$host_ip/24" dev "$tap_host"
ip link set "$tap_host" up
ip netns exec "$ns" ip addr add "$ns_ip/24" dev "$tap_ns"
ip netns exec "$ns" ip link set "$tap_ns" up
socat "TCP-LISTEN:$port,bind=$host_ip,reuseaddr,fork,nodelay" "TCP:127.0.0.1:$port,nodelay" &
relay=$!

# The link as the benchmark sees it: a TCP connect from the namespace to the
# relay is one round trip (ping may not be installed).
echo "Enlace: $delay ms de atraso em cada sentido (wirefilter entre dois vde_switch)"
ip netns exec "$ns" python3 - "$host_ip" "$port" <<'PY'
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

export GESTAO_TEST_DB_HOST=$host_ip
export GESTAO_TEST_DB_PORT=$port
export GESTAO_TEST_DB_USER=gestao
export GESTAO_TEST_DB_PASSWORD=$(cat "$server/password")
ip netns exec "$ns" env QT_QPA_PLATFORM=offscreen "$bench" "${args[@]}"
