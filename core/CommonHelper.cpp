#include "core/CommonHelper.h"

#include <utility>

#include "engine/rx/MessageBroker.h"

namespace game {

engine::Disposable CommonHelper::ListenEvent(int32_t evId, std::function<void(const MessageBase&)> handler) {
    return engine::MessageBroker::Default()
        .Receive<MessageBase>()
        .Where([evId](const MessageBase& message) { return message.id == evId; })
        .Subscribe(std::move(handler));
}

} // namespace game
