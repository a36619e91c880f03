# Sourced by suites that start the launcher: its port is fixed, so another copy would make
# the new one only open a window and end.
require_free_launcher_port() {
  if (exec 3<>/dev/tcp/127.0.0.1/49771) 2>/dev/null; then
    echo "bench: 127.0.0.1:49771 is in use by another program; stop it and run again" >&2
    exit 1
  fi
}

# node_report SUITE SCRIPT: runs a node script that measures against the launcher and prints
# a Markdown report, keeping it in bench/out/SUITE.md. Variables set before the call (such as
# VELARIN_BUILD) reach the script.
node_report() {
  require_free_launcher_port
  mkdir -p bench/out
  node "$2" > "bench/out/$1.md"
  cat "bench/out/$1.md"
}
