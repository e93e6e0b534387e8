#!/usr/bin/env bash
# The client in a real window, as a person uses it: qxclient runs on its own Xvfb display against the
# stand-in servers, xdotool clicks through the guest sign-in and the creation panel's tabs at the points
# the headless run located, and each capture of the window (xwd) must equal the headless screenshot of
# the same step within a small tolerance. Exits 77 (skipped) where no X server tools are installed.
#
#   window_test.sh BIN_DIR REPO_ROOT
set -uo pipefail

bin=${1:?the folder of qxclient and qx-standin}
root=${2:?the repository root}
steps="$root/tests/app/window/steps.qxs"
# A capture may differ from its shot in this share of its pixels (by more than the fuzz in colour):
# the home screen's marquee scrolls on the real clock.
max_share=0.015
fuzz=8%
deadline=30  # seconds for each step to show

for tool in Xvfb xdotool xwd compare; do
  command -v "$tool" >/dev/null || { echo "window test: no $tool, skipped"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qx-window-XXXXXX")
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window test: $*" >&2
  for f in "$work"/*.log; do [ -s "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }; done
  exit 1
}
# Polls a condition every 0.1 s until it holds or the deadline passes.
until_true() {
  local seconds=$1
  shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

# The stand-in servers, every one on a free port.
cat >"$work/standin.json" <<EOF
{"host": "127.0.0.1", "loginPort": 0, "webPort": 0,
 "games": [{"kind": 360, "server": 1, "type": 8, "port": 0}]}
EOF
"$bin/qx-standin" --config "$work/standin.json" --db "$work/standin.db" --data "$root/servers/data" \
  >"$work/standin.log" 2>&1 &
pids+=($!)
until_true 20 grep -q "^web service on " "$work/standin.log" || fail "the stand-in servers did not start"
login=$(sed -n 's/^login server on \(.*\)$/\1/p' "$work/standin.log")
web=$(sed -n 's/^web service on \(.*\)$/\1/p' "$work/standin.log")

# The headless run: a screenshot per step and the window points of the next click. It registers the
# guest; the window run starts from a copy of its writable folder, so the same guest logs on again and
# both show the same name and number.
"$bin/qxclient" --headless --login-host "$login" --web-url "$web" --resources "$root/resources" \
  --writable "$work/headless" --script "$steps" --out "$work/shots" >"$work/headless.log" 2>&1 ||
  fail "the headless run failed"
point() { sed -n "s#^locate $1 \([0-9-]*\) \([0-9-]*\)\$#\1 \2#p" "$work/headless.log"; }
guest=$(point Button_GuestLogon)
create=$(point Button_createRoom)
poker=$(point QXPrivateScenceQX/platform/ExitUi/createRoom.csb/Button_2)
zipai=$(point QXPrivateScenceQX/platform/ExitUi/createRoom.csb/Button_3)
[ -n "$guest" ] && [ -n "$create" ] && [ -n "$poker" ] && [ -n "$zipai" ] || fail "the headless run located no buttons"
cp -r "$work/headless" "$work/window"

# Its own display: Xvfb picks a free number and writes it to the descriptor.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
until_true 20 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

"$bin/qxclient" --login-host "$login" --web-url "$web" --resources "$root/resources" \
  --writable "$work/window" >"$work/window.log" 2>&1 &
pids+=($!)
win=$(timeout 20 xdotool search --sync --name '^qxclient$' 2>/dev/null | head -n 1)
[ -n "$win" ] || fail "no qxclient window appeared"

total=$((1280 * 720))
differing() {
  xwd -id "$win" -silent >"$work/capture.xwd" 2>/dev/null || return 1
  compare -metric AE -fuzz "$fuzz" "xwd:$work/capture.xwd" "$work/shots/$1" null: 2>&1 >/dev/null
}
matches() {
  local n
  n=$(differing "$1") || true
  last="$n"
  [[ "$n" =~ ^[0-9]+$ ]] && awk -v n="$n" -v t="$total" -v m="$max_share" 'BEGIN { exit !(n <= t * m) }'
}
expect_shot() {
  last=""
  until_true "$deadline" matches "$1" ||
    fail "the window never showed $1 (last capture: ${last:-none} pixels of $total differ)"
  echo "window test: $1 shown (${last} pixels differ)"
}
click() {
  # shellcheck disable=SC2086  # "x y"
  xdotool mousemove --window "$win" $1 click 1 || fail "xdotool could not click at $1"
}

expect_shot signin.png
click "$guest"
expect_shot home.png
click "$create"
expect_shot create-mahjong.png
click "$poker"
expect_shot create-poker.png
click "$zipai"
expect_shot create-zipai.png
# A click the window ignored would leave the screen before it up: each shot must differ from the one
# before, or the comparisons above could not tell.
prev=""
for shot in signin.png home.png create-mahjong.png create-poker.png create-zipai.png; do
  if [ -n "$prev" ]; then
    n=$(compare -metric AE -fuzz "$fuzz" "$work/shots/$prev" "$work/shots/$shot" null: 2>&1)
    awk -v n="$n" -v t="$total" -v m="$max_share" 'BEGIN { exit !(n > t * m) }' ||
      fail "$prev and $shot are alike; a missed click would pass unseen"
  fi
  prev=$shot
done
echo "window test: passed"
