#!/usr/bin/env bash
# Requests per second of the HTTP server for GET /ping: wrk, 4 connections, 5 seconds, 127.0.0.1.
# Usage: bench/network/wrk_server.sh [path/to/bench_network]
set -euo pipefail
bin=${1:-build/bench/network/bench_network}
out=$(mktemp)
trap 'rm -f "$out"' EXIT

"$bin" serve 12 >"$out" &
pid=$!
port=""
for _ in $(seq 50); do
  port=$(sed -n 's/^PORT //p' "$out")
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -z "$port" ]; then
  kill "$pid" 2>/dev/null || true
  echo "server did not start" >&2
  exit 1
fi
wrk -t2 -c4 -d5s --latency "http://127.0.0.1:${port}/ping"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
