#!/usr/bin/env bash
# Shows templates alone through the game binary: each must draw a PNG of the asked size without
# logging an error, and a template that does not exist must fail the run and be named.
#   render_template.sh BIN WxH TEMPLATE [TEMPLATE...]
set -eu
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
size=$2
shift 2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
for template in "$@"; do
    rm -f shown.png
    if ! "$bin" --headless --data-dir "$dir/data" --size "$size" --render-template "$template" --screenshot shown.png \
            2>stderr >/dev/null; then
        echo "showing $template failed:" >&2
        cat stderr >&2
        exit 1
    fi
    if grep -q '^\[error\]' stderr; then
        echo "showing $template logged errors:" >&2
        cat stderr >&2
        exit 1
    fi
    signature=$(od -An -tx1 -N8 shown.png | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || { echo "$template: shown.png is not a PNG" >&2; exit 1; }
    width=$(( 16#$(od -An -tx1 -j16 -N4 shown.png | tr -d ' \n') ))
    height=$(( 16#$(od -An -tx1 -j20 -N4 shown.png | tr -d ' \n') ))
    [ "${width}x${height}" = "$size" ] || { echo "$template: shown.png is ${width}x${height}, not $size" >&2; exit 1; }
done
if "$bin" --headless --data-dir "$dir/data" --render-template UI/No/Such/Template --screenshot none.png 2>stderr >/dev/null; then
    echo "a template that does not exist was shown" >&2
    exit 1
fi
grep -qF "UI/No/Such/Template" stderr || { echo "the missing template is not named:" >&2; cat stderr >&2; exit 1; }
