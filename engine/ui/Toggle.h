#pragma once
#include "engine/ui/ListenerList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class ToggleGroup;

// An on/off control. Its graphic (the check mark) shows while it is on; in a group, turning one
// on turns the others off.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    ListenerList<bool> onValueChanged;

    bool isOn() const { return _isOn; }
    // Fires onValueChanged when the value changes.
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    Graphic* graphic() const { return _graphic.Get(); }
    void SetGraphic(Graphic* g);
    ToggleGroup* group() const { return _group.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnCreate() override;
    void OnDestroyed() override;
    void Reflect(Fields& f) override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void UpdateGraphic();

    bool _isOn = true;
    Ref<Graphic> _graphic;
    Ref<ToggleGroup> _group;
};

} // namespace engine
