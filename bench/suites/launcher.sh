#!/usr/bin/env bash
# The launcher against nginx serving the same files, with wrk, in one run; and the
# launcher's resident memory after start against the size of its bundle.
set -euo pipefail
source "$(dirname "$0")/../port.sh"
require_free_launcher_port
build=$1
report=bench/out/launcher.md
work=$(mktemp -d)
chmod 755 "$work"  # nginx workers run as another user
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

cmake --build "$build" --target velarin_bench_server >/dev/null
server="$build/bench/velarin_bench_server"
files="$build/bench/files"
nginx_port=49880
duration=${BENCH_SECONDS:-5}

mkdir -p "$work/bin" "$work/home" "$work/www/bench"
cp "$files"/*.json "$work/www/bench/"
cat > "$work/nginx.conf" <<CONF
worker_processes auto;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
daemon off;
events { worker_connections 1024; }
http {
  access_log off;
  sendfile on;
  client_body_temp_path $work/tmp;
  proxy_temp_path $work/tmp;
  fastcgi_temp_path $work/tmp;
  uwsgi_temp_path $work/tmp;
  scgi_temp_path $work/tmp;
  server { listen 127.0.0.1:$nginx_port; root $work/www; }
}
CONF
mkdir -p "$work/tmp"

resident_kib() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }

# Resident memory before any request, of a launcher with the real bundle and of one with
# the benchmark's larger bundle.
memory_line() {  # executable bundle
  env -i HOME="$work/home" PATH="$work/bin" "$1" &
  local pid=$!
  sleep 1
  local rss bundle
  rss=$(resident_kib $pid)
  bundle=$(stat -c %s "$2")
  kill $pid; wait $pid 2>/dev/null || true
  echo "| $(basename "$1") | $((bundle / 1024)) KiB | $rss KiB | $(awk -v r="$rss" -v b="$bundle" 'BEGIN {printf "%.2f", r * 1024 / b}') |"
}
memory_real=$(memory_line "$build/launcher/Velarin" "$build/launcher/Velarin-bundle.zip")
memory_bench=$(memory_line "$server" "$build/bench/velarin_bench_server-bundle.zip")

env -i HOME="$work/home" PATH="$work/bin" "$server" &
sleep 1
/usr/sbin/nginx -c "$work/nginx.conf" &
sleep 1

check() {  # url file: the server must answer 200 with the file's exact bytes
  if ! curl -sf "$1" | cmp -s - "$2"; then
    echo "bench: $1 does not serve $2" >&2
    exit 1
  fi
}

measure() {  # url -> "requests/s latency"
  wrk -t2 -c16 -d"${duration}s" --latency "$1" | awk '
    /Requests\/sec/ {rps=$2}
    /^    Latency/ {lat=$2}
    END {print rps, lat}'
}

{
  echo "# Launcher serving benchmark"
  echo
  echo "$(date -u +%Y-%m-%d), $(nproc) cores, wrk -t2 -c16 -d${duration}s, nginx $(/usr/sbin/nginx -v 2>&1 | sed 's/.*\///')."
  echo
  echo "| file | launcher req/s | launcher latency | nginx req/s | nginx latency | launcher / nginx |"
  echo "|---|---|---|---|---|---|"
  for file in 1k.json 100k.json 2m.json; do
    check "http://127.0.0.1:49771/bench/$file" "$files/$file"
    check "http://127.0.0.1:$nginx_port/bench/$file" "$files/$file"
    read -r l_rps l_lat < <(measure "http://127.0.0.1:49771/bench/$file")
    read -r n_rps n_lat < <(measure "http://127.0.0.1:$nginx_port/bench/$file")
    ratio=$(awk -v a="$l_rps" -v b="$n_rps" 'BEGIN {printf "%.2f", a / b}')
    echo "| $file | $l_rps | $l_lat | $n_rps | $n_lat | $ratio |"
  done
  echo
  echo "Goal: at least 0.50 of nginx's requests per second on the 100 KB file."
  echo
  echo "Resident memory after start (goal: under twice the bundle):"
  echo
  echo "| program | bundle | resident | resident / bundle |"
  echo "|---|---|---|---|"
  echo "$memory_real"
  echo "$memory_bench"
} | tee "$report"
