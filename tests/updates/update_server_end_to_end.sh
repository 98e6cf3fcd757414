#!/usr/bin/env bash
# The app against a real web server: updates/example/ published with scripts/publish-updates,
# served by nginx on a loopback port, and the app run headless on one data folder over five
# launches. The first two fetch nothing; the third takes the newer documents and their
# pictures into its cache; the fourth finds its pictures in the cache; the fifth, with the
# server gone, keeps what it has.
#
#   update_server_end_to_end.sh STORYBOOK RENDER_PICTURE FONTS_DIR
set -euo pipefail
storybook=$1
render_picture=$2
fonts=$3
root=$(cd "$(dirname "$0")/../.." && pwd)

if ! command -v nginx >/dev/null; then
  echo "nginx is not installed (scripts/setup installs it)"
  exit 1
fi

work=$(mktemp -d)
nginx_pid=""
stop_nginx() {
  if [ -n "$nginx_pid" ] && kill -0 "$nginx_pid" 2>/dev/null; then
    kill "$nginx_pid"
    wait "$nginx_pid" 2>/dev/null || true
  fi
  nginx_pid=""
}
trap 'stop_nginx; rm -rf "$work"' EXIT
chmod 755 "$work"

"$root/scripts/publish-updates" --render-picture "$render_picture" --fonts "$fonts" \
  "$root/updates/example" "$work/site"

# A free loopback port, then nginx in the foreground with a configuration of the repository.
# Another program may take the port between the pick and nginx's bind: then try another.
mkdir -p "$work/nginx/logs"
started=""
for attempt in 1 2 3 4 5; do
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  sed -e "s|@ROOT@|$work/site|g" -e "s|@PORT@|$port|g" -e "s|@PREFIX@|$work/nginx|g" \
    "$root/tests/updates/nginx.conf.in" > "$work/nginx/nginx.conf"
  nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -g "daemon off;" &
  nginx_pid=$!
  for _ in $(seq 300); do
    # Any answer (a 404 too) says nginx listens; the path is not one the app asks for, so
    # the access log's line for it, which nginx may write a moment after answering, is
    # never counted as the app's.
    code=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/ready" || true)
    if [ -n "$code" ] && [ "$code" != "000" ]; then started=yes; break; fi
    kill -0 "$nginx_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$started" ] && break
  stop_nginx
done
[ -n "$started" ] || { echo "nginx did not start"; cat "$work/nginx/logs/error.log"; exit 1; }

# Nothing has asked for an update yet.
baseline=0

cat > "$work/launch.txt" <<'EOF'
wait 9000
state
setting playTipsUpdated
setting adUpdated
quit
EOF

data="$work/data"
failures=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAILED: $1: expected '$2', got '$3'"; failures=$((failures + 1)); fi
}
launch() {  # launch N: runs the app once, keeps its output in $work/launchN.txt
  "$storybook" --headless --script "$work/launch.txt" --data-dir "$data" --size 480x800 \
    --update-server "http://127.0.0.1:$port/vododeror/infant/" > "$work/launch$1.txt" 2>&1
}
value() { grep -o "^$2=[^ ]*" "$work/launch$1.txt" | head -1 | cut -d= -f2; }
field() { grep -o " $2=[^ ]*" "$work/launch$1.txt" | head -1 | cut -d= -f2; }
requests() { grep -c "$1" "$work/nginx/logs/access.log" || true; }

launch 1
launch 2
check "no request before the third launch" "$baseline" "$(requests 'GET /vododeror')"
check "launch 2 keeps the shipped play tips" 1 "$(value 2 playTipsUpdated)"

launch 3
check "launch 3 reaches the parent menu" mommyMenu1 "$(field 3 label)"
check "launch 3 takes the newer play tips" 2 "$(value 3 playTipsUpdated)"
check "launch 3 takes the newer advertisements" 2 "$(value 3 adUpdated)"
# The pictures of the display's size class (480 x 800: class 2); the play tips' only picture
# belongs to the iPad-only tab and is not fetched on the desktop.
for f in info.xml storybookandroid.xml thumbnailad502.png largead502.png; do
  check "the cache holds $f" yes "$([ -s "$data/adImages/$f" ] && echo yes || echo no)"
done
check "the iPad-only tab's picture is not fetched" no "$([ -e "$data/adImages/gestures.png" ] && echo yes || echo no)"
pictures_after_3=$(requests 'GET /vododeror/infant/books/qe/ad5/')

launch 4
check "launch 4 keeps the newer play tips" 2 "$(value 4 playTipsUpdated)"
check "launch 4 takes the advertisement's pictures from the cache" "$pictures_after_3" \
  "$(requests 'GET /vododeror/infant/books/qe/ad5/')"

stop_nginx
launch 5
check "launch 5 with the server gone reaches the parent menu" mommyMenu1 "$(field 5 label)"
check "launch 5 keeps the newer play tips" 2 "$(value 5 playTipsUpdated)"
check "launch 5 keeps the newer advertisements" 2 "$(value 5 adUpdated)"
# The menu came through the loaded pictures, not the wait's time-out: the count stays 4.
check "launch 5 is counted" 4 "$(field 5 launchNum)"

if [ "$failures" -ne 0 ]; then
  for n in 3 5; do echo "--- launch $n"; tail -20 "$work/launch$n.txt"; done
  exit 1
fi
echo "update server end to end: all checks passed"
