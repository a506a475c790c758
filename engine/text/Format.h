#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// One argument of Format: a number, a text, a character or a truth value.
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Float, Double, Text, Bool, Char };

    FormatArg(bool v) : _kind(Kind::Bool), _signed(v ? 1 : 0) {}
    FormatArg(char v) : _kind(Kind::Char), _signed(v) {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    FormatArg(T v) : _bits(static_cast<int>(sizeof(T) * 8)) {
        if constexpr (std::is_signed_v<T>) {
            _kind = Kind::Signed;
            _signed = v;
        } else {
            _kind = Kind::Unsigned;
            _unsigned = v;
        }
    }
    FormatArg(float v) : _kind(Kind::Float), _real(v) {}
    FormatArg(double v) : _kind(Kind::Double), _real(v) {}
    FormatArg(long double v) : _kind(Kind::Double), _real(static_cast<double>(v)) {}
    FormatArg(std::string_view v) : _kind(Kind::Text), _text(v) {}
    FormatArg(const std::string& v) : _kind(Kind::Text), _text(v) {}
    FormatArg(const char* v) : _kind(Kind::Text), _text(v ? std::string_view(v) : std::string_view()) {}

    Kind kind() const { return _kind; }
    int64_t asSigned() const { return _signed; }
    uint64_t asUnsigned() const { return _unsigned; }
    double asReal() const { return _real; }
    std::string_view asText() const { return _text; }
    int bits() const { return _bits; }  // width of an integer argument, for hexadecimal

private:
    Kind _kind = Kind::Signed;
    int64_t _signed = 0;
    uint64_t _unsigned = 0;
    double _real = 0.0;
    std::string_view _text;
    int _bits = 64;
};

// The tolerant composite formatter for texts the game shows or writes. Placeholders are
// "{index[,alignment][:format]}": "{0}", "{1,-8}", "{0:D2}", "{1:X2}", "{0:F3}", "{0:N0}", custom
// digit patterns "{0:0000}", "{0:#,##0.0#}"; "{{" and "}}" are literal braces. Numbers are
// written the same whatever the process locale.
//
// Localised texts are data: a placeholder whose index has no argument, an unbalanced brace or an
// unreadable placeholder is left in the result as written and logged once per pattern as a
// warning; a format the argument cannot take ("{0:D2}" on a float) writes the argument in its
// plain form, with the same warning. Nothing throws.
std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args);

template <class... Args> std::string Format(std::string_view pattern, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatArgs(pattern, list);
}

} // namespace engine
