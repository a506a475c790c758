/*
 * Hands an order on to the progress view and, when destroyed, destroys the target's game object
 * too, so the transform given to Setup must be an anchor made for this marker, not the object
 * being worked on.
 */
#include "ui/camp/OrderProgressLine.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "ui/camp/OrderProgressViewController.h"

namespace game {

void OrderProgressLine::Setup(engine::Transform* target_, IOrder2* order) {
    target = target_;
    Setup(order);
}

void OrderProgressLine::Setup(IOrder2* order) {
    if (OrderProgressViewController* progress = view.Get()) progress->Setup(order);
}

void OrderProgressLine::OnDestroyed() {
    if (engine::Transform* anchor = target.Get()) scene().Destroy(anchor->gameObject());
}

void OrderProgressLine::Reflect(engine::Fields& f) {
    f("view", view);
    f("target", target);
}

} // namespace game
