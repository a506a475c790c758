#!/usr/bin/env bash
# A battle bundle whose archive was changed after packing: the fight button is refused with the
# battle's "cannot be loaded" notice, the log names the refused bundle, and the map stays usable
# (the scripts check that its camp button still sets the camp).
#   battle_tampered.sh BIN WxH BUNDLE PROFILE SCRIPT...
# BUNDLE is the archive's name ("Battle", "BattlePvP"); the scripts play one after the other on
# one data folder, as run_scripts.sh does, and only the last one meets the tampered bundle: the
# archive is changed before the last run.
set -eu
export LC_ALL=C.UTF-8
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
size=$2
bundle=$3
profile=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
shift 4
[ $# -gt 0 ] || { echo "no script to play" >&2; exit 2; }
scripts=()
for script in "$@"; do scripts+=("$(cd "$(dirname "$script")" && pwd)/$(basename "$script")"); done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp -r "$(dirname "$bin")/assets" "$dir/assets"
archive=$(find "$dir/assets/bundles" -type f -path "*/$bundle" | head -1)
[ -n "$archive" ] || { echo "no $bundle bundle beside $bin" >&2; exit 1; }
mkdir -p "$dir/data"
cp "$profile" "$dir/data/profile.json"
cd "$dir"
run=0
for script in "${scripts[@]}"; do
    run=$((run + 1))
    if [ "$run" = "${#scripts[@]}" ]; then
        # one byte in the middle of the archive, so its digest no longer matches the manifest
        archive_size=$(stat -c %s "$archive")
        printf 'X' | dd of="$archive" bs=1 seek=$((archive_size / 2)) conv=notrunc status=none
    fi
    "$bin" --headless --assets "$dir/assets" --data-dir "$dir/data" --size "$size" --script "$script" >"$dir/log$run" 2>&1 || {
        echo "run $run, $script, failed:" >&2
        cat "$dir/log$run" >&2
        exit 1
    }
done
log="$dir/log$run"
grep -qi "digest\|does not match" "$log" || { echo "the log does not say why the bundle was refused:" >&2; cat "$log" >&2; exit 1; }
grep -qF "$bundle" "$log" || { echo "the log does not name the refused bundle $bundle:" >&2; cat "$log" >&2; exit 1; }
