#!/usr/bin/env bash
# A start-up that cannot use its files fails visibly and touches nothing: the loading screen shows
# the reason (its error text is up, as a script sees it), the log names the file, the run exits
# non-zero, and a saved profile is left byte for byte as it was, its backup not rotated.
# Each case breaks one file of a copy of the shipped assets.
set -eu
bin=$1
assets=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf '{"at": 2, "expect": "LoadingScreen/LoadingCanvas/ErrorText"}\n' > "$dir/check.script"
profile='{"PlayerId": "device", "PlayerName": "Saved", "Level": 3, "HardCoins": 120}'

fail() {
    echo "$1" >&2
    cat "$dir/log" >&2
    exit 1
}
cut_short() { head -c 200 "$1" > "$1.cut" && mv "$1.cut" "$1"; }   # cut off mid-record

# name | file under the assets | how it breaks | what the log must name
cases='design data|data/Items.json|cut_short|Items.json
the stage|resources/Location_3d.json|cut_short|Location_3d
a template the stage places|resources/Location/Resources/Branch.json|cut_short|Branch
a template the design data names|resources/Characters/CampCharacter.json|cut_short|Characters/CampCharacter
the quests the story runs|data/Quests.json|rm -f|Quests.json'

while IFS='|' read -r name file break named; do
    rm -rf "$dir/assets" "$dir/data"
    cp -R "$assets" "$dir/assets"
    $break "$dir/assets/$file"
    mkdir -p "$dir/data"
    printf '%s\n' "$profile" > "$dir/data/profile.json"

    got=0
    "$bin" --headless --data-dir "$dir/data" --assets "$dir/assets" --script "$dir/check.script" >"$dir/log" 2>&1 || got=$?
    [ "$got" != 0 ] || fail "$name: a start-up with a broken $file exited 0"
    grep -qF 'The game cannot start: ' "$dir/log" || fail "$name: the log does not say why the game cannot start"
    grep -qF "$named" "$dir/log" || fail "$name: the log does not name $named"
    if grep -qF 'check.script:' "$dir/log"; then fail "$name: the loading screen's error text was not up"; fi
    # Nothing was replayed or saved over: a game that could not start never writes the profile.
    [ "$(cat "$dir/data/profile.json")" = "$profile" ] || fail "$name: the saved profile was written over"
    [ ! -e "$dir/data/profile.json.bak" ] || fail "$name: the profile's backup was rotated"
    echo "$name: ok"
done <<< "$cases"
