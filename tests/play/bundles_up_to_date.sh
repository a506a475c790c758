#!/usr/bin/env bash
# The shipped battle bundles are what their sources pack to: a change to a source that was not
# packed again would ship a stale battle.
#   bundles_up_to_date.sh SOURCE_DIR
set -eu
root=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for src in "$root"/assets/bundle-sources/*/; do
    name=$(basename "$src")
    bash "$root/scripts/pack-bundle.sh" --out "$out" "$src" "$name" "$name" >/dev/null
done
diff -r "$out/brambleholt" "$root/assets/bundles/brambleholt" || {
    echo "assets/bundles is not what assets/bundle-sources packs to: run scripts/pack-bundle.sh" >&2
    exit 1
}
