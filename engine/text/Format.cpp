/*
 * Expands patterns such as "{0,8:F2}" into text. FormatArgs walks the pattern, copies literal text
 * and hands each placeholder to WritePlaceholder, which picks the argument and lets FormatInteger
 * or FormatReal apply the specifier to numbers. Those two try ParseStandard first and ParseCustom
 * second, and Layout assembles decimal results from sign, integer digits and fraction digits. A
 * bad placeholder or specifier does not stop the output: the placeholder is copied through or the
 * plain value is written, and the first problem is logged, once per pattern within an engine.
 */
#include "engine/text/Format.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/text/Numbers.h"

namespace engine {
namespace {

// The patterns already warned about in this engine context, so a broken translation shown every
// frame logs once.
class FormatWarnings final : public EngineSystem {
public:
    bool FirstTime(std::string_view pattern) { return _warned.emplace(pattern).second; }

private:
    std::unordered_set<std::string> _warned;
};

void Warn(std::string_view pattern, const std::string& problem) {
    Engine* engine = Engine::CurrentOrNull();
    // Only the pattern is the key, so a different problem in the same pattern later stays silent.
    // With no current engine there is nowhere to remember it, and each call logs.
    if (engine && !engine->GetSystem<FormatWarnings>().FirstTime(pattern)) return;
    Log::Warning("Format: " + problem + " in \"" + std::string(pattern) + "\"");
}

// --- format specifiers ---------------------------------------------------------------------

// A standard specifier: a letter and an optional precision of up to two digits ("D2", "F", "X8").
struct Standard {
    char letter = 0;
    int precision = -1;  // -1: none given
};

std::optional<Standard> ParseStandard(std::string_view spec) {
    if (spec.empty() || spec.size() > 3) return std::nullopt;
    char c = spec.front();
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return std::nullopt;
    // Clearing bit 0x20 maps 'x' (0x78) to 'X' (0x58); FormatInteger looks at the spec itself to
    // choose the case of hex digits.
    Standard s{static_cast<char>(c & ~0x20), -1};  // upper case; 'x' keeps its case separately
    if (spec.size() > 1) {
        int p = 0;
        auto [end, ec] = std::from_chars(spec.data() + 1, spec.data() + spec.size(), p);
        // The number must reach the end of the spec: "D2a" stops before the 'a' and is refused.
        if (ec != std::errc() || end != spec.data() + spec.size()) return std::nullopt;
        s.precision = p;
    }
    return s;
}

// A custom digit pattern: literal text around '0' (a digit always shown) and '#' (a digit shown
// when significant) placeholders, a '.' and ',' for grouping between integer placeholders.
struct Custom {
    std::string prefix, suffix;
    // Digits the integer part is padded to; 0 lets a zero integer part vanish, as in ".5".
    int minInteger = 0;
    bool grouping = false;
    int minFraction = 0, maxFraction = 0;
};

bool IsPlaceholder(char c) { return c == '0' || c == '#'; }

// The stretch from the first to the last placeholder is the number; what lies outside becomes
// prefix and suffix. For example, "#,##0.0#" gives minInteger 1, grouping on, minFraction 1 and
// maxFraction 2.
std::optional<Custom> ParseCustom(std::string_view spec) {
    size_t first = spec.find_first_of("0#");
    if (first == std::string_view::npos) return std::nullopt;
    size_t last = spec.find_last_of("0#");
    // A '.' right before the first placeholder belongs to the number (".00").
    size_t begin = first > 0 && spec[first - 1] == '.' ? first - 1 : first;
    std::string_view body = spec.substr(begin, last - begin + 1);
    Custom c;
    c.prefix = std::string(spec.substr(0, begin));
    c.suffix = std::string(spec.substr(last + 1));
    // Sections, percent, exponents, escapes and quotes change the number: not supported.
    for (std::string_view text : {std::string_view(c.prefix), std::string_view(c.suffix)}) {
        if (text.find_first_of(";%\\'\"") != std::string_view::npos) return std::nullopt;
    }
    if (!c.suffix.empty() && (c.suffix.front() == 'E' || c.suffix.front() == 'e' || c.suffix.front() == ',')) {
        return std::nullopt;
    }
    size_t point = body.find('.');
    std::string_view integer = body.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
    for (size_t i = 0; i < integer.size(); ++i) {
        char ch = integer[i];
        if (ch == ',') {
            // Only between placeholders: a trailing comma would scale the value.
            if (i + 1 >= integer.size() || i == 0) return std::nullopt;
            c.grouping = true;
        } else if (!IsPlaceholder(ch)) {
            return std::nullopt;
        }
    }
    // Every placeholder from the first '0' on counts as a required digit, even a '#': "#0#" needs
    // two.
    size_t firstZero = integer.find('0');
    if (firstZero != std::string_view::npos) {
        for (size_t i = firstZero; i < integer.size(); ++i) {
            if (IsPlaceholder(integer[i])) ++c.minInteger;
        }
    }
    for (size_t i = 0; i < fraction.size(); ++i) {
        char ch = fraction[i];
        if (!IsPlaceholder(ch)) return std::nullopt;
        ++c.maxFraction;
        // The last '0' decides: "#0#" after the point gives a minimum of 2 and a maximum of 3.
        if (ch == '0') c.minFraction = c.maxFraction;
    }
    return c;
}

// --- writing numbers -----------------------------------------------------------------------

std::string Group(const std::string& digits) {
    std::string out;
    size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out += digits[i];
        size_t left = n - i - 1;
        // A comma follows a digit when a multiple of three remain: "1234567" has 6 left after the
        // 1 and 3 after the 4, giving "1,234,567".
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

// Lays out a number given as its digits.
std::string Layout(bool negative, std::string integer, std::string fraction, int minInteger, bool grouping,
                   int minFraction, const std::string& prefix = {}, const std::string& suffix = {}) {
    // Trailing zeros are optional only beyond minFraction: with a minimum of 1, "500" becomes "5"
    // and "000" becomes "0".
    while (static_cast<int>(fraction.size()) > minFraction && !fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    if (integer == "0" && minInteger == 0) integer.clear();
    if (static_cast<int>(integer.size()) < minInteger) {
        // Padding comes before grouping so that added zeros are grouped too: 5 with "0,000" gives
        // "0005", then "0,005".
        integer.insert(0, static_cast<size_t>(minInteger) - integer.size(), '0');
    }
    if (grouping) integer = Group(integer);
    // Judged on the digits actually shown: a negative value rounded to "0" and "00" prints "0.00"
    // without a minus sign. An empty integer part counts as zero, and the comma in the set covers
    // grouped zeros.
    bool zero = integer.find_first_not_of("0,") == std::string::npos &&
                fraction.find_first_not_of('0') == std::string::npos;
    std::string out = negative && !zero ? "-" : "";
    out += prefix;
    out += integer;
    if (!fraction.empty()) out += "." + fraction;
    out += suffix;
    return out;
}

std::string MagnitudeDigits(uint64_t magnitude) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude);
    return std::string(buf, end);
}

std::string Hex(uint64_t bits, bool upper, int minDigits) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, bits, 16);
    std::string s(buf, end);
    if (upper) {
        for (char& c : s) {
            if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
        }
    }
    if (static_cast<int>(s.size()) < minDigits) s.insert(0, static_cast<size_t>(minDigits) - s.size(), '0');
    return s;
}

// Integer arguments. Returns none when the specifier does not apply.
std::optional<std::string> FormatInteger(const FormatArg& arg, std::string_view spec) {
    bool negative = arg.kind() == FormatArg::Kind::Signed && arg.asSigned() < 0;
    // Subtracting in unsigned arithmetic also covers the most negative value, whose magnitude does
    // not fit the signed type: -2^63 gives 9223372036854775808.
    uint64_t magnitude = arg.kind() == FormatArg::Kind::Signed
                             ? (negative ? 0 - static_cast<uint64_t>(arg.asSigned()) : static_cast<uint64_t>(arg.asSigned()))
                             : arg.asUnsigned();
    std::string digits = MagnitudeDigits(magnitude);
    if (spec.empty()) return Layout(negative, digits, "", 1, false, 0);
    if (auto standard = ParseStandard(spec)) {
        int p = standard->precision;
        switch (standard->letter) {
        case 'D':
        case 'G':
        case 'R':
            // Only 'D' uses its precision, as a minimum digit count: -42 with "D5" gives "-00042".
            // An absent one is -1 and is raised to 1.
            return Layout(negative, digits, "", std::max(1, standard->letter == 'D' ? p : 1), false, 0);
        case 'X': {
            // Negative values show their two's complement at the argument's width, as a hex dump would.
            uint64_t bits = arg.kind() == FormatArg::Kind::Signed ? static_cast<uint64_t>(arg.asSigned())
                                                                   : arg.asUnsigned();
            // Cuts off the sign extension: -1 in an 8-bit argument keeps 0xFF. Shifting by 64
            // would be undefined, hence the test.
            if (arg.bits() < 64) bits &= (uint64_t{1} << arg.bits()) - 1;
            return Hex(bits, spec.front() == 'X', p);
        }
        case 'F':
        case 'N': {
            int decimals = p < 0 ? 2 : p;
            // The fraction is written as zeros, so the value does not pass through double and
            // stays exact: 1234 with "N2" gives "1,234.00".
            return Layout(negative, digits, std::string(static_cast<size_t>(decimals), '0'), 1,
                          standard->letter == 'N', decimals);
        }
        default:
            return std::nullopt;  // a standard specifier this formatter does not write
        }
    }
    if (auto custom = ParseCustom(spec)) {
        return Layout(negative, digits, "", custom->minInteger, custom->grouping, custom->minFraction,
                      custom->prefix, custom->suffix);
    }
    return std::nullopt;
}

std::string PlainReal(const FormatArg& arg) {
    // Narrowing back matters: 0.1f held as a double is about 0.10000000149, and formatting that as
    // a double could show the extra digits.
    return arg.kind() == FormatArg::Kind::Float ? FormatFloat(static_cast<float>(arg.asReal()))
                                                : FormatDouble(arg.asReal());
}

// Float and double arguments. Returns none when the specifier does not apply.
std::optional<std::string> FormatReal(const FormatArg& arg, std::string_view spec) {
    double v = arg.asReal();
    if (spec.empty()) return PlainReal(arg);
    // Asks for the largest number of decimals first and leaves trimming to Layout. With "0.0#",
    // 3.5 taken to two decimals has the fraction "50", which is cut to "5".
    auto fixed = [&](int decimals, int minInteger, bool grouping, int minFraction, const std::string& prefix,
                     const std::string& suffix) {
        detail::FixedDigits d = detail::ToFixedDigits(v, decimals);
        return Layout(d.negative, d.integer, d.fraction, minInteger, grouping, minFraction, prefix, suffix);
    };
    if (auto standard = ParseStandard(spec)) {
        int p = standard->precision;
        switch (standard->letter) {
        case 'G':
            if (p > 0 && std::isfinite(v)) return FormatFloatGeneral(v, p);
            return PlainReal(arg);
        case 'R':
            return PlainReal(arg);
        case 'F':
        case 'N': {
            if (!std::isfinite(v)) return PlainReal(arg);
            int decimals = p < 0 ? 2 : p;
            return fixed(decimals, 1, standard->letter == 'N', decimals, {}, {});
        }
        default:
            return std::nullopt;  // a standard specifier this formatter does not write
        }
    }
    if (auto custom = ParseCustom(spec)) {
        // Infinity and NaN have no digits to lay out, so the prefix and suffix are dropped with
        // the rest of the pattern.
        if (!std::isfinite(v)) return PlainReal(arg);
        return fixed(custom->maxFraction, custom->minInteger, custom->grouping, custom->minFraction, custom->prefix,
                     custom->suffix);
    }
    return std::nullopt;
}

std::string PlainText(const FormatArg& arg) {
    switch (arg.kind()) {
    case FormatArg::Kind::Text:
        return std::string(arg.asText());
    case FormatArg::Kind::Bool:
        return arg.asSigned() ? "True" : "False";
    case FormatArg::Kind::Char:
        return std::string(1, static_cast<char>(arg.asSigned()));
    case FormatArg::Kind::Float:
    case FormatArg::Kind::Double:
        return PlainReal(arg);
    default:
        // With an empty specifier FormatInteger has a value on every path, so the optional can be
        // dereferenced unchecked.
        return *FormatInteger(arg, {});
    }
}

// --- placeholders --------------------------------------------------------------------------

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Largest padding width in either direction; {0,1001} is refused and copied to the output as
// written.
constexpr int kMaxAlignment = 1000;

// Writes one placeholder's value. False when the placeholder cannot be read or names no argument;
// `problem` then says why. A specifier the argument cannot take writes the plain value and sets
// `problem` too.
bool WritePlaceholder(std::string_view body, std::span<const FormatArg> args, std::string& out, std::string& problem) {
    // The colon is split off before the comma is searched, so the comma in {0:#,##0} belongs to
    // the specifier and is not read as alignment. {0,8:F2} gives index 0, alignment 8 and
    // specifier "F2".
    size_t colon = body.find(':');
    std::string_view head = body.substr(0, colon);
    std::string_view spec = colon == std::string_view::npos ? std::string_view() : body.substr(colon + 1);
    size_t comma = head.find(',');
    std::string_view indexText = Trim(head.substr(0, comma));
    int alignment = 0;
    if (comma != std::string_view::npos) {
        std::string_view a = Trim(head.substr(comma + 1));
        auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), alignment);
        // from_chars stops at the first character it cannot use, so the end is checked as well:
        // "8x" is refused. A '-' is accepted, a leading '+' is not.
        if (a.empty() || ec != std::errc() || end != a.data() + a.size() || std::abs(alignment) > kMaxAlignment) {
            problem = "unreadable alignment {" + std::string(body) + "}";
            return false;
        }
    }
    size_t index = 0;
    // The unsigned type makes "-1" unreadable rather than a negative index.
    auto [end, ec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
    if (indexText.empty() || ec != std::errc() || end != indexText.data() + indexText.size()) {
        problem = "unreadable placeholder {" + std::string(body) + "}";
        return false;
    }
    if (index >= args.size()) {
        problem = "no argument for {" + std::string(body) + "} (" + std::to_string(args.size()) + " given)";
        return false;
    }

    const FormatArg& arg = args[index];
    std::optional<std::string> text;
    switch (arg.kind()) {
    case FormatArg::Kind::Signed:
    case FormatArg::Kind::Unsigned:
        text = FormatInteger(arg, spec);
        break;
    case FormatArg::Kind::Float:
    case FormatArg::Kind::Double:
        text = FormatReal(arg, spec);
        break;
    default:
        text = PlainText(arg);  // texts, characters and truth values take no format
        break;
    }
    if (!text) {
        problem = "format \"" + std::string(spec) + "\" does not apply to argument " + std::to_string(index);
        // The value still gets written, so the caller sees true together with a problem.
        text = PlainText(arg);
    }
    size_t width = static_cast<size_t>(std::abs(alignment));
    if (text->size() < width) {
        // Positive aligns right, negative left: 42 with {0,5} gets three spaces in front, with
        // {0,-5} three behind. Longer text is not cut.
        if (alignment > 0) text->insert(0, width - text->size(), ' ');
        else text->append(width - text->size(), ' ');
    }
    // Appended only at the end, so each failure above leaves `out` untouched and the caller can
    // copy the raw placeholder instead.
    out += *text;
    return true;
}

} // namespace

std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(pattern.size() + 8 * args.size());
    std::string problem;  // the first problem met; one warning per call at most
    auto note = [&problem](std::string text) {
        if (problem.empty()) problem = std::move(text);
    };
    size_t i = 0, n = pattern.size();
    while (i < n) {
        char c = pattern[i];
        if (c == '{') {
            // Doubled braces are escapes: "{{0}}" yields "{0}" and reads no argument.
            if (i + 1 < n && pattern[i + 1] == '{') {
                out += '{';
                i += 2;
                continue;
            }
            size_t close = pattern.find('}', i + 1);
            size_t nextOpen = pattern.find('{', i + 1);
            // A second '{' before the next '}' means the first was never closed. Only that brace
            // is copied, so in "{0 {1}" the part {1} is still filled in.
            if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
                note("unclosed '{' at " + std::to_string(i));
                out += '{';
                ++i;
                continue;
            }
            std::string_view whole = pattern.substr(i, close - i + 1);
            std::string placeholderProblem;
            if (!WritePlaceholder(whole.substr(1, whole.size() - 2), args, out, placeholderProblem)) out += whole;
            if (!placeholderProblem.empty()) note(placeholderProblem);
            i = close + 1;
        } else if (c == '}') {
            if (i + 1 < n && pattern[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            note("stray '}' at " + std::to_string(i));
            out += '}';
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    if (!problem.empty()) Warn(pattern, problem);
    return out;
}

} // namespace engine
