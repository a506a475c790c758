#pragma once
#include "app/compose/RegisterGameComponents.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/RegisterEngineComponents.h"

namespace benchsupport {

// What the game's main registers before anything is made: the component classes the scene and
// templates name, and the makers of the classes the profile knows only by an interface (its order
// scheduler). Once per program, however many benchmarks ask.
inline void RegisterComponentsOnce() {
    static const bool registered = [] {
        engine::RegisterEngineComponents(engine::ClassRegistry::Global());
        game::RegisterGameComponents(engine::ClassRegistry::Global());
        return true;
    }();
    (void)registered;
}

} // namespace benchsupport
