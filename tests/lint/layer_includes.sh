#!/usr/bin/env bash
# The game's folders are layers, bottom to top: a file includes only its own folder and the
# folders below it. Where a lower folder must call a higher one it does so through an interface
# of its own that the composition in app/ binds. CMake cannot catch a stray include (one static
# library links in any order), so this reads every quoted #include and names each one that
# reaches upward: the file, the line and both folders.
set -u
root=${1:?usage: layer_includes.sh SOURCE_ROOT}
# Bottom to top. Keep in step with the layer table of the README.
layers="engine core data orders characters location map battle ui shop story app"

files=()
for folder in $layers; do
    [ -d "$root/$folder" ] && files+=("$root/$folder")
done
[ ${#files[@]} -gt 0 ] || { echo "no layer folder under $root"; exit 2; }

report=$(grep -rnE --include='*.h' --include='*.cpp' --include='*.inc' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "${files[@]}" |
    awk -v root="$root/" -v layers="$layers" '
        BEGIN { n = split(layers, names, " "); for (i = 1; i <= n; i++) rank[names[i]] = i }
        {
            # path:line:text, the path relative to the root
            path = $0; sub(/:.*/, "", path)
            rest = substr($0, length(path) + 2)
            line = rest; sub(/:.*/, "", line)
            text = substr(rest, length(line) + 2)
            if (index(path, root) == 1) path = substr(path, length(root) + 1)
            from = path; sub(/\/.*/, "", from)
            inc = text; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
            to = inc; sub(/\/.*/, "", to)
            if (!(to in rank) || !(from in rank)) next
            if (rank[to] > rank[from])
                printf "%s:%s: %s/ includes %s/, a layer above it: \"%s\"\n", path, line, from, to, inc
        }')
if [ -n "$report" ]; then
    echo "$report"
    echo "$(printf '%s\n' "$report" | wc -l) include(s) reach a layer above their own (layers, bottom to top: $layers)"
    exit 1
fi
echo "layer includes: clean"
