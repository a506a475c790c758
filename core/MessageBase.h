#pragma once
#include <any>
#include <cstdint>
#include <utility>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// One message of the game's bus: who sent it, what it is, and its payload. Published through the
// engine's MessageBroker as a MessageBase; listeners filter by id. Records are made per message
// and never changed after publishing.
struct MessageBase {
    engine::Ref<engine::Component> sender;  // may be empty
    int32_t id = 0;
    std::any data;                          // empty unless the id carries a payload

    MessageBase() = default;
    MessageBase(engine::Component* sender_, int32_t id_, std::any data_ = {})
        : sender(sender_), id(id_), data(std::move(data_)) {}

    static MessageBase Create(engine::Component* sender, int32_t id, std::any data = {}) {
        return MessageBase(sender, id, std::move(data));
    }
};

// Ids the engine-facing services publish.
struct SystemMessagesConstants {
    static constexpr int32_t MSG_NEED_SAVE_NOW = 0;             // no data: save the profile now
    static constexpr int32_t MSG_SCREEN_CHANGE_RESOLUTION = 1;  // data: engine::Vector2Int (width, height) in pixels
};

// Ids the game's screens and world objects publish; none carries data.
struct ConstantMessages {
    static constexpr int32_t MSG_UI_POPUP_OPEN = 10001;               // a zoom-locking popup has been open 0.5 s
    static constexpr int32_t MSG_UI_POPUP_CLOSE = 10002;              // the last zoom-locking popup closed
    static constexpr int32_t MSG_UI_UPDATE_ADVENTURE_MAP_UI = 20001;  // map or player state changed
    static constexpr int32_t MSG_LOCATION_TAKE_RESOURCE = 21001;      // a camp resource was removed (sender: it)
};

} // namespace game
