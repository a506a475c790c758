#pragma once
#include <string>

#include "core/IDLCSystem.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace game {

// Preloads one DLC item when it starts, so its bundle is at hand before anyone asks for it.
class DLCItemStartLoader : public engine::Component {
public:
    std::string Id;

    void Inject();

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override { f("Id", Id); }

private:
    engine::Ref<IDLCSystem> dlcSystem;
};

} // namespace game
