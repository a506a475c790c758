#pragma once
#include <cstdint>
#include <functional>

#include "core/MessageBase.h"
#include "engine/rx/Disposable.h"

namespace game {

// Small helpers the whole game shares.
class CommonHelper {
public:
    // message bus
    // Hands `handler` every MessageBase published on the current engine's broker whose id is
    // `evId`, at once and in subscription order, until the returned token is disposed. Keep the
    // token (or tie it with AddTo): a listener disposes it when it is disabled or destroyed.
    static engine::Disposable ListenEvent(int32_t evId, std::function<void(const MessageBase&)> handler);
};

} // namespace game
