#!/usr/bin/env bash
# The game binary boots its scene headless and runs a second of frames without error; it starts the
# game through its start-up routine; its command line refuses what it does not know (and screen
# sizes no display has), prints template stubs, and a recorded run replays.
set -eu
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$bin" --headless --frames 60 --data-dir "$dir"
test -d "$dir/cache"

# Five seconds are enough for the whole start-up: the log shows the loading bar and the end.
log="$dir/startup.log"
"$bin" --headless --seconds 5 --data-dir "$dir" >"$log" 2>&1
for line in 'Loading: 50%' 'Loading: 75%' 'Loading: 85%' 'Loading: 89%' 'Loading: 100%' 'GameIsReady'; do
    grep -qF "$line" "$log" || { echo "start-up log lacks '$line':" >&2; cat "$log" >&2; exit 1; }
done
if grep -q '^\[error\]' "$log"; then
    echo "start-up logged errors:" >&2
    cat "$log" >&2
    exit 1
fi

"$bin" --skeleton GameController | grep -q '"_initStageName"'

expect_exit() {  # code, then the arguments
    local want=$1 got=0
    shift
    "$@" >/dev/null 2>&1 || got=$?
    if [ "$got" != "$want" ]; then
        echo "expected exit $want from: $*; got $got" >&2
        exit 1
    fi
}
expect_exit 0 "$bin" --help
# Each option starts a line of its own.
"$bin" --help | grep -qx '  --help              this text' || { echo "--help does not list --help on a line of its own" >&2; exit 1; }
for seconds in 1e308 86401 inf -1; do
    expect_exit 2 "$bin" --headless --seconds "$seconds"
done
expect_exit 2 "$bin" --no-such-option
expect_exit 2 "$bin" --frames
expect_exit 2 "$bin" --frames many
expect_exit 2 "$bin" --record a --replay b
expect_exit 2 "$bin" --skeleton
expect_exit 1 "$bin" --skeleton NoSuchClass
for size in 0x720 1280x 1280x-720 x 1280*720 9000x720 1280x720x1; do
    expect_exit 2 "$bin" --headless --frames 1 --size "$size"
done
expect_exit 2 "$bin" --script
expect_exit 2 "$bin" --script a --replay b
expect_exit 1 "$bin" --headless --data-dir "$dir" --script "$dir/no-such.script"

# Without --data-dir the folders follow XDG.
HOME="$dir/home" XDG_DATA_HOME="$dir/xdg-data" XDG_CACHE_HOME="$dir/xdg-cache" "$bin" --frames 1
test -d "$dir/xdg-data/brambleholt"
test -d "$dir/xdg-cache/brambleholt"

"$bin" --seconds 1 --data-dir "$dir" --record "$dir/run.session"
grep -q '^end 60$' "$dir/run.session"
"$bin" --data-dir "$dir" --replay "$dir/run.session"
printf 'not a recording\n' > "$dir/bad.session"
expect_exit 1 "$bin" --data-dir "$dir" --replay "$dir/bad.session"

# Input is part of a recording: a scripted tap is written as input lines and plays back.
printf '{"at": 1, "tap": [640, 360]}\n' > "$dir/tap.script"
"$bin" --headless --data-dir "$dir" --record "$dir/tap.session" --script "$dir/tap.script"
grep -q '^input ' "$dir/tap.session"
"$bin" --headless --data-dir "$dir" --replay "$dir/tap.session"

# A headless run told to stop (a kill, Ctrl+C, a closed terminal) quits as a closed window does:
# it saves the profile on the way out, exits 0 and leaves no crash log.
for signal in TERM INT HUP; do
    data="$dir/signal-$signal"
    "$bin" --headless --seconds 3600 --data-dir "$data" >"$dir/signal.log" 2>&1 &
    pid=$!
    for _ in $(seq 1 600); do [ -s "$data/profile.json" ] && break; sleep 0.1; done
    [ -s "$data/profile.json" ] || { echo "SIG$signal: the run saved no profile to begin with" >&2; kill -KILL $pid; exit 1; }
    # The new profile is written before the camp has loaded; on a busy machine the load can take
    # longer than the pause below, and a run stopped while loading has nothing newer to save.
    for _ in $(seq 1 600); do grep -qF "Loading: 100%" "$dir/signal.log" && break; sleep 0.1; done
    sleep 1
    touch "$dir/before-signal"
    sleep 0.2  # file times tick coarsely: a save in the same tick would not read as newer
    kill -$signal $pid
    got=0
    wait $pid || got=$?
    if [ "$got" != 0 ] || ! grep -qF "Quitting on SIG$signal" "$dir/signal.log" || [ -e "$data/crash.log" ] ||
        [ ! "$data/profile.json" -nt "$dir/before-signal" ]; then
        echo "SIG$signal: exit $got; the run must save on quitting, exit 0 and leave no crash.log" >&2
        cat "$dir/signal.log" >&2
        exit 1
    fi
done
