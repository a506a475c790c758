#!/usr/bin/env bash
# Plays one script on a new profile and checks that two screenshots it takes are not the same
# picture (something moved in between), as well as what run_scripts.sh checks of the last one.
#   run_frames_differ.sh BIN WxH SCRIPT FIRST.png SECOND.png
set -eu
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
size=$2
script=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
first=$4
second=$5
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/data"
cd "$dir"
"$bin" --headless --data-dir "$dir/data" --size "$size" --script "$script" >"$dir/log" 2>&1 || {
    echo "$script failed:" >&2
    cat "$dir/log" >&2
    exit 1
}
if grep -q '^\[error\]' "$dir/log"; then
    echo "$script logged errors:" >&2
    cat "$dir/log" >&2
    exit 1
fi
for shot in "$first" "$second" camp.png; do
    test -s "$shot" || { echo "no screenshot $shot" >&2; exit 1; }
done
if cmp -s "$first" "$second"; then
    echo "$first and $second are the same picture" >&2
    exit 1
fi
grep -qF '"path":"Stage3DRoot/Location_3d"' camp.json || { echo "camp.json lacks the stage:" >&2; cat camp.json >&2; exit 1; }
