#!/usr/bin/env bash
# Plays a script through the game binary in a fresh data folder and checks what it leaves.
#   run_script.sh BIN SCRIPT WxH          the run passes; its screenshot camp.png is a PNG of WxH
#                                         and its dump camp.json lists the stage's scene part
#   run_script.sh BIN SCRIPT WxH PROFILE  the same, on a device that holds that saved profile
#   run_script.sh BIN SCRIPT --fails LINE [PROFILE [WxH]]
#                                         the run fails (non-zero exit) and stderr names
#                                         SCRIPT:LINE (on a device holding PROFILE, with a
#                                         WxH screen, if given)
set -eu
# The runs play on an English device whatever the machine's locale: the checks read the English
# texts unless a script chooses another language in the game.
export LC_ALL=C.UTF-8
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
if [ "$3" = "--fails" ]; then
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
    mkdir -p "$dir/data"
    if [ $# -ge 5 ]; then cp "$5" "$dir/data/profile.json"; fi
    size_args=()
    if [ $# -ge 6 ]; then size_args=(--size "$6"); fi
    cd "$dir"  # the script's files are relative to where the game runs
    got=0
    "$bin" --headless --data-dir "$dir/data" "${size_args[@]}" --script "$script" 2>"$dir/stderr" >/dev/null || got=$?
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

profile_args=()
if [ $# -ge 4 ]; then profile_args=(--profile "$4"); fi
# A passing run is a sequence of one.
exec bash "$(dirname "$0")/run_scripts.sh" "$1" "$3" "${profile_args[@]}" "$2"
