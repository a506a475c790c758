#!/usr/bin/env bash
# Plays scripts one after another through the game binary in one fresh data folder that starts
# with a saved profile, as a player who closes the game and opens it again would. Each run must
# pass, log no error and leave its screenshot camp.png (a PNG of WxH) beside its dump camp.json;
# what a script's "// absent: PATH" lines name must not be in that dump.
#   run_with_profile.sh BIN WxH PROFILE SCRIPT [SCRIPT...]
set -eu
# The runs play on an English device whatever the machine's locale: the checks read the English
# texts unless a script chooses another language in the game.
export LC_ALL=C.UTF-8
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
size=$2
profile=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
shift 3
scripts=()
for script in "$@"; do scripts+=("$(cd "$(dirname "$script")" && pwd)/$(basename "$script")"); done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/data"
cp "$profile" "$dir/data/profile.json"
cd "$dir"  # the scripts' files are relative to where the game runs
for script in "${scripts[@]}"; do
    rm -f camp.png camp.json
    "$bin" --headless --data-dir "$dir/data" --size "$size" --script "$script" >"$dir/log" 2>&1 || {
        echo "the script $script failed:" >&2
        cat "$dir/log" >&2
        exit 1
    }
    if grep -q '^\[error\]' "$dir/log"; then
        echo "the run of $script logged errors:" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    test -s camp.png || { echo "$script left no screenshot camp.png" >&2; exit 1; }
    signature=$(od -An -tx1 -N8 camp.png | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || { echo "camp.png is not a PNG ($signature)" >&2; exit 1; }
    width=$(( 16#$(od -An -tx1 -j16 -N4 camp.png | tr -d ' \n') ))
    height=$(( 16#$(od -An -tx1 -j20 -N4 camp.png | tr -d ' \n') ))
    [ "${width}x${height}" = "$size" ] || { echo "camp.png is ${width}x${height}, not $size" >&2; exit 1; }
    grep -qF '"path":"Stage3DRoot/Location_3d"' camp.json || { echo "camp.json lacks the stage" >&2; exit 1; }
    # "// absent: PATH" lines name what must be gone (or hidden) when the run ends.
    while IFS= read -r gone; do
        if grep -qF "\"path\":\"$gone\"" camp.json; then
            echo "$script: $gone is still there at the end of the run" >&2
            exit 1
        fi
    done < <(sed -n 's|^// absent: ||p' "$script")
done
