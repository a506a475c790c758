/*
 * Turns game events into design and progression events of engine::Analytics. For a design event
 * the number of arguments picks the form: bare, with one number as value, or with name/value pairs
 * as fields. Progression events pass the status name, a list of one or two parts and a score that
 * may be absent.
 */
#include "core/analytics/AnalyticsServiceEvent.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/platform/Analytics.h"

namespace game {
namespace {

// The whole text as a finite number, read the same way on every locale.
std::optional<double> AsNumber(const std::string& text) {
    double value = 0.0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes a leading minus but no plus, so the plus is stepped over by hand and "+5"
    // reads as 5.
    if (begin != end && *begin == '+') ++begin;
    auto [stop, ec] = std::from_chars(begin, end, value);
    // stop != end turns down trailing text such as "12px"; from_chars also parses "inf" and "nan",
    // which isfinite rejects.
    if (ec != std::errc() || stop != end || begin == end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> ScoreOf(int score) { return score == -1 ? std::nullopt : std::optional<int>(score); }

} // namespace

void AnalyticsServiceEvent::SendEvent(std::string_view evName, const EventArgs& prms) {
    if (prms.empty()) {
        SendEvent(evName);
    } else if (prms.size() == 1) {
        // A lone flag has the text "True" or "False", which is no number, so not even the bare
        // event is sent.
        if (auto value = AsNumber(prms[0].Text())) engine::Analytics::SendDesignEvent(std::string(evName), *value);
    } else {
        engine::Analytics::SendDesignEvent(std::string(evName), PairsToParams(prms));
    }
}

void AnalyticsServiceEvent::SendEvent(std::string_view evName) { engine::Analytics::SendDesignEvent(std::string(evName)); }

void AnalyticsServiceEvent::SendProgressEvent(EventProgressionStatus status, std::string phase, std::string lvl,
                                              int score) {
    engine::Analytics::SendProgressionEvent(std::string(EventProgressionStatusName(status)),
                                            {std::move(phase), std::move(lvl)}, ScoreOf(score));
}

void AnalyticsServiceEvent::SendProgressEvent(EventProgressionStatus status, std::string lvl, int score) {
    engine::Analytics::SendProgressionEvent(std::string(EventProgressionStatusName(status)), {std::move(lvl)},
                                            ScoreOf(score));
}

} // namespace game
