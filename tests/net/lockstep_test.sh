#!/usr/bin/env bash
# A dojo of headless peers: a host and its guests play a number of turns; every machine's
# "turn N hash H" log must be the same. Modes:
#   three   host + 2 guests, 1,500 turns, each machine with a character of its own and a fourth
#           connection that is no client
#   eight   host + 7 guests, 1,500 turns
#   late    host + 1 guest, a second guest joins once the host has run turn 500
#   desync  host + 2 guests; guest 2 moves a particle at turn 700 and every machine flags it
#   lan     host + 1 guest that finds the dojo at its dojo list through LAN discovery (each with
#           its own LAN port; the host broadcasts to 127.255.255.255 at the guest's) and joins it;
#           a second program on the guest's LAN port fails its bind and stops cleanly
#   skins   host + 2 guests, each with a user folder (and skin cache) of its own; guest 2 plays
#           in a custom skin that the others lack
#   dojo    host + 2 guests in the dojo's lobby, 1,300 turns: the host's pointer clicks "DEATH
#           MATCH", "BACK", "NETWORK OPTIONS" and at last "ATTEMPT RE-SYNC", the guests click
#           where they will; guest 2 moves a particle at turn 1000. Every machine turns the same
#           pages at the same turns and no others, and after the re-sync the logs agree again
# Waits are on the peers' own lines, each with a generous upper limit.
set -u
peer=$1
mode=$2
dir=$(mktemp -d)
export XDG_DATA_HOME=$dir/data
mkdir -p "$XDG_DATA_HOME"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  [ -n "${KEEP_LOGS:-}" ] || rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$dir"/*.err; do echo "== $f"; tail -5 "$f"; done; exit 1; }

# Waits until file holds a line matching the pattern (limit in seconds).
wait_line() {
  local file=$1 pattern=$2 limit=$3 i=0
  while ! grep -q -- "$pattern" "$file" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt $((limit * 10)) ] && return 1
    sleep 0.1
  done
}

turns=1500
guests=2
case $mode in
  eight) guests=7 ;;
  late) guests=1; turns=900 ;;
  desync) turns=900 ;;
  skins) turns=700 ;;
  lan) guests=1; turns=800 ;;
  dojo) turns=1300 ;;
esac
# The host paces the game alone and never waits for its guests. A desync run plays in real
# time (40 ms a turn), so that every guest runs each turn as it comes and a report sent every
# turn reaches every machine every turn even on a loaded machine; the other runs play at ten
# times real time.
rate=10
[ "$mode" = desync ] && rate=1
[ "$mode" = lan ] && rate=2  # the guest joins after an announce or two: seconds of real time
[ "$mode" = dojo ] && rate=2  # the fault's reports reach every machine before the re-sync
common=(--clock-rate ${CLOCK_RATE:-$rate})
[ "$mode" = dojo ] && common+=(--dojo 1)
[ "$mode" = skins ] && common+=(--skin 1)
# In the skins and LAN runs each machine has its own user folder: its own skin cache and
# velmora.cfg.
folder() { [ "$mode" = skins ] || [ "$mode" = lan ] && echo "$dir/$1" || echo "$XDG_DATA_HOME"; }
host_extra=()
if [ "$mode" = lan ]; then
  mkdir -p "$dir/host/velmora" "$dir/guest1/velmora"
  printf 'lan_port=46101\nlan_broadcast=127.255.255.255:46102\n' >"$dir/host/velmora/velmora.cfg"
  printf 'lan_port=46102\n' >"$dir/guest1/velmora/velmora.cfg"
  host_extra=(--browser 1 --name "Bob's dojo" --max 4)
fi

XDG_DATA_HOME=$(folder host) "$peer" host $turns --linger-ms 60000 "${host_extra[@]}" "${common[@]}" >"$dir/host.log" 2>"$dir/host.err" &
pids+=($!)
host_pid=$!
wait_line "$dir/host.log" '^port ' 60 || fail "the host never listened"
port=$(sed -n 's/^port //p' "$dir/host.log")

guest_pids=()
for g in $(seq 1 $guests); do
  extra=()
  [ "$mode" = desync ] && [ "$g" = 2 ] && extra=(--desync-at 700)
  [ "$mode" = dojo ] && [ "$g" = 2 ] && extra=(--desync-at 1000)
  [ "$mode" = three ] && extra=(--character $((g * 3)))
  [ "$mode" = skins ] && [ "$g" = 2 ] && extra=(--character 8)
  # A host announces every 5 s: the dojo is listed within 7 s of the guest coming up.
  [ "$mode" = lan ] && extra=(--list-wait-ms 7000)
  how=join
  [ "$mode" = lan ] && how=browse
  XDG_DATA_HOME=$(folder guest$g) "$peer" $how "$port" $turns "${extra[@]}" "${common[@]}" >"$dir/guest$g.log" 2>"$dir/guest$g.err" &
  pids+=($!)
  guest_pids+=($!)
  # Each guest is placed before the next joins, so that seats come in order.
  wait_line "$dir/guest$g.log" '^turn ' 120 || fail "guest $g never ran a turn"
done
if [ "$mode" = three ]; then
  # A fourth machine that is no client: garbage, a frame that stalls half-way, and a flood of
  # joins. Each is cut off; the real machines play on.
  ( exec 3<>/dev/tcp/127.0.0.1/$port && head -c 3000 /dev/urandom >&3 && sleep 30 ) 2>/dev/null &
  pids+=($!)
  ( exec 3<>/dev/tcp/127.0.0.1/$port && printf '\x40\x00\x00\x00\x00\xff\xd0\x07' >&3 && sleep 60 ) 2>/dev/null &
  pids+=($!)
  ( exec 3<>/dev/tcp/127.0.0.1/$port && for i in $(seq 1 3000); do printf '\x02\x00\x00\x00\x0f\x00' >&3 || break; done; sleep 30 ) 2>/dev/null &
  pids+=($!)
fi
if [ "$mode" = lan ]; then
  # A second program on the guest's LAN port: its bind fails and says so, it lists nothing and
  # stops without hanging, and the first plays on.
  mkdir -p "$dir/second/velmora"
  cp "$dir/guest1/velmora/velmora.cfg" "$dir/second/velmora/"
  XDG_DATA_HOME=$dir/second timeout 60 "$peer" browse "$port" 10 --list-wait-ms 2000 >"$dir/second.log" 2>"$dir/second.err"
  [ $? -eq 1 ] || fail "the second program did not end as one that found no dojo"
  grep -q 'cannot bind the LAN port 46102' "$dir/second.err" || fail "the second program's failed bind was not logged"
fi
if [ "$mode" = late ]; then
  wait_line "$dir/host.log" '^turn 500 ' 200 || fail "the host never reached turn 500"
  "$peer" join "$port" $turns "${common[@]}" >"$dir/late.log" 2>"$dir/late.err" &
  pids+=($!)
  guest_pids+=($!)
fi

for p in "${guest_pids[@]}"; do
  wait "$p" || fail "a guest ended with an error"
done
wait_line "$dir/host.log" '^done ' 60 || fail "the host never finished"

# The turns up to the last one asked for (a pass may run a few more before the peer stops).
turns_of() { grep '^turn ' "$1" | awk -v t=$turns '$2 <= t'; }
ref=$(turns_of "$dir/host.log")
[ "$(echo "$ref" | wc -l)" -eq $turns ] || fail "the host ran $(echo "$ref" | wc -l) turns, not $turns"

case $mode in
  three | eight)
    for g in $(seq 1 $guests); do
      mine=$(turns_of "$dir/guest$g.log")
      first=$(echo "$mine" | head -1 | cut -d' ' -f2)
      # A guest's log equals the host's from its first turn on.
      expect=$(echo "$ref" | awk -v f="$first" '$2 >= f')
      [ "$mine" = "$expect" ] || fail "guest $g's log differs from the host's"
    done
    grep -q '^flag ' "$dir"/*.log && fail "a seat was flagged out of step"
    if [ "$mode" = three ]; then
      # The stalled frame is closed by the join time-out (60 s of the peers' fast clock).
      for i in $(seq 1 600); do
        cut=$(grep -c '^net: closing the connection of 127.0.0.1:' "$dir/host.err")
        [ "$cut" -ge 3 ] && break
        sleep 0.1
      done
      [ "$cut" -ge 3 ] || fail "only $cut of the 3 bad connections were cut off"
    fi
    ;;
  late)
    mine=$(turns_of "$dir/late.log")
    first=$(echo "$mine" | head -1 | cut -d' ' -f2)
    [ "$first" -gt 500 ] || fail "the late joiner's first turn $first does not continue the host's"
    expect=$(echo "$ref" | awk -v f="$first" '$2 >= f')
    [ "$mine" = "$expect" ] || fail "the late joiner's log differs from the host's"
    grep -q '^flag ' "$dir"/*.log && fail "a seat was flagged out of step"
    ;;
  desync)
    for f in host guest1 guest2; do
      # Seat 2 and no other is flagged, never before the fault, within a few turns of it.
      grep -qE '^flag [0-9]+ [013-7]$' "$dir/$f.log" && fail "$f flagged another seat"
      first=$(grep -m1 '^flag ' "$dir/$f.log" | cut -d' ' -f2)
      [ -n "$first" ] && [ "$first" -ge 701 ] && [ "$first" -le 710 ] || fail "$f first flagged seat 2 at turn '$first'"
      # Guest 2 reports every turn from 702 to its last, 900: while the reports go on, every
      # machine's counter stays above 0 on every turn (the last few may not have come back yet).
      missing=$(awk -v f="$first" '$1 == "turn" && $2 >= f && $2 <= 880 {want[$2] = 1} $1 == "flag" {delete want[$2]}
                END {n = 0; for (t in want) n++; print n}' "$dir/$f.log")
      [ "$missing" -eq 0 ] || fail "$f did not flag seat 2 on $missing turns of $first-880"
    done
    ;;
  dojo)
    pages() { grep '^page ' "$1" | tail -n +2; }  # the page lines after the machine's first
    seq=$(pages "$dir/host.log" | cut -d' ' -f3 | tr '\n' ' ')
    [ "$seq" = "6 0 14 0 " ] || fail "the host turned the pages '$seq', not '6 0 14 0'"
    resync=$(pages "$dir/host.log" | tail -1 | cut -d' ' -f2)
    [ "$resync" -gt 1000 ] || fail "the re-sync at turn $resync came before the fault"
    for g in $(seq 1 $guests); do
      first=$(turns_of "$dir/guest$g.log" | head -1 | cut -d' ' -f2)
      # The same pages at the same turns, and no page a guest's own click turned.
      [ "$(pages "$dir/guest$g.log")" = "$(pages "$dir/host.log" | awk -v f="$first" '$2 > f')" ] ||
        fail "guest $g turned the pages at other turns: $(pages "$dir/guest$g.log" | tr '\n' ' ')"
      before=$(turns_of "$dir/guest$g.log" | awk '$2 <= 1000')
      [ "$before" = "$(echo "$ref" | awk -v f="$first" '$2 >= f && $2 <= 1000')" ] ||
        fail "guest $g's log differs from the host's before the fault"
      after=$(turns_of "$dir/guest$g.log" | awk -v r="$resync" '$2 > r')
      [ -n "$after" ] && [ "$after" = "$(echo "$ref" | awk -v r="$resync" '$2 > r')" ] ||
        fail "guest $g's log differs from the host's after the re-sync at turn $resync"
    done
    between=$(turns_of "$dir/guest2.log" | awk -v r="$resync" '$2 > 1001 && $2 <= r')
    [ "$between" != "$(echo "$ref" | awk -v r="$resync" '$2 > 1001 && $2 <= r')" ] ||
      fail "guest 2's fault never showed in its hashes"
    ;;
  lan)
    # Listed with its name, one player of four, no password and a ping; then joined.
    grep -qE "^listed Bob's dojo 1/4 No [0-9]+ms$" "$dir/guest1.log" || fail "the dojo was not listed as it is: $(grep '^listed' "$dir/guest1.log")"
    mine=$(turns_of "$dir/guest1.log")
    expect=$(echo "$ref" | awk -v f="$(echo "$mine" | head -1 | cut -d' ' -f2)" '$2 >= f')
    [ -n "$mine" ] && [ "$mine" = "$expect" ] || fail "the guest's log differs from the host's"
    ;;
  skins)
    own=$(sed -n 's/^own //p' "$dir/guest2.log")
    [ -n "$own" ] && [ "$own" != 00000000-00000000 ] || fail "guest 2 had no skin of its own"
    for f in host guest1 guest2; do
      mine=$(turns_of "$dir/$f.log")
      expect=$(echo "$ref" | awk -v f="$(echo "$mine" | head -1 | cut -d' ' -f2)" '$2 >= f')
      [ "$mine" = "$expect" ] || fail "$f's log differs from the host's"
      # At the end seat 2's slot holds the full skin on every machine.
      last=$(grep '^skin 2 ' "$dir/$f.log" | tail -1 | cut -d' ' -f3,4)
      [ "$last" = "$own 0" ] || fail "$f ends with seat 2's slot at '$last', not $own 0"
      # Only full skins that verified are cached; never a thumbnail.
      grep '^cache ' "$dir/$f.log" | grep -qv ' ok$' && fail "$f cached a skin that does not verify"
      ls "$dir/$f/velmora/tcache" 2>/dev/null | grep -q -- '-1\.cac$' && fail "$f cached a thumbnail"
    done
    for f in host guest1; do
      grep -q "^cache $own-0.cac ok$" "$dir/$f.log" || fail "$f did not cache the joiner's skin"
    done
    # Guest 1 lacked the skin: its thumbnail came at once, the full skin turns later behind them.
    thumb=$(grep -m1 "^skin 2 $own 1 " "$dir/guest1.log" | awk '{print $6}')
    full=$(grep -m1 "^skin 2 $own 0 " "$dir/guest1.log" | awk '{print $6}')
    [ -n "$thumb" ] && [ -n "$full" ] && [ "$full" -gt "$thumb" ] || fail "guest 1 saw thumbnail '$thumb' and full skin '$full'"
    ;;
esac
echo "PASS $mode: $turns turns"
