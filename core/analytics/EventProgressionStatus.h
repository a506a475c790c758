#pragma once
#include <string_view>

namespace game {

// Where a level's progress stands, for the progression events.
enum class EventProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

constexpr std::string_view EventProgressionStatusName(EventProgressionStatus status) {
    switch (status) {
    case EventProgressionStatus::Undefined: return "Undefined";
    case EventProgressionStatus::Start: return "Start";
    case EventProgressionStatus::Complete: return "Complete";
    case EventProgressionStatus::Fail: return "Fail";
    }
    return "Undefined";
}

} // namespace game
