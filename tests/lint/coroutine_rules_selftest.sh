#!/usr/bin/env bash
# The coroutine lint must report every forbidden form in coroutine_cases/bad.txt (the lines that
# end in the expect marker, and no others) and nothing in coroutine_cases/good.txt.
set -u
here=$(cd "$(dirname "$0")" && pwd)
cases=$here/coroutine_cases
lint=$here/coroutine_rules.sh
status=0

expected=$(grep -n '// expect-lint$' "$cases/bad.txt" | cut -d: -f1 | sort -nu | tr '\n' ' ')
report=$(bash "$lint" --files "$cases/bad.txt")
rc=$?
actual=$(printf '%s\n' "$report" | sed -nE 's/^[^:]*:([0-9]+):.*/\1/p' | sort -nu | tr '\n' ' ')
if [ $rc -eq 0 ]; then echo "bad.txt: the lint passed forbidden forms"; status=1; fi
if [ "$expected" != "$actual" ]; then
    echo "bad.txt: expected reports on lines: $expected"
    echo "bad.txt: got reports on lines:      $actual"
    printf '%s\n' "$report"
    status=1
fi

report=$(bash "$lint" --files "$cases/good.txt")
rc=$?
if [ $rc -ne 0 ] || [ -n "$report" ]; then
    echo "good.txt: the lint rejected allowed forms:"
    printf '%s\n' "$report"
    status=1
fi
[ $status -eq 0 ] && echo "coroutine lint self-test: passed"
exit $status
