#!/usr/bin/env bash
# nlohmann/json.hpp costs seconds per translation unit: only .cpp files may include it.
set -u
root=$1
bad=$(grep -rnE '#[[:space:]]*include[[:space:]]*[<"]nlohmann/json\.hpp[>"]' --include='*.h' --include='*.hpp' \
      "$root/engine" "$root/core" "$root/data" "$root/orders" "$root/characters" "$root/location" \
      "$root/story" "$root/map" "$root/battle" "$root/ui" "$root/shop" 2>/dev/null || true)
if [ -n "$bad" ]; then
    echo "json.hpp included from a header (use nlohmann/json_fwd.hpp):"
    echo "$bad"
    exit 1
fi
echo "json includes: clean"
