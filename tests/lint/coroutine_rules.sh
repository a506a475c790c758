#!/usr/bin/env bash
# g++ 12 miscompiles some coroutine forms (a capturing lambda temporary inside a co_await is freed
# twice) and a suspended coroutine outlives whatever its parameters pointed at. These rules keep our
# code to the safe forms:
#   - co_await only as a statement, `auto x = co_await ...;` (or `Type x = ...`) or `co_return co_await ...;`
#   - one co_await per statement, no lambda inside a co_await expression
#   - no structured binding and no reference bound to a co_await result
#   - coroutines take their parameters by value: no references, raw pointers or views (objects as Ref<T>)
#   - coroutine lambdas capture nothing
# Usage: coroutine_rules.sh ROOT          checks the source tree (tests included, lint fixtures not)
#        coroutine_rules.sh --files F...  checks the named files
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = "--files" ]; then
    shift
    exec perl "$here/coroutine_rules.pl" "$@"
fi
root=$1
dirs=()
for d in engine core data orders characters location story map battle ui shop app tests bench fuzz; do
    [ -d "$root/$d" ] && dirs+=("$root/$d")
done
mapfile -t files < <(grep -rlE 'co_await|co_return|co_yield' --include='*.h' --include='*.cpp' \
                     --exclude-dir=lint "${dirs[@]}" 2>/dev/null | sort)
if [ ${#files[@]} -eq 0 ]; then echo "coroutine rules: no coroutines"; exit 0; fi
if perl "$here/coroutine_rules.pl" "${files[@]}"; then
    echo "coroutine rules: clean (${#files[@]} files)"
else
    exit 1
fi
