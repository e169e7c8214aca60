#!/usr/bin/env bash
# Requests per second of the HTTP server for GET /ping against nginx answering the same "pong",
# one request per connection on both sides (wrk -H "Connection: close", 1 thread, 4 connections),
# in interleaved rounds on 127.0.0.1; prints every round and the ratio server / nginx of the sums
# (goal: at least 1.0). Both are checked to answer "pong" first, and a round with errors or
# non-2xx answers fails the bench. nginx runs with its own configuration and prefix in a temporary
# folder, one worker process.
# Usage: bench/network/wrk_server.sh [path/to/bench_network] [rounds] [seconds per round]
set -euo pipefail
bin=${1:-build/bench/network/bench_network}
rounds=${2:-3}
seconds=${3:-3}
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$nginx_bin" ] || { echo "nginx not found (nginx-light, scripts/install-deps)" >&2; exit 1; }

work=$(mktemp -d)
server_pid=""
nginx_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# The server's first line names its port; reading it from a pipe waits for the whole line.
exec {server_out}< <(exec "$bin" serve $((rounds * seconds * 2 + 20)))
server_pid=$!
tag="" port=""
read -r -t 60 -u "$server_out" tag port || true
[ "$tag" = PORT ] && [ -n "$port" ] || { echo "server did not start" >&2; exit 1; }

nginx_port=$(free_port)
mkdir -p "$work/nginx/logs"
cat >"$work/nginx/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log warn;
events { worker_connections 1024; }
http {
  access_log off;
  server {
    listen 127.0.0.1:$nginx_port;
    location = /ping { default_type text/plain; return 200 "pong"; }
  }
}
CONF
"$nginx_bin" -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/logs/error.log" &
nginx_pid=$!
for _ in $(seq 200); do
  curl -s --noproxy '*' -o /dev/null "http://127.0.0.1:$nginx_port/ping" && break
  sleep 0.1
done
for p in "$port" "$nginx_port"; do
  body=$(curl -s --noproxy '*' --max-time 10 "http://127.0.0.1:$p/ping" || true)
  [ "$body" = pong ] || { echo "FAIL: port $p answered '$body', not 'pong'" >&2; exit 1; }
done

# One round: requests per second, and any errors wrk reports.
round() {
  local out
  out=$(wrk -t1 -c4 -d"${seconds}s" -H "Connection: close" "http://127.0.0.1:$1/ping")
  if grep -E "Socket errors|Non-2xx" <<<"$out" >&2; then
    echo "FAIL: errors in a round on port $1" >&2
    exit 1
  fi
  awk '/^Requests\/sec:/ { print $2 }' <<<"$out"
}

server_sum=0
nginx_sum=0
for r in $(seq "$rounds"); do
  s=$(round "$port")
  n=$(round "$nginx_port")
  printf 'round %d: server %s req/s, nginx %s req/s\n' "$r" "$s" "$n"
  server_sum=$(awk -v a="$server_sum" -v b="$s" 'BEGIN { print a + b }')
  nginx_sum=$(awk -v a="$nginx_sum" -v b="$n" 'BEGIN { print a + b }')
done
awk -v s="$server_sum" -v n="$nginx_sum" -v r="$rounds" \
  'BEGIN { printf "subject (server) %.0f req/s, anchor (nginx) %.0f req/s, ratio %.2f (goal: at least 1.0)\n", s / r, n / r, s / n }'
