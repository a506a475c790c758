#!/usr/bin/env bash
# g++ 12 miscompiles some coroutine forms (a lambda temporary inside co_await is freed twice;
# a capturing coroutine lambda outlives its captures). These rules keep our code to the safe forms:
#   - co_await only as a statement, `auto x = co_await ...;` or `co_return co_await ...;`
#   - no lambda inside a co_await expression
#   - no structured binding taken from co_await
#   - Task coroutines take no reference or raw-pointer parameters
set -u
root=$1
status=0
files=$(grep -rlE 'co_await|co_return|Task<' --include='*.h' --include='*.cpp' \
        "$root/engine" "$root/core" "$root/data" "$root/orders" "$root/characters" "$root/location" \
        "$root/story" "$root/map" "$root/battle" "$root/ui" "$root/shop" "$root/app" 2>/dev/null || true)
for f in $files; do
    # Strip // comments before matching.
    while IFS= read -r hit; do
        line=${hit#*:}; num=${hit%%:*}
        code=${line%%//*}
        case "$code" in
            *co_await*) ;;
            *) continue ;;
        esac
        trimmed=$(echo "$code" | sed -E 's/^[[:space:]]+//')
        if echo "$trimmed" | grep -qE 'co_await[^;]*\[[^]]*\][[:space:]]*(\(|\{|mutable)'; then
            echo "$f:$num: lambda inside a co_await expression: bind it to a named local first"; status=1
        fi
        if echo "$trimmed" | grep -qE '^auto[[:space:]]*&?\['; then
            echo "$f:$num: structured binding from co_await"; status=1
        fi
        if echo "$trimmed" | grep -qE '^(co_await|co_return[[:space:]]+co_await|auto[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*=[[:space:]]*co_await|[A-Za-z_][A-Za-z0-9_:<>, ]*[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*=[[:space:]]*co_await|[A-Za-z_][A-Za-z0-9_.]*[[:space:]]*=[[:space:]]*co_await)'; then
            :
        elif echo "$trimmed" | grep -qE '(operator[[:space:]]*co_await|await_|"[^"]*co_await)'; then
            :
        else
            echo "$f:$num: co_await must be a statement, 'auto x = co_await ...;' or 'co_return co_await ...;'"; status=1
        fi
    done < <(grep -nE 'co_await' "$f")
    # Coroutine functions returning Task take parameters by value: no '&' or '*' parameters.
    while IFS= read -r hit; do
        num=${hit%%:*}
        echo "$f:$num: a Task coroutine takes its parameters by value (pass objects as Ref<T>)"; status=1
    done < <(grep -nE '^[[:space:]]*(static[[:space:]]+)?(engine::)?Task<[^>]*>[[:space:]]+[A-Za-z_:]+\([^)]*[&*][[:space:]]*[A-Za-z_]' "$f" | grep -v '&&' || true)
done
if [ $status -eq 0 ]; then echo "coroutine rules: clean"; fi
exit $status
