#!/usr/bin/env bash
# A whole room end to end: qxclient (headless) signs in as a guest on the stand-in servers, creates a
# room of the kind from the creation panel and plays it to the room end with the table's own buttons
# against the stand-in dealer and its robots, then goes back to the hall. Every deal of the room must
# then be in the store with its scores and its replay stream, and the record screen must have listed
# the room with every deal (the script opens it and, for a table that replays, replays the first deal
# to its end).
#
#   room_test.sh BIN_DIR REPO_ROOT KIND
set -uo pipefail

bin=${1:?the folder of qxclient and qx-standin}
root=${2:?the repository root}
kind=${3:?the game kind}
# What the creation panel is told for each kind, the kind's seats, its records tab, the room end's
# leave button and whether its table replays.
exit_button=QXMJButton_GameExit
replays=1
replay_names=""
replay_tail=""
room_tail=""
case $kind in
  360) chairs=4 tab=1 picks=() ;;
  365) chairs=3 tab=3 picks=(huangshi_layout/Panel_tail/Node_text/Text_2) ;;
  364) chairs=2 tab=2 picks=(huangshi_layout/Panel_tail/Node_text/Text_3) ;;
  362) chairs=4 tab=4 picks=(ListView_item/Button_2) ;;
  367) chairs=3 tab=13 picks=(ListView_item/Button_2 yangxin_layout/Panel_tail/Node_text/Text_2) ;;
  366) chairs=2 tab=12 picks=(ListView_item/Button_2 yangxin_layout/Panel_tail/Node_text/Text_3) ;;
  361) chairs=4 tab=5 picks=(ListView_item/Button_3) ;;
  211) chairs=3 tab=9 exit_button=Button_GameExit replay_tail=replay-poker.qxs
       picks=(QXPrivateScenceQX/platform/ExitUi/createRoom.csb/Button_2 FileNode_2/ListView_item/Button_5) ;;
  226) chairs=5 tab=10 exit_button=Button_fan
       picks=(QXPrivateScenceQX/platform/ExitUi/createRoom.csb/Button_2 FileNode_2/ListView_item/Button_4)
       # Its replay plays from the start; its controls by their own names. A step takes at least a
       # whole second and a deal of five hands with its draws can run past two hundred steps.
       replay_names='/^expect-visible Text_record$/d; s#^wait-text 240 #wait-text 900 #; s#GameRecordControlPlane#Panel_RecordButton#; s#Button_GameRecordRight#Panel_RecordButton/Button_forward#; s#Button_GameRecordPlay#Panel_RecordButton/Button_replay#; s#Button_GameRecordPase#Panel_RecordButton/Button_play#; s#GameRecordPercentTxt#Text_Percentage#; s#Button_GameRecordExit#Panel_RecordButton/Button_exit#' ;;
  415) chairs=3 tab=8 exit_button=Button_backHome replay_tail=zipai-replay.qxs
       picks=(QXPrivateScenceQX/platform/ExitUi/createRoom.csb/Button_3) ;;
  417) chairs=3 tab=14 exit_button=Button_backHome replay_tail=zipai-replay.qxs
       picks=(QXPrivateScenceQX/platform/ExitUi/createRoom.csb/Button_3 Panel_zipai_btns/ListView_item/Button_dayezipai) ;;
  217|251|253)
    # The 510K family's tables leave the room end by their own button and replay with their own panel.
    case $kind in
      217) chairs=4 tab=0 table=QX510KGameScence over=Game510K/GameOverNode.csb pick=Button_2 ;;
      251) chairs=4 tab=6 table=DGGameScence over=GameDaGong/GameOverNode.csb pick=Button_3 ;;
      # Dagong's button, then its three-player choice.
      253) chairs=3 tab=7 table=DG3RGameScence over=GameDaGong/GameOverNode.csb pick=Button_3
           extra=nn_layout_2/Panel_tail/Text_2 ;;
    esac
    exit_button=$table/$over/Button_fanhui
    replay_names="/^expect-visible Text_record\$/d; s#GameRecordControlPlane#$table/Panel_RecordButton#; s#^click Button_GameRecordRight\$#click $table/Panel_RecordButton/Button_forward\nclick $table/Panel_RecordButton/Button_forward#; s#Button_GameRecordPlay\$#$table/Panel_RecordButton/Button_play#; s#^expect-visible Button_GameRecordPase\$#click $table/Panel_RecordButton/Button_play\nwait 1\nexpect-visible $table/Panel_RecordButton/Image_playing#; s#GameRecordPercentTxt#$table/Panel_RecordButton/Text_Percentage#; s#Button_GameRecordExit#$table/Panel_RecordButton/Button_exit#; s#^wait-text 240 #wait-text 900 #"
    picks=(QXPrivateScenceQX/platform/ExitUi/createRoom.csb/Button_2 FileNode_2/ListView_item/$pick ${extra:-}) ;;
  28) chairs=3 tab=11 exit_button=Button_backDating replay_tail=replay-poker.qxs
      picks=(QXPrivateScenceQX/platform/ExitUi/createRoom.csb/Button_2 FileNode_2/ListView_item/Button_6) ;;
  # Niuniu's rooms open the record screen's niuniu view, where a deal unfolds its cards.
  26) chairs=6 tab=15 exit_button=NNGameScence/panel_end/Button_back
      room_tail=niuniu-records.qxs
      picks=(QXPrivateScenceQX/platform/ExitUi/createRoom.csb/Button_2 FileNode_2/ListView_item/Button_1) ;;
  *) echo "room test: no panel choices for kind $kind" >&2; exit 2 ;;
esac
command -v sqlite3 >/dev/null || { echo "room test: no sqlite3, skipped"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qx-room-XXXXXX")
standin=""
cleanup() {
  [ -n "$standin" ] && kill "$standin" 2>/dev/null && wait "$standin" 2>/dev/null
  [ -n "${QX_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "room test: $*" >&2
  for f in "$work"/*.log; do [ -s "$f" ] && { echo "--- $f" >&2; tail -n 30 "$f" >&2; }; done
  exit 1
}

cat >"$work/standin.json" <<JSON
{"host": "127.0.0.1", "loginPort": 0, "webPort": 0,
 "gameDefaults": {"robotFillSeconds": 0.5, "robotThinkSeconds": 0},
 "games": [{"kind": $kind, "server": 1, "type": 8, "port": 0, "chairs": $chairs}]}
JSON
{
  sed -n '1,/^# picks$/p' "$root/tests/app/room/room.qxs"
  for p in "${picks[@]}"; do printf 'click %s\nwait 0.3\n' "$p"; done
  if [ -n "$room_tail" ]; then sed -n '/^# picks$/,/^# room$/p' "$root/tests/app/room/room.qxs"
    cat "$root/tests/app/room/$room_tail"
  elif [ -n "$replay_tail" ]; then sed -n '/^# picks$/,/^# replay$/p' "$root/tests/app/room/room.qxs"
    cat "$root/tests/app/room/$replay_tail"
  elif [ "$replays" = 1 ]; then sed -n '/^# picks$/,$p' "$root/tests/app/room/room.qxs"
  else sed -n '/^# picks$/,/^# replay$/p' "$root/tests/app/room/room.qxs"; fi |
    sed "s#QXMJButton_GameExit#$exit_button#; s/Button_tab_TAB/Button_tab_$tab/; $replay_names" |
    if [ "$tab" -ge 15 ]; then sed 's/^# scroll$/drag 140 150 140 600\nwait 1\ndrag 140 150 140 600\nwait 1/'
    elif [ "$tab" -ge 8 ]; then sed 's/^# scroll$/drag 140 150 140 600\nwait 1/'; else cat; fi
} >"$work/room.qxs"
"$bin/qx-standin" --config "$work/standin.json" --db "$work/standin.db" --data "$root/servers/data" \
  >"$work/standin.log" 2>&1 &
standin=$!
for _ in $(seq 1 200); do grep -q "^web service on " "$work/standin.log" && break; sleep 0.1; done
login=$(sed -n 's/^login server on \(.*\)$/\1/p' "$work/standin.log")
web=$(sed -n 's/^web service on \(.*\)$/\1/p' "$work/standin.log")
[ -n "$login" ] && [ -n "$web" ] || fail "the stand-in servers did not start"

"$bin/qxclient" --headless --login-host "$login" --web-url "$web" --resources "$root/resources" \
  --writable "$work/client" --script "$work/room.qxs" --out "$work/shots" \
  >"$work/client.log" 2>&1 || fail "the client's run failed"

rooms=$(sqlite3 "$work/standin.db" "select number || ' ' || kind_id || ' ' || total_rounds || ' ' || played_rounds || ' ' || state from rooms")
read -r number stored total played state <<<"$rooms"
[ "$stored" = "$kind" ] && [ "$total" = 8 ] && [ "$played" = 8 ] && [ "$state" = 2 ] ||
  fail "the room should be kind $kind, 8 of 8 rounds played, ended; the store has: $rooms"
deals=$(sqlite3 "$work/standin.db" "select count(*) from deals where room = $number and length(replay) > 0")
[ "$deals" = 8 ] || fail "8 deals with their replays expected, the store has $deals"
indexes=$(sqlite3 "$work/standin.db" "select group_concat(deal_index, ',') from (select deal_index from deals where room = $number order by deal_index)")
[ "$indexes" = "1,2,3,4,5,6,7,8" ] || fail "deals numbered $indexes"
# The script dumped the room list, then the room's deals: the room by its number, one row a deal.
dumps="$work/client.log"
grep -q "Text \"Text_roomid\" .* text=\"$number\"" "$dumps" || fail "the record screen did not list room $number"
if [ -n "$room_tail" ]; then
  # One dump, with the first deal unfolded: a row a deal and every seat's five cards under the first.
  rows=$(grep -c "\"Image_Item_bg\"" "$dumps")
  [ "$rows" = 8 ] || fail "the niuniu view should show 8 deals, it showed $rows"
  scores=$(grep -cE "\"AtlasLabel_(win|lose)_[0-5]\"" "$dumps")
  [ "$scores" = $((8 * chairs)) ] || fail "every deal row should show $chairs seats' scores, the rows showed $scores"
  seats=$(grep -c "\"child[0-5]\"" "$dumps")
  [ "$seats" = "$chairs" ] || fail "the first deal should unfold $chairs seats' cards, it showed $seats"
  cards=$(grep -A40 "\"child0\"" "$dumps" | grep -c "\"Card\"")
  [ "$cards" -ge 5 ] || fail "the first seat of the unfolded deal should show its five cards, it showed $cards"
  echo "room test: kind $kind, room $number played to its end, 8 deals recorded, listed in the records, the first unfolded"
  exit 0
fi
rows=$(grep -c "Button \"Button_1\" .* text=\"回放\"" "$dumps")
[ "$rows" = 8 ] || fail "the room's deal view should show 8 deals with their replay buttons, it showed $rows"
echo "room test: kind $kind, room $number played to its end, 8 deals recorded, listed in the records$([ "$replays" != 0 ] && echo ", the first replayed")"
