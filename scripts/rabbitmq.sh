#!/usr/bin/env bash
# A private RabbitMQ node on loopback ports: scripts/rabbitmq.sh start|stop|restart DIR
# (restart stops the node and starts it again on the same ports, as a broker
# host that reboots: what was not durable is gone).
# The AMQP port is written to DIR/port; user "guest" is allowed from loopback.
# The node runs as the invoking user (Debian's wrapper in /usr/sbin would run
# it as the rabbitmq user, who cannot enter a private home folder) with its
# own epmd port, so that stopping it stops only its own epmd.
# DIR and everything in it belong to the invoking user alone, and the node's
# distribution port (which its Erlang cookie guards) listens on loopback only.
set -euo pipefail
bin=/usr/lib/rabbitmq/bin
cmd=$1
dir=$(realpath -m "$2")
umask 077
mkdir -p "$dir"
chmod 700 "$dir"
pick_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}
node_env() {
  export RABBITMQ_NODENAME="gestao-$(basename "$(dirname "$dir")")-$$@localhost"
  [ -f "$dir/nodename" ] && RABBITMQ_NODENAME=$(cat "$dir/nodename")
  export RABBITMQ_NODE_IP_ADDRESS=127.0.0.1
  export RABBITMQ_MNESIA_BASE=$dir/mnesia
  export RABBITMQ_LOG_BASE=$dir/log
  export RABBITMQ_FEATURE_FLAGS_FILE=$dir/feature_flags
  export RABBITMQ_ENABLED_PLUGINS_FILE=$dir/enabled_plugins
  export RABBITMQ_PID_FILE=$dir/pid
  export RABBITMQ_CONFIG_FILE=$dir/rabbitmq
  export HOME=$dir
  export RABBITMQ_SERVER_ADDITIONAL_ERL_ARGS="-kernel inet_dist_use_interface {127,0,0,1}"
  [ -f "$dir/epmd_port" ] && export ERL_EPMD_PORT=$(cat "$dir/epmd_port")
  return 0
}
run_node() {
  export RABBITMQ_NODE_PORT=$(cat "$dir/port") RABBITMQ_DIST_PORT=$(cat "$dir/dist_port")
  export ERL_EPMD_ADDRESS=127.0.0.1 ERL_EPMD_PORT=$(cat "$dir/epmd_port")
  "$bin/rabbitmq-server" </dev/null >>"$dir/server.out" 2>&1 &
  for _ in $(seq 1 120); do
    if "$bin/rabbitmqctl" -n "$RABBITMQ_NODENAME" await_startup --timeout 2 >/dev/null 2>&1; then return 0; fi
    sleep 0.5
  done
  echo "rabbitmq did not start; see $dir/log" >&2
  return 1
}
case "$cmd" in
start)
  # A folder of an earlier version was readable by every local user.
  chmod -R go-rwx "$dir"
  node_env
  echo "$RABBITMQ_NODENAME" >"$dir/nodename"
  port=$(pick_port)
  pick_port >"$dir/dist_port"
  pick_port >"$dir/epmd_port"
  echo "$port" >"$dir/port"
  mkdir -p "$dir/mnesia" "$dir/log"
  echo "[]." >"$dir/enabled_plugins"
  printf 'loopback_users.guest = false\nlisteners.tcp.1 = 127.0.0.1:%s\n' "$port" >"$dir/rabbitmq.conf"
  : >"$dir/server.out"
  run_node
  ;;
restart)
  [ -f "$dir/nodename" ] || { echo "no node in $dir" >&2; exit 1; }
  node_env
  # Waits until the node's process has ended; its epmd stays for the next one.
  "$bin/rabbitmqctl" -n "$RABBITMQ_NODENAME" stop "$RABBITMQ_PID_FILE" >/dev/null 2>&1 || true
  run_node
  ;;
stop)
  [ -f "$dir/nodename" ] || exit 0
  node_env
  "$bin/rabbitmqctl" -n "$RABBITMQ_NODENAME" stop >/dev/null 2>&1 || true
  rm -f "$dir/nodename"
  if [ -n "${ERL_EPMD_PORT:-}" ]; then epmd -port "$ERL_EPMD_PORT" -kill >/dev/null 2>&1 || true; fi
  ;;
close-connections)
  node_env
  "$bin/rabbitmqctl" -n "$RABBITMQ_NODENAME" close_all_connections "test" >/dev/null 2>&1 || true
  ;;
ctl)
  # scripts/rabbitmq.sh ctl DIR COMMAND ARGS...: a rabbitmqctl command on the node.
  node_env
  shift 2
  "$bin/rabbitmqctl" -n "$RABBITMQ_NODENAME" "$@"
  ;;
*) echo "usage: $0 start|stop|restart|close-connections|ctl DIR" >&2; exit 2 ;;
esac
