#!/bin/sh
# The tests' X server, started one way for all of them.
#   xvfb_fixture.sh start DIR   starts Xvfb on a free display; DIR/display gets ":N", DIR/pid its id
#                               (one Xvfb shared by the GUI tests of a ctest run, set up and torn
#                               down by CTest fixtures)
#   xvfb_fixture.sh stop DIR    ends that server
#   xvfb_fixture.sh exec        becomes Xvfb, writing its display number to fd 3 (a test process's
#                               own server)
set -eu
command=$1
if [ "$command" = exec ]; then
  # -noreset: a server that resets once its last client has gone makes its socket file again when
  # that file was removed (another Xvfb on the same number, in another network namespace, removes
  # it when it ends), and then never serves the client that comes next on the old socket's fd.
  exec Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset
fi
dir=$2
mkdir -p "$dir"
case "$command" in
start)
  if [ -f "$dir/pid" ] && kill -0 "$(cat "$dir/pid")" 2>/dev/null; then
    kill "$(cat "$dir/pid")" || true
  fi
  rm -f "$dir/display" "$dir/display.part" "$dir/pid"
  # Xvfb picks a free display itself and writes its number to fd 3. Its output goes to files:
  # ctest waits for the test's pipes to close, and the server outlives this test.
  sh "$0" exec 3>"$dir/display.part" </dev/null >"$dir/xvfb.log" 2>&1 &
  echo $! >"$dir/pid"
  tries=0
  while ! grep -q . "$dir/display.part" 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$(cat "$dir/pid")" 2>/dev/null; then
      echo "Xvfb did not start; its log:" >&2
      cat "$dir/xvfb.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo ":$(head -n 1 "$dir/display.part")" >"$dir/display"
  echo "Xvfb $(cat "$dir/display") pid $(cat "$dir/pid")"
  ;;
stop)
  if [ -f "$dir/pid" ]; then
    pid=$(cat "$dir/pid")
    kill "$pid" 2>/dev/null || true
    tries=0
    while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 50 ]; do
      tries=$((tries + 1))
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$dir/display" "$dir/display.part" "$dir/pid"
  ;;
*)
  echo "usage: $0 start|stop DIR, or $0 exec" >&2
  exit 2
  ;;
esac
