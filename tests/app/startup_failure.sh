#!/usr/bin/env bash
# A start-up that cannot read the design data fails visibly: the loading screen shows the
# reason (its error text is up, as a script sees it) and the run exits non-zero.
set -eu
bin=$1
assets=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp -R "$assets" "$dir/assets"
items="$dir/assets/data/Items.json"
head -c 200 "$items" > "$items.cut" && mv "$items.cut" "$items"  # cut off mid-record
printf '{"at": 2, "expect": "LoadingScreen/LoadingCanvas/ErrorText"}\n' > "$dir/check.script"

got=0
"$bin" --headless --data-dir "$dir/data" --assets "$dir/assets" --script "$dir/check.script" >"$dir/log" 2>&1 || got=$?
fail() {
    echo "$1" >&2
    cat "$dir/log" >&2
    exit 1
}
[ "$got" != 0 ] || fail "a start-up with a broken Items.json exited 0"
grep -qF 'The game cannot start: ' "$dir/log" || fail "the log does not say why the game cannot start"
grep -qF 'Items.json' "$dir/log" || fail "the log does not name Items.json"
if grep -qF 'check.script:' "$dir/log"; then fail "the loading screen's error text was not up"; fi
# Nothing was saved over: the player's profile is never written by a game that could not start.
[ ! -e "$dir/data/profile.json" ] || fail "a profile was written by a game that could not start"
