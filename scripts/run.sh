#!/usr/bin/env bash
# Runs the client's main job against the bundled stand-in servers: headless unless a display is
# present, screenshots to out/run/. The servers keep their data in out/run/standin.db.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p out/run

build/dev/bin/qx-standin --db out/run/standin.db --data servers/data >out/run/standin.log 2>&1 &
standin=$!
trap 'kill "$standin" 2>/dev/null; wait "$standin" 2>/dev/null || true' EXIT
# Wait (bounded) until the login server listens.
for _ in $(seq 1 100); do
  grep -q "login server on" out/run/standin.log 2>/dev/null && break
  kill -0 "$standin" 2>/dev/null || { cat out/run/standin.log; exit 1; }
  sleep 0.1
done

args=(--login-host 127.0.0.1 --web-url http://127.0.0.1:8080 --resources resources
      --writable out/run/writable --script resources/client/run.qxs --out out/run)
if [ -z "${DISPLAY:-}" ]; then args+=(--headless); fi
build/dev/bin/qxclient "${args[@]}"
echo "run: screenshots in out/run/"
