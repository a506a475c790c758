#pragma once

namespace game {

// A popup that tells the player what just happened to them (a new level and its rewards, what was
// done while they were away, an offer that level opened): a dialogue of the story waits until the
// player has closed it, so the news is neither covered nor closed unseen.
class IPopupDialogueWaitsFor {
public:
    virtual ~IPopupDialogueWaitsFor() = default;
};

} // namespace game
