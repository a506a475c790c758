/*
 * Converts between numbers and text with from_chars and to_chars, which ignore the locale. Parsing
 * trims blanks, drops one plus sign, and then demands that the whole remaining text is one number.
 * Formatting has two routes: to_chars picks the digits for shortest and significant-digit output,
 * while fixed-point output expands the exact binary value and rounds the decimal digits by hand.
 * Non-finite values are turned into words before either route sees them.
 */
#include "engine/text/Numbers.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace engine {
namespace {

std::string_view TrimBlanks(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Drops one leading '+' (from_chars takes only '-'); a sign after it is not a number.
bool StripPlus(std::string_view& s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (s.empty() || s.front() == '-' || s.front() == '+') return false;
    }
    return true;
}

// For a well-formed number text out of range: whether it is too small rather than too large,
// from the decimal exponent of its first significant digit.
bool IsUnderflow(std::string_view s) {
    // The sign says nothing about size, so only the digits and the exponent are weighed.
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    size_t e = s.find_first_of("eE");
    std::string_view mantissa = s.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view exp = s.substr(e + 1);
        bool negative = !exp.empty() && exp.front() == '-';
        if (!exp.empty() && (exp.front() == '-' || exp.front() == '+')) exp.remove_prefix(1);
        auto [end, ec] = std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
        // The exponent itself did not fit, so its sign alone decides: a huge negative one means
        // too small, a huge positive one too large.
        if (ec != std::errc()) return negative;  // an exponent of more digits than anyone writes
        if (negative) exponent = -exponent;
    }
    size_t point = mantissa.find('.');
    std::string_view whole = mantissa.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    size_t firstWhole = whole.find_first_not_of('0');
    if (firstWhole != std::string_view::npos) {
        // With digits before the point, the leading one's place is added to the written exponent:
        // "123e-400" gives 2 - 400 = -398, too small, while "1e400" gives 400, too large.
        return static_cast<long long>(whole.size() - firstWhole) - 1 + exponent < 0;
    }
    size_t firstFraction = fraction.find_first_not_of('0');
    // A mantissa of zeros only is zero whatever its exponent.
    if (firstFraction == std::string_view::npos) return true;
    // Zeros after the point push the leading digit down: in "0.001e-400" it is at index 2, so the
    // sum is -2 - 1 - 400 = -403.
    return -static_cast<long long>(firstFraction) - 1 + exponent < 0;
}

template <class T> std::optional<T> ParseReal(std::string_view text) {
    std::string_view s = TrimBlanks(text);
    if (s.empty() || !StripPlus(s)) return std::nullopt;
    // from_chars would read "inf" and "nan": a saved number is never either.
    char first = s.front() == '-' && s.size() > 1 ? s[1] : s.front();
    // Letting a point through admits ".5"; a lone "-" stops here, and a lone "." fails in
    // from_chars.
    if (!(first >= '0' && first <= '9') && first != '.') return std::nullopt;
    T value{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // Checked before the range error, so "1e999x" is refused as malformed text and IsUnderflow
    // only gets well-formed numbers.
    if (end != s.data() + s.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Overflow is an error; underflow is a value too small to hold, which reads as zero.
        if (!IsUnderflow(s)) return std::nullopt;
        // The sign survives: "-1e-400" reads as negative zero.
        return s.front() == '-' ? -T(0) : T(0);
    }
    if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return value;
}

template <class T> std::optional<T> ParseInteger(std::string_view text) {
    std::string_view s = TrimBlanks(text);
    if (s.empty() || !StripPlus(s)) return std::nullopt;
    T value{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    // The end check refuses partial numbers: "12.5" stops at the point and "0x10" at the x. A
    // value outside T's range fails through ec.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::string NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// Decimal exponent of the value's leading digit (1234.5 -> 3, 0.01 -> -2).
template <class T> int DecimalExponent(T value) {
    char buf[64];
    // Needs a finite value, since the text of an infinity or NaN has no 'e' to search for;
    // FormatShortest filters those out first.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view s(buf, static_cast<size_t>(end - buf));
    size_t e = s.find('e');
    int exponent = 0;
    std::string_view digits = s.substr(e + 1);
    // from_chars refuses a plus sign, and to_chars writes one: 1234.5 gives "1.2345e+03", whose
    // "03" is read as 3.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    return exponent;
}

std::string UppercaseExponent(std::string s) {
    for (char& c : s) {
        if (c == 'e') c = 'E';
    }
    return s;
}

// T stays the caller's type because "shortest" depends on it: 0.1f gives "0.1", but the same value
// widened to double would need many more digits.
template <class T> std::string FormatShortest(T value) {
    if (!std::isfinite(value)) return NonFinite(value);
    if (value == 0) return "0";  // also -0
    char buf[512];
    int exponent = DecimalExponent(value);
    // Plain digits for everyday magnitudes, scientific beyond them.
    std::chars_format format = exponent >= -5 && exponent < 15 ? std::chars_format::fixed : std::chars_format::scientific;
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, format);
    return UppercaseExponent(std::string(buf, end));
}

} // namespace

std::optional<float> ParseFloat(std::string_view text) { return ParseReal<float>(text); }
std::optional<double> ParseDouble(std::string_view text) { return ParseReal<double>(text); }
std::optional<int> ParseInt(std::string_view text) { return ParseInteger<int>(text); }
std::optional<int64_t> ParseInt64(std::string_view text) { return ParseInteger<int64_t>(text); }

std::string FormatFloat(float value) { return FormatShortest(value); }
std::string FormatDouble(double value) { return FormatShortest(value); }

// The longest result, the minimum int64_t, takes 20 characters, so the buffer cannot run out.
std::string FormatInt(int64_t value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, end);
}

namespace detail {

FixedDigits ToFixedDigits(double value, int decimals) {
    FixedDigits out;
    decimals = std::max(0, decimals);
    out.negative = std::signbit(value);
    double magnitude = std::fabs(value);
    // Every double is a finite binary fraction, so printing as many decimals as it has binary
    // fraction digits gives its exact value; rounding that text is exact too.
    int exponent = 0;
    std::frexp(magnitude, &exponent);
    // frexp puts the magnitude in [0.5, 1) times 2^exponent, so the 53-bit mantissa reaches at
    // most 53 - exponent places below the point: 2.5 has exponent 2 and gets 51. The cap of 1100
    // still covers the smallest subnormal, which needs 1074.
    int exactDecimals = std::clamp(DBL_MANT_DIG - exponent, 0, 1100);
    // One place more than requested guarantees that the digit deciding the rounding is present.
    int precision = std::max(decimals + 1, exactDecimals);
    // The extra 330 characters hold the integer part, up to 309 digits for the largest double, and
    // the point.
    std::string text(static_cast<size_t>(precision) + 330, '\0');
    auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), magnitude, std::chars_format::fixed, precision);
    text.resize(static_cast<size_t>(end - text.data()));
    size_t point = text.find('.');
    std::string integer = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    // One digit is enough because the text is exact. 1.005 is stored slightly below that value, so
    // two decimals give "1.00"; 2.5 is exact and rounds to "3".
    bool roundUp = fraction.size() > static_cast<size_t>(decimals) && fraction[static_cast<size_t>(decimals)] >= '5';
    fraction.resize(static_cast<size_t>(decimals), '0');
    if (roundUp) {
        // Joining both parts lets a carry cross the point. 9.99 at one decimal gives "99", which
        // turns to "00" and gains a leading 1; the split then counts one fraction digit from the
        // right and yields "10" and "0".
        std::string digits = integer + fraction;
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
        if (i < 0) digits.insert(digits.begin(), '1');
        else ++digits[static_cast<size_t>(i)];
        // The integer part is cut first, while fraction still has the length that both cuts rely
        // on.
        integer = digits.substr(0, digits.size() - fraction.size());
        fraction = digits.substr(digits.size() - fraction.size());
    }
    out.integer = integer.empty() ? "0" : integer;
    out.fraction = fraction;
    return out;
}

} // namespace detail

std::string FormatFloat(double value, int decimals) {
    if (!std::isfinite(value)) return NonFinite(value);
    decimals = std::clamp(decimals, 0, 99);
    detail::FixedDigits d = detail::ToFixedDigits(value, decimals);
    // Judged after rounding, so a tiny negative value that rounds to zeros loses its minus sign.
    bool zero = d.integer == "0" && d.fraction.find_first_not_of('0') == std::string::npos;
    std::string out = d.negative && !zero ? "-" : "";
    out += d.integer;
    if (decimals > 0) out += "." + d.fraction;
    return out;
}

std::string FormatFloatGeneral(double value, int significantDigits) {
    if (!std::isfinite(value)) return NonFinite(value);
    if (significantDigits <= 0) return FormatDouble(value);
    if (value == 0) return "0";
    char buf[512];
    // General format with a precision follows printf's %g: 1234567 at 3 digits gives "1.23E+06".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general,
                                   std::min(significantDigits, 99));
    return UppercaseExponent(std::string(buf, end));
}

} // namespace engine
