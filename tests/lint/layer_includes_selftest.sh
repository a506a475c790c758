#!/usr/bin/env bash
# The layer lint must pass a tree whose includes all look down or sideways, and fail a tree with
# one upward include, naming that file, its line and both folders (and nothing else).
set -u
here=$(cd "$(dirname "$0")" && pwd)
lint=$here/layer_includes.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
status=0

mkdir -p "$tree/engine/math" "$tree/core" "$tree/data/saves" "$tree/story" "$tree/app/compose"
printf '#pragma once\n#include <vector>\n' >"$tree/engine/math/Vector.h"
printf '#pragma once\n#include "engine/math/Vector.h"\n' >"$tree/core/IThing.h"
printf '#include "core/IThing.h"\n#include "data/saves/Profile.h"\n#include "third_party.h"\n' >"$tree/data/saves/Profile.cpp"
printf '#pragma once\n#include "core/IThing.h"\n' >"$tree/data/saves/Profile.h"
printf '#include "data/saves/Profile.h"\n#include "story/Quest.h"\n' >"$tree/story/Quest.cpp"
printf '#include "story/Quest.h"\n#include "data/saves/Profile.h"\n' >"$tree/app/compose/Register.cpp"

report=$(bash "$lint" "$tree")
if [ $? -ne 0 ]; then
    echo "the lint rejected a tree without an upward include:"
    printf '%s\n' "$report"
    status=1
fi

# One upward include: the profile (data) reaching for the story.
printf '#pragma once\n#include "core/IThing.h"\n\n#include "story/Quest.h"\n' >"$tree/data/saves/Profile.h"
report=$(bash "$lint" "$tree")
rc=$?
expected='data/saves/Profile.h:4: data/ includes story/, a layer above it: "story/Quest.h"'
if [ $rc -eq 0 ]; then echo "the lint passed an upward include"; status=1; fi
if [ "$(printf '%s\n' "$report" | head -n 1)" != "$expected" ] || [ "$(printf '%s\n' "$report" | grep -c 'includes')" -ne 1 ]; then
    echo "expected the one report: $expected"
    echo "got:"
    printf '%s\n' "$report"
    status=1
fi
[ $status -eq 0 ] && echo "layer lint self-test: passed"
exit $status
