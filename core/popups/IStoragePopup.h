#pragma once

namespace game {

// What the camp asks of the storage building's popup when it opens it for a full storage: the
// way to more room (its locked slots) in sight.
class IStoragePopup {
public:
    virtual ~IStoragePopup() = default;

    // Lights the first locked slot and scrolls to it; nothing when every slot is open.
    virtual void HighlightFirstLockedSlot() = 0;
    virtual void ScrollToEnd() = 0;
};

} // namespace game
