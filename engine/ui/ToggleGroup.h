#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class Toggle;

// Keeps at most one of its toggles on (exactly one unless switching all off is allowed).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    std::vector<Toggle*> toggles() const;
    void Reflect(Fields& f) override;

private:
    friend class Toggle;
    void Register(Toggle& t);
    void Unregister(Toggle& t);
    // `t` turned on: the others go off.
    void NotifyToggleOn(Toggle& t, bool sendCallback);
    // Turning `t` off would leave none on.
    bool WouldLeaveNoneOn(const Toggle& t) const;

    std::vector<Ref<Toggle>> _toggles;
};

} // namespace engine
