#pragma once

namespace engine {

class Collider;

// Implemented by components that want to hear trigger contacts of the colliders on their object
// (or on the colliders under their object's rigid body). Calls come in the fixed step, ordered by
// the pair's instance ids; an exit also comes when a collider of the pair is disabled or destroyed.
class ITriggerListener {
public:
    virtual ~ITriggerListener() = default;
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
};

} // namespace engine
