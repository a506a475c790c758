#pragma once
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/Analytics.h"

namespace game {

// One element of an analytics event's argument list, where names and values alternate
// ("button_name", "ok", "level", 7). A value may be none; numbers and flags keep their text form.
class EventArg {
public:
    EventArg(std::nullptr_t) noexcept {}
    EventArg(std::string text) : _text(std::move(text)) {}
    EventArg(std::string_view text) : _text(std::string(text)) {}
    EventArg(const char* text) {
        if (text) _text = text;
    }
    EventArg(bool flag) : _text(flag ? "True" : "False") {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    EventArg(T number) : _text(std::to_string(number)) {}
    EventArg(double number);
    EventArg(float number) : EventArg(static_cast<double>(number)) {}

    bool IsNone() const noexcept { return !_text.has_value(); }
    // The element's text; "" for none.
    const std::string& Text() const noexcept;

private:
    std::optional<std::string> _text;
};

using EventArgs = std::vector<EventArg>;

// The argument list of name/value pairs already paired up.
EventArgs ToEventArgs(const engine::AnalyticsParams& pairs);

// The name/value map of the full pairs of `prms`: key = text of element 2i, value = text of
// element 2i + 1 ("" for none); a later pair with the same key overwrites the earlier value in
// its place; an odd last element is ignored, and so is a pair whose name is none.
engine::AnalyticsParams PairsToParams(const EventArgs& prms);

} // namespace game
