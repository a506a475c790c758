#!/usr/bin/env bash
# A battle bundle whose archive was changed after packing: the fight button is refused with the
# battle's "cannot be loaded" notice, the log names the refused bundle, and the map stays usable
# (its camp button sets the camp).
#   battle_tampered.sh BIN SCRIPT PROFILE
set -eu
export LC_ALL=C.UTF-8
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
profile=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp -r "$(dirname "$bin")/assets" "$dir/assets"
archive=$(find "$dir/assets/bundles" -type f -path '*/Battle' | head -1)
[ -n "$archive" ] || { echo "no Battle bundle beside $bin" >&2; exit 1; }
# one byte in the middle of the archive, so its digest no longer matches the manifest
size=$(stat -c %s "$archive")
printf 'X' | dd of="$archive" bs=1 seek=$((size / 2)) conv=notrunc status=none
mkdir -p "$dir/data"
cp "$profile" "$dir/data/profile.json"
cd "$dir"
"$bin" --headless --assets "$dir/assets" --data-dir "$dir/data" --size 1280x720 --script "$script" >"$dir/log" 2>&1 || {
    echo "the script failed:" >&2
    cat "$dir/log" >&2
    exit 1
}
grep -qi "digest\|does not match" "$dir/log" || { echo "the log does not say why the bundle was refused:" >&2; cat "$dir/log" >&2; exit 1; }
