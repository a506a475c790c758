#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Number text that never depends on the process locale: '.' is the decimal point, there is no
// digit grouping, and a file written on one machine reads back the same on any other.

// parsing: blanks around the number and a leading '+' are accepted; anything else that is not
// part of the number, an empty text, an out-of-range integer, NaN and infinities give none.
// A value too small for the type reads as zero.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
std::optional<int> ParseInt(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);

// formatting
// The shortest text that reads back as the same value ("0.1", "1234.5", "1E+20").
std::string FormatFloat(float value);
std::string FormatFloat(double value) = delete;  // a double: FormatDouble, or give the decimals
std::string FormatDouble(double value);
// Fixed-point with exactly `decimals` digits after the point ("F3": 1.5 -> "1.500"). Halves
// round away from zero, as a player reading "2.5 -> 3" expects; -0.0001 prints "0.000".
std::string FormatFloat(double value, int decimals);
// At most `significantDigits` significant digits, trailing zeros dropped, scientific notation for
// very large or small values ("G7": 1/3 -> "0.3333333").
std::string FormatFloatGeneral(double value, int significantDigits);
std::string FormatInt(int64_t value);

namespace detail {
// The value rounded (halves away from zero) to `decimals` places, as its digits: no sign, an
// integer part without leading zeros ("0" at least) and exactly `decimals` fraction digits.
// Finite values only.
struct FixedDigits {
    bool negative = false;
    std::string integer;
    std::string fraction;
};
FixedDigits ToFixedDigits(double value, int decimals);
} // namespace detail

} // namespace engine
