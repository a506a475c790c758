/*
 * Keeps event arguments as optional text and converts between the flat list and the parameter map:
 * ToEventArgs lays pairs out as alternating elements, and PairsToParams joins them again.
 */
#include "core/analytics/EventArgs.h"

#include <charconv>

namespace game {

EventArg::EventArg(double number) {
    char text[32];
    // to_chars ignores the locale and writes the shortest text that reads back as the same double,
    // so 0.5 becomes "0.5".
    auto [end, ec] = std::to_chars(text, text + sizeof text, number);
    _text = ec == std::errc() ? std::string(text, end) : std::to_string(number);
}

const std::string& EventArg::Text() const noexcept {
    // Static, so the reference handed out for none stays valid after the call.
    static const std::string kNone;
    return _text ? *_text : kNone;
}

EventArgs ToEventArgs(const engine::AnalyticsParams& pairs) {
    EventArgs args;
    args.reserve(pairs.size() * 2);
    for (const auto& [name, value] : pairs) {
        args.emplace_back(name);
        args.emplace_back(value);
    }
    return args;
}

engine::AnalyticsParams PairsToParams(const EventArgs& prms) {
    engine::AnalyticsParams params;
    // The bound i + 1 stops before an unpaired last element: with three elements only i = 0 runs.
    for (size_t i = 0; i + 1 < prms.size(); i += 2) {
        if (prms[i].IsNone()) continue;   // a map cannot hold a key of nothing
        const std::string& key = prms[i].Text();
        bool replaced = false;
        for (auto& [k, v] : params) {
            if (k == key) {
                v = prms[i + 1].Text();
                replaced = true;
                break;
            }
        }
        if (!replaced) params.emplace_back(key, prms[i + 1].Text());
    }
    return params;
}

} // namespace game
