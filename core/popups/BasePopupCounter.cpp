/*
 * Keeps one count of popups for the whole engine and announces its changes on the message bus. A
 * counter joins through the delayed Count and leaves in OnDestroyed; _counted records that it
 * joined, so a popup destroyed early takes nothing off the count.
 */
#include "core/popups/BasePopupCounter.h"

#include "core/MessageBase.h"
#include "engine/core/Engine.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/GameObject.h"

namespace game {

namespace {

// The count lives with the engine, so a fresh engine (a test, a new session) starts at 0.
class OpenedPopupCount final : public engine::EngineSystem {
public:
    int value = 0;
};

int& CountSlot() { return engine::Engine::Current().GetSystem<OpenedPopupCount>().value; }

} // namespace

int BasePopupCounter::OpenedCount() {
    // Asking for the count must work with no engine running; the answer is then 0.
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->GetSystem<OpenedPopupCount>().value : 0;
}

void BasePopupCounter::OnCreate() {
    CallLater("CountOpenedPopup", kCountDelaySeconds, [this] { Count(); });
}

void BasePopupCounter::Count() {
    if (_counted || gameObject().IsDestroyPending()) return;
    _counted = true;
    ++CountSlot();
    engine::MessageBroker::Default().Publish(MessageBase(this, ConstantMessages::MSG_UI_POPUP_OPEN));
}

void BasePopupCounter::OnDestroyed() {
    if (!_counted) return;
    _counted = false;
    int& count = CountSlot();
    if (count > 0) --count;
    if (count == 0) engine::MessageBroker::Default().Publish(MessageBase(this, ConstantMessages::MSG_UI_POPUP_CLOSE));
}

} // namespace game
