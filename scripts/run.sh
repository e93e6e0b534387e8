#!/usr/bin/env bash
# Runs the client's main job: headless unless a display is present, screenshots to out/run/.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p out/run
args=(--resources resources --writable out/run/writable --script resources/demo/demo.qxs --out out/run)
if [ -z "${DISPLAY:-}" ]; then args+=(--headless); fi
exec build/dev/bin/qxclient "${args[@]}"
