/*
 * Implements an on/off toggle and the group that keeps its toggles exclusive. Changes through
 * SetIsOn, SetIsOnWithoutNotify or a click meet in Toggle::Set, which asks the group whether
 * switching off is allowed, stores the value, updates the graphic, turns the others off and then
 * reports. The group holds references to its toggles and writes their _isOn directly, so its own
 * changes skip the checks in Set.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIEnumNames.h"

namespace engine {

void Toggle::SetGraphic(Graphic* g) {
    _graphic = g;
    UpdateGraphic();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = _group.Get()) old->Unregister(*this);
    _group = group;
    if (group) {
        group->Register(*this);
        // A toggle that joins while on wins: if A was on in the group, A goes off and reports
        // false.
        if (_isOn) group->NotifyToggleOn(*this, true);
    }
}

void Toggle::Set(bool value, bool notify) {
    if (value == _isOn) return;
    ToggleGroup* g = _group.Get();
    // Refuses to switch off the group's last toggle that is on; an inactive or disabled toggle may
    // still go off.
    if (!value && g && isActiveAndEnabled() && g->WouldLeaveNoneOn(*this)) return;
    _isOn = value;
    UpdateGraphic();
    // The others report false before this toggle reports true.
    if (value && g) g->NotifyToggleOn(*this, notify);
    if (notify) onValueChanged.Invoke(_isOn);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = _graphic.Get()) g->SetEnabled(_isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!_isOn);
}

void Toggle::OnCreate() {
    Selectable::OnCreate();
    UpdateGraphic();
}

void Toggle::OnDestroyed() {
    if (ToggleGroup* g = _group.Get()) g->Unregister(*this);
}

// --- ToggleGroup --------------------------------------------------------------------------------

void ToggleGroup::Register(Toggle& t) {
    Ref<Toggle> ref(&t);
    if (std::find(_toggles.begin(), _toggles.end(), ref) == _toggles.end()) _toggles.push_back(ref);
}

void ToggleGroup::Unregister(Toggle& t) {
    Ref<Toggle> ref(&t);
    // Also drops references that no longer resolve.
    std::erase_if(_toggles, [&](const Ref<Toggle>& r) { return !r || r == ref; });
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (auto& r : _toggles) {
        if (Toggle* t = r.Get()) out.push_back(t);
    }
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool sendCallback) {
    // toggles() returns a fresh vector, so a callback that joins or leaves the group does not
    // change the list being walked.
    for (Toggle* t : toggles()) {
        if (t == &on || !t->isOn()) continue;
        t->_isOn = false;
        t->UpdateGraphic();
        if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::WouldLeaveNoneOn(const Toggle& t) const {
    if (allowSwitchOff) return false;
    for (Toggle* other : toggles()) {
        if (other != &t && other->isOn()) return false;
    }
    return true;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : toggles()) {
        if (t->isOn()) return true;
    }
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles()) {
        if (t->isOn()) out.push_back(t);
    }
    return out;
}

// Ignores allowSwitchOff, so none may be left on.
void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    for (Toggle* t : toggles()) {
        if (!t->isOn()) continue;
        t->_isOn = false;
        t->UpdateGraphic();
        if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

void Toggle::Reflect(Fields& f) {
    Selectable::Reflect(f);
    f("isOn", _isOn);
    f("graphic", _graphic);
    f("group", _group);
    f("onValueChanged", onValueChanged.persistent);
    f.Method("SetIsOn", &Toggle::SetIsOn);
}

void ToggleGroup::Reflect(Fields& f) { f("allowSwitchOff", allowSwitchOff); }

} // namespace engine
