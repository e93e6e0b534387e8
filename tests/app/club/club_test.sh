#!/usr/bin/env bash
# Clubs end to end with real clients: qxclient (headless) as two guests on the stand-in servers, in
# turns. A creates a club and a Huangshi mahjong template from the form; B finds the club by its id
# and applies; A accepts from the applicants; B opens the club and starts a club room from the template
# with quick start, and while B waits at its table A finds the room in the club's room list and joins it;
# the two play it to its end together (robots take the other seats) against the stand-in dealer. The
# store must then hold the club, both members, the template and the club's room with both seated and
# its deals.
#
#   club_test.sh BIN_DIR REPO_ROOT
set -uo pipefail

bin=${1:?the folder of qxclient and qx-standin}
root=${2:?the repository root}
command -v sqlite3 >/dev/null || { echo "club test: no sqlite3, skipped"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qx-club-XXXXXX")
standin=""
cleanup() {
  [ -n "$standin" ] && kill "$standin" 2>/dev/null && wait "$standin" 2>/dev/null
  [ -n "${QX_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "club test: $*" >&2
  for f in "$work"/*.log; do [ -s "$f" ] && { echo "--- $f" >&2; tail -n 30 "$f" >&2; }; done
  exit 1
}
sql() { sqlite3 "$work/standin.db" "$1"; }

cat >"$work/standin.json" <<JSON
{"host": "127.0.0.1", "loginPort": 0, "webPort": 0,
 "gameDefaults": {"robotFillSeconds": 30, "robotThinkSeconds": 0},
 "games": [{"kind": 360, "server": 1, "type": 8, "port": 0, "chairs": 4}]}
JSON
"$bin/qx-standin" --config "$work/standin.json" --db "$work/standin.db" --data "$root/servers/data" \
  >"$work/standin.log" 2>&1 &
standin=$!
for _ in $(seq 1 200); do grep -q "^web service on " "$work/standin.log" && break; sleep 0.1; done
login=$(sed -n 's/^login server on \(.*\)$/\1/p' "$work/standin.log")
web=$(sed -n 's/^web service on \(.*\)$/\1/p' "$work/standin.log")
[ -n "$login" ] && [ -n "$web" ] || fail "the stand-in servers did not start"

# client NAME PHASE: runs the phase's script as the guest NAME (its own writable folder keeps it the
# same guest from one phase to the next).
run_client() {
  "$bin/qxclient" --headless --login-host "$login" --web-url "$web" --resources "$root/resources" \
    --writable "$work/$1" --script "$work/$2.qxs" --out "$work/shots" >"$work/$2.log" 2>&1
}
client() { run_client "$1" "$2" || fail "phase $2 of $1 failed"; }
open_clubs='wait 1
click Button_GuestLogon
wait 6
expect-visible QXHomeScence
click Button_JuLeBu
wait 2
expect-visible QXClubScence'

cat >"$work/a1.qxs" <<QXS
$open_clubs
expect-visible QXClubScence/Text_hint
click QXClubScence/Button_create
wait 0.5
type createClubNode/TextField_clubName 青石岭
click createClubNode/ButtonCreate
wait 2
expect-text QXClubScence/ListView_content/Text_ClubName 青石岭
click QXClubScence/ListView_content/Button_enter
wait 2
expect-visible clubDetailNode/Panel_deskList/Button_TemplateSet
click clubDetailNode/Panel_deskList/Button_TemplateSet
wait 1
click TemplateRuleNode/Button_create
wait 1
click ClubCreatorRoominfo/Panel_facai/Text_ip
shot club-form.png
click ClubCreatorRoominfo/Node_tail/Button_create
wait 1
expect-text TemplateRuleNode/ListView_items/Text_name 黄石麻将
shot club-templates.png
click TemplateRuleNode/Button_close
wait 2
expect-text clubTableView/Text_RoomName 空桌子
shot club-rooms.png
QXS
client a a1
club=$(sql "select club_id from clubs")
[ -n "$club" ] || fail "no club in the store"
[ "$(sql "select kind || ' ' || rule || ' ' || ip from club_rules where club_id = $club")" = "360 135428 1" ] ||
  fail "the template should be kind 360, rule 0x21104 (100 cap, 16 points), IP limit: $(sql "select * from club_rules")"

cat >"$work/b1.qxs" <<QXS
$open_clubs
type QXClubScence/TextField_clubID $club
click QXClubScence/Button_search
wait 2
expect-text QXClubScence/ListView_content/Text_ClubID ID:$club
click QXClubScence/ListView_content/Button_enter
wait 2
shot club-applied.png
QXS
client b b1
guest_b=$(sql "select user_id from club_members where club_id = $club and role = 1")
[ -n "$guest_b" ] || fail "B's application is not in the store"

cat >"$work/a2.qxs" <<QXS
$open_clubs
expect-visible QXClubScence/ListView_content/Image_dian
click QXClubScence/ListView_content/Button_enter
wait 2
click clubDetailNode/ListView_left/Button_1
wait 2
click clubDetailNode/Panel_userList/Button_apply
wait 1
expect-text applyListNode/ListView_ApplyList/Text_userID $guest_b
shot club-applicants.png
click applyListNode/ListView_ApplyList/Button_agree
wait 2
shot club-members.png
QXS
client a a2
[ "$(sql "select role from club_members where club_id = $club and user_id = $guest_b")" = 2 ] ||
  fail "B was not accepted"

# B opens a club room and waits at its table; the robots come only 30 s after the first seat, time
# enough for A to join from the room list as a live second player.
cat >"$work/b2.qxs" <<QXS
$open_clubs
click QXClubScence/ListView_content/Button_enter
wait 2
expect-text clubTableView/Text_RoomName 空桌子
click clubDetailNode/Panel_deskList/Button_quickStart
wait 4
autoplay 600
expect-visible QXMJButton_GameExit
shot club-room-end.png
click QXMJButton_GameExit
wait 2
expect-visible QXClubScence
QXS
run_client b b2 &
player_b=$!
guest_a=$(sql "select creator from clubs where club_id = $club")
number=""
for _ in $(seq 1 300); do
  number=$(sql "select number from rooms where club_id = $club and (' ' || seats || ' ') like '% $guest_b %'" 2>/dev/null)
  [ -n "$number" ] && break
  kill -0 "$player_b" 2>/dev/null || break
  sleep 0.2
done
[ -n "$number" ] || { wait "$player_b"; fail "B did not sit down in a club room"; }

# A sees the open room first in the list, ahead of the template's empty table, and joins it there.
cat >"$work/a3.qxs" <<QXS
$open_clubs
click QXClubScence/ListView_content/Button_enter
wait 2
expect-text clubTableView/Text_RoomName $number
shot club-room-open.png
click clubTableView/Button_enterRoom
wait 4
autoplay 600
expect-visible QXMJButton_GameExit
click QXMJButton_GameExit
wait 2
expect-visible QXClubScence
QXS
run_client a a3 &
player_a=$!
wait "$player_b" || { wait "$player_a"; fail "phase b2 of b failed"; }
wait "$player_a" || fail "phase a3 of a failed"

room=$(sql "select number || ' ' || kind_id || ' ' || rule || ' ' || played_rounds || ' ' || state from rooms where club_id = $club")
read -r number kind rule played state <<<"$room"
[ "$kind" = 360 ] && [ "$rule" = 135428 ] && [ "$played" = 8 ] && [ "$state" = 2 ] ||
  fail "the club room should be kind 360 with the template's rule, 8 rounds played, ended; the store has: $room"
seats=$(sql "select seats from rooms where number = $number")
for who in "$guest_a" "$guest_b"; do
  grep -qw "$who" <<<"${seats//,/ }" || fail "user $who should have a seat in the club room; its seats: $seats"
done
deals=$(sql "select count(*) from deals where room = $number")
[ "$deals" = 8 ] || fail "8 deals expected in the club room, the store has $deals"
echo "club test: club $club created, applied to and accepted; its template's room $number played to its end by both"
