#!/usr/bin/env bash
# The jumbo-name lint must pass names that repeat only across libraries or as the same alias, and
# fail a constant and a helper function that two game files both define, naming both files.
set -u
here=$(cd "$(dirname "$0")" && pwd)
lint=$here/unity_names.pl
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
status=0

mkdir -p "$tree/engine/text" "$tree/core" "$tree/shop" "$tree/ui"
printf 'namespace {\nint Trim(int v) { return v; }\nusing Json = nlohmann::json;\n}\n' >"$tree/engine/text/Format.cpp"
printf 'namespace game {\nnamespace {\nint Trim(int v) {\n    return v;\n}\nusing Json = nlohmann::json;\nstruct Local;\n}\n}\n' >"$tree/core/Converter.cpp"
printf 'namespace game {\nnamespace {\nusing Json = nlohmann::json;\nconstexpr double kHintSeconds = 5.0;\n}\nvoid Popup::Show() { int kHintSeconds = 1; }\n}\n' >"$tree/shop/ShopPopup.cpp"

report=$(perl "$lint" "$tree")
if [ $? -ne 0 ]; then
    echo "the lint rejected names that cannot clash:"
    printf '%s\n' "$report"
    status=1
fi

printf 'namespace game {\nnamespace {\nconstexpr double kHintSeconds = 5.0;\nint Trim(int value) { return value; }\n}\n}\n' >"$tree/ui/Offer.cpp"
report=$(perl "$lint" "$tree")
rc=$?
if [ $rc -eq 0 ]; then echo "the lint passed two definitions of one name"; status=1; fi
for expected in 'game: value kHintSeconds in an anonymous namespace of: shop/ShopPopup.cpp, ui/Offer.cpp' \
                'game: function Trim(int) in an anonymous namespace of: core/Converter.cpp, ui/Offer.cpp'; do
    if ! printf '%s\n' "$report" | grep -qxF "$expected"; then
        echo "expected the report: $expected"
        echo "got:"
        printf '%s\n' "$report"
        status=1
    fi
done
[ $status -eq 0 ] && echo "jumbo-name lint self-test: passed"
exit $status
