#pragma once
#include "engine/scene/Component.h"

namespace game {

// The local-notifications service of the scene ("NotificationsManager"). The game reaches it by
// its class; its channels and scheduling join with the notifications themselves.
class NotificationsController : public engine::Component {};

} // namespace game
