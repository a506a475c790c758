#pragma once
#include <string>

#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace game {

// A scene component that sends a fixed analytics event by itself: when it starts, whenever it
// becomes active or inactive, or only when something in the scene calls its "OnDo".
class AnalyticsEventBase : public engine::Component {
public:
    enum class Event { Start = 0, Enable = 1, Disable = 2, HandleCall = 3 };

    // What the kind sends; nothing here.
    virtual void OnDo() {}

    void SetEvent(Event when) { _event = when; }
    void SetEventName(std::string name) { eventName = std::move(name); }

    // engine
    void OnStart() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Reflect(engine::Fields& f) override;

protected:
    Event _event = Event::Start;
    std::string eventName;
};

} // namespace game

template <> struct engine::EnumNames<game::AnalyticsEventBase::Event> {
    static constexpr engine::EnumEntry<game::AnalyticsEventBase::Event> entries[] = {
        {game::AnalyticsEventBase::Event::Start, "Start"},
        {game::AnalyticsEventBase::Event::Enable, "Enable"},
        {game::AnalyticsEventBase::Event::Disable, "Disable"},
        {game::AnalyticsEventBase::Event::HandleCall, "HandleCall"},
    };
};
