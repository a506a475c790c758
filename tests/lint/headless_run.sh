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
