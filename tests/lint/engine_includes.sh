#!/usr/bin/env bash
# The engine layer must never reach into the game: every #include under engine/ names only
# engine headers, the standard library or third-party libraries.
set -u
root=$1
game_dirs='core|data|orders|characters|location|story|map|battle|ui|shop'
bad=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($game_dirs)/" "$root/engine" || true)
if [ -n "$bad" ]; then
    echo "engine/ includes game code:"
    echo "$bad"
    exit 1
fi
echo "engine includes: clean"
