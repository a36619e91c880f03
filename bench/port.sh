# Sourced by suites that start the launcher: its port is fixed, so another copy would make
# the new one only open a window and end.
require_free_launcher_port() {
  if (exec 3<>/dev/tcp/127.0.0.1/49771) 2>/dev/null; then
    echo "bench: 127.0.0.1:49771 is in use by another program; stop it and run again" >&2
    exit 1
  fi
}
