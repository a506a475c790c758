#pragma once
#include <any>
#include <string_view>
#include <vector>

#include "core/ICustomEventDispatcher.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// A scene-configured list of listeners (components that implement ICustomEventListener) that
// named events go to. A dispatch works on a copy of the list: listeners added or removed while it
// runs count from the next one. A listener that throws ends the dispatch and the exception
// reaches the sender.
class CustomEventDispatcher : public engine::Component, public ICustomEventDispatcher {
public:
    // listeners
    // Appends; the same listener may be added more than once. A listener must be a component.
    void AddEventListener(ICustomEventListener* listener) override;
    // Removes the first occurrence.
    void RemoveEventListener(ICustomEventListener* listener) override;
    // Calls OnEvent(sender, evName, args) on every listener, in list order; listeners that were
    // destroyed are skipped.
    void SendEvent(engine::Component* sender, std::string_view evName, const std::any& args) override;
    const std::vector<engine::Ref<ICustomEventListener>>& eventListeners() const { return _eventListeners; }

    // engine
    void Reflect(engine::Fields& f) override { f("_eventListeners", _eventListeners); }

private:
    std::vector<engine::Ref<ICustomEventListener>> _eventListeners;
};

} // namespace game
