#!/usr/bin/env bash
# Plays a script through the game binary in a fresh data folder and checks what it leaves.
#   run_script.sh BIN SCRIPT WxH [PROFILE] the run passes; its screenshot camp.png is a PNG of WxH
#                                         and its dump camp.json lists the stage's scene part;
#                                         with PROFILE the run starts on that saved profile
#   run_script.sh BIN SCRIPT --fails LINE the run fails (non-zero exit) and stderr names
#                                         SCRIPT:LINE
set -eu
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
profile=""
if [ $# -ge 4 ]; then profile=$(cd "$(dirname "$4")" && pwd)/$(basename "$4"); fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"  # the script's files are relative to where the game runs

if [ "$3" = "--fails" ]; then
    got=0
    "$bin" --headless --data-dir "$dir/data" --script "$script" 2>"$dir/stderr" >/dev/null || got=$?
    if [ "$got" = 0 ]; then
        echo "the broken script $script passed" >&2
        exit 1
    fi
    if ! grep -qF "$script:$4: " "$dir/stderr"; then
        echo "stderr does not name $script:$4:" >&2
        cat "$dir/stderr" >&2
        exit 1
    fi
    exit 0
fi

size=$3
# A fourth argument: the profile the run finds on the device (none: a new player).
if [ $# -ge 4 ]; then
    mkdir -p "$dir/data"
    cp "$profile" "$dir/data/profile.json"
fi
"$bin" --headless --data-dir "$dir/data" --size "$size" --script "$script" >"$dir/log" 2>&1 || {
    echo "the script $script failed:" >&2
    cat "$dir/log" >&2
    exit 1
}
if grep -q '^\[error\]' "$dir/log"; then
    echo "the run logged errors:" >&2
    cat "$dir/log" >&2
    exit 1
fi
test -s camp.png || { echo "no screenshot camp.png" >&2; exit 1; }
# A PNG: its signature, then the header chunk with the width and height (big-endian).
signature=$(od -An -tx1 -N8 camp.png | tr -d ' \n')
[ "$signature" = 89504e470d0a1a0a ] || { echo "camp.png is not a PNG ($signature)" >&2; exit 1; }
width=$(( 16#$(od -An -tx1 -j16 -N4 camp.png | tr -d ' \n') ))
height=$(( 16#$(od -An -tx1 -j20 -N4 camp.png | tr -d ' \n') ))
[ "${width}x${height}" = "$size" ] || { echo "camp.png is ${width}x${height}, not $size" >&2; exit 1; }
grep -qF '"path":"Stage3DRoot/Location_3d"' camp.json || { echo "camp.json lacks the stage:" >&2; cat camp.json >&2; exit 1; }
