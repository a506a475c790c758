/*
 * Keeps an ordered list of listener handles and passes named events along it. Adding and removing
 * edit the list itself, while SendEvent walks a snapshot and resolves each handle just before its
 * call.
 */
#include "core/CustomEventDispatcher.h"

#include <string>

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"

namespace game {

void CustomEventDispatcher::AddEventListener(ICustomEventListener* listener) {
    if (!listener) return;
    engine::Ref<ICustomEventListener> ref(listener);
    // Listeners are held by handle so a destroyed one is skipped; only scene objects have one.
    if (!ref) {
        engine::Log::Error("CustomEventDispatcher on '" + gameObject().GetName() +
                           "': a listener must be a component; it is not added");
        return;
    }
    _eventListeners.push_back(ref);
}

void CustomEventDispatcher::RemoveEventListener(ICustomEventListener* listener) {
    // A handle whose listener was destroyed also reads as null, so a null argument would otherwise
    // erase such an entry.
    if (!listener) return;
    for (auto it = _eventListeners.begin(); it != _eventListeners.end(); ++it) {
        if (it->Get() == listener) {
            _eventListeners.erase(it);
            return;
        }
    }
}

void CustomEventDispatcher::SendEvent(engine::Component* sender, std::string_view evName, const std::any& args) {
    const std::vector<engine::Ref<ICustomEventListener>> listeners = _eventListeners;
    // An own copy, so the name stays valid even if a listener changes the text behind the sender's
    // view.
    const std::string name(evName);
    for (const auto& ref : listeners) {
        if (ICustomEventListener* listener = ref.Get()) listener->OnEvent(sender, name, args);
    }
}

} // namespace game
