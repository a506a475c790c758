#!/usr/bin/env bash
# Plays a script on a new profile as run_script.sh does, then checks that its last dump camp.json
# lists none of the given scene paths (objects the script's taps must have taken away).
#   run_expect_gone.sh BIN SCRIPT WxH PATH...
set -eu
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
size=$3
shift 3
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
test -s camp.json || { echo "no dump camp.json" >&2; exit 1; }
for path in "$@"; do
    if grep -qF "\"path\":\"$path\"" camp.json; then
        echo "$path is still there after the run:" >&2
        grep -F "\"path\":\"$path\"" camp.json >&2
        exit 1
    fi
done
