#!/usr/bin/env bash
# Packs a folder of templates and data files into an asset bundle the game's loader accepts:
# a ustar archive and its manifest (name, version, main object, the SHA-256 of the archive and of
# every file), placed in the asset-server layout
#   <out>/brambleholt/ServerData/<platform>/<version>/<bundle path>            the archive
#   <out>/brambleholt/ServerData/<platform>/<version>/<bundle path>.manifest   the manifest
# The default <out> is the install's bundle folder (assets/bundles), which the game reads through
# file:// when no asset server is set; a server serves the same files.
#
#   scripts/pack-bundle.sh [--out DIR] [--app-version X.Y.Z] [--platform NAME] SOURCE BUNDLE_PATH MAIN_OBJECT
#
# Files ending in .json are templates (their asset name drops the .json); everything else is
# data. The same files always give the same archive, so the version (the MD5 of the archive)
# only changes when a file does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/assets/bundles"
version=$(sed -nE 's/^project\(brambleholt VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")
platform=Linux

usage() { sed -n '10p' "$0" | sed 's/^#   //' >&2; exit 2; }
while [ $# -gt 0 ]; do
    case "$1" in
        --out) out=$2; shift 2 ;;
        --app-version) version=$2; shift 2 ;;
        --platform) platform=$2; shift 2 ;;
        --help|-h) usage ;;
        --) shift; break ;;
        -*) echo "Unknown option: $1" >&2; usage ;;
        *) break ;;
    esac
done
[ $# -eq 3 ] || usage
source_dir=$1 bundle_path=$2 main_object=$3

# The loader's rule for bundle paths and file names: plain segments, no "." or "..".
safe_name() {
    [[ "$1" =~ ^[A-Za-z0-9_.-]+(/[A-Za-z0-9_.-]+)*$ ]] || return 1
    local segment
    IFS=/ read -ra segments <<< "$1"
    for segment in "${segments[@]}"; do
        [[ "$segment" =~ ^\.+$ ]] && return 1
    done
    [ ${#1} -le 200 ]
}
safe_name "$bundle_path" || { echo "Not a bundle path: '$bundle_path'" >&2; exit 1; }
[ -d "$source_dir" ] || { echo "No folder: $source_dir" >&2; exit 1; }
[ -n "$version" ] || { echo "Cannot read the app version from CMakeLists.txt" >&2; exit 1; }

mapfile -t files < <(cd "$source_dir" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ ${#files[@]} -gt 0 ] || { echo "No files in $source_dir" >&2; exit 1; }
found_main=0
for f in "${files[@]}"; do
    safe_name "$f" || { echo "Not a plain file name: '$f'" >&2; exit 1; }
    [ "$f" = "$main_object.json" ] && found_main=1
done
[ $found_main = 1 ] || { echo "The main object '$main_object' needs the template $main_object.json" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
archive="$work/bundle"
tar --format=ustar --owner=0 --group=0 --numeric-owner --mtime=@0 --mode=0644 --no-recursion \
    -C "$source_dir" -cf "$archive" "${files[@]}"

sha() { sha256sum "$1" | cut -d' ' -f1; }
size() { stat -c %s "$1"; }
bundle_version=$(md5sum "$archive" | cut -d' ' -f1)
name=${bundle_path##*/}
{
    printf '{\n  "name": "%s",\n  "version": "%s",\n  "mainObject": "%s",\n' "$name" "$bundle_version" "$main_object"
    printf '  "archive": {"sha256": "%s", "size": %s},\n  "files": [\n' "$(sha "$archive")" "$(size "$archive")"
    for i in "${!files[@]}"; do
        f=${files[$i]}
        kind=data
        [[ "$f" == *.json ]] && kind=template
        sep=,
        [ "$i" -eq $((${#files[@]} - 1)) ] && sep=
        printf '    {"name": "%s", "sha256": "%s", "size": %s, "kind": "%s"}%s\n' \
            "$f" "$(sha "$source_dir/$f")" "$(size "$source_dir/$f")" "$kind" "$sep"
    done
    printf '  ]\n}\n'
} > "$work/manifest"

target="$out/brambleholt/ServerData/$platform/$version/$bundle_path"
mkdir -p "$(dirname "$target")"
cp "$archive" "$target"
cp "$work/manifest" "$target.manifest"
echo "$target ($bundle_version)"
