#pragma once
#include <string_view>

namespace game {

// What the player is told when the device stops keeping what the game writes (a full disk, a
// folder gone read-only): one message on the screen per run, however many writes fail after it,
// so the player knows progress is not being kept. `what` names the file for the log.
class SaveFailureNotice {
public:
    static constexpr std::string_view kTextId = "text-id-saving-failed";

    static void Tell(std::string_view what);
    // Whether the message was shown in this run.
    static bool Told();
};

} // namespace game
