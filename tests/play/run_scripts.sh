#!/usr/bin/env bash
# Plays scripts one after the other through the game binary on one data folder: each script is a
# run of its own, so the next one starts the game again on what the last one saved (a restart).
#   run_scripts.sh BIN WxH [--profile FILE] [--settings FILE] [--saved PYTHON] SCRIPT...
# --profile: the run starts from that saved profile instead of a new one.
# --settings: the device's stored settings (settings.json) the first run starts with.
# --saved:   after the last run, the saved profile (its blanks taken out) must match this
#            extended regular expression; may be given more than once.
# --away:    the game stays closed that many seconds between two runs (the profile's save time is
#            put that far before the next start).
# --unlogged: no run may log a line holding this text (a warning, say); may be given more than once.
# --first-size: the first run plays on a screen of this size and the runs after it on WxH (a phone
#            turned between two starts of the game).
# A script with a "kill" line must end killed there (status 137), as a phone kills the game; the
# next run starts on what the game had saved by then.
# Every run must pass and log no error; the last one's screenshot camp.png is a PNG of WxH and
# its dump camp.json lists the stage's scene part.
set -eu
# The runs play on an English device whatever the machine's locale: the checks read the English
# texts unless a script chooses another language in the game.
export LC_ALL=C.UTF-8
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
size=$2
shift 2
profile=""
settings=""
saved=()
unlogged=()
away=""
first_size=""
while [ $# -gt 0 ]; do
    case "$1" in
        --profile) profile=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
        --settings) settings=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
        --saved) saved+=("$2"); shift 2 ;;
        --unlogged) unlogged+=("$2"); shift 2 ;;
        --away) away=$2; shift 2 ;;
        --first-size) first_size=$2; shift 2 ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "no script to play" >&2; exit 2; }
scripts=()
for script in "$@"; do scripts+=("$(cd "$(dirname "$script")" && pwd)/$(basename "$script")"); done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/data"
[ -z "$profile" ] || cp "$profile" "$dir/data/profile.json"
[ -z "$settings" ] || cp "$settings" "$dir/data/settings.json"
cd "$dir"  # the scripts' files are relative to where the game runs

run=0
for script in "${scripts[@]}"; do
    run=$((run + 1))
    rm -f camp.png camp.json
    if [ -n "$away" ] && [ "$run" -gt 1 ]; then
        # The game's clock counts seconds from the start of 2020.
        closed=$(( $(date +%s) - 1577836800 - away ))
        sed -E -i "s/\"ClientTime\": *-?[0-9]+/\"ClientTime\": $closed/" "$dir/data/profile.json"
    fi
    run_size=$size
    [ -z "$first_size" ] || [ "$run" -gt 1 ] || run_size=$first_size
    status=0
    "$bin" --headless --data-dir "$dir/data" --size "$run_size" --script "$script" >"$dir/log$run" 2>&1 || status=$?
    expected=0
    ! grep -q '"kill" *:' "$script" || expected=137
    [ "$status" = "$expected" ] || {
        echo "run $run, $script, ended with $status, not $expected:" >&2
        cat "$dir/log$run" >&2
        exit 1
    }
    if grep -q '^\[error\]' "$dir/log$run"; then
        echo "run $run, $script, logged errors:" >&2
        cat "$dir/log$run" >&2
        exit 1
    fi
    for text in "${unlogged[@]}"; do
        if grep -qF -- "$text" "$dir/log$run"; then
            echo "run $run, $script, logged \"$text\":" >&2
            cat "$dir/log$run" >&2
            exit 1
        fi
    done
done

test -s camp.png || { echo "no screenshot camp.png" >&2; exit 1; }
signature=$(od -An -tx1 -N8 camp.png | tr -d ' \n')
[ "$signature" = 89504e470d0a1a0a ] || { echo "camp.png is not a PNG ($signature)" >&2; exit 1; }
width=$(( 16#$(od -An -tx1 -j16 -N4 camp.png | tr -d ' \n') ))
height=$(( 16#$(od -An -tx1 -j20 -N4 camp.png | tr -d ' \n') ))
[ "${width}x${height}" = "$size" ] || { echo "camp.png is ${width}x${height}, not $size" >&2; exit 1; }

grep -qF '"path":"Stage3DRoot/Location_3d"' camp.json || { echo "camp.json lacks the stage:" >&2; cat camp.json >&2; exit 1; }

for pattern in "${saved[@]}"; do
    tr -d ' \t\r\n' <"$dir/data/profile.json" | grep -Eq -- "$pattern" || {
        echo "the saved profile does not match $pattern:" >&2
        cat "$dir/data/profile.json" >&2
        exit 1
    }
done
