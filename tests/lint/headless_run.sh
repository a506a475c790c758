#!/usr/bin/env bash
# The game binary boots its scene headless and runs a second of frames without error.
set -eu
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$bin" --headless --frames 60 --data-dir "$dir"
