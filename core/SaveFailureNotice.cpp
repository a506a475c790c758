#include "core/SaveFailureNotice.h"

#include <string>

#include "core/GameContextRoot.h"
#include "core/IGameFactory.h"
#include "core/LocalizationManager.h"
#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace game {
namespace {

// Whether this run has told it: kept with the engine, so a new run (or a test's new world) starts
// untold.
class SaveFailureNoticeState final : public engine::EngineSystem {
public:
    bool told = false;
};

} // namespace

void SaveFailureNotice::Tell(std::string_view what) {
    engine::Engine& engine = engine::Engine::Current();
    SaveFailureNoticeState& state = engine.GetSystem<SaveFailureNoticeState>();
    if (state.told) return;
    // Outside a running game (a tool, a test of one part), or before the screens and texts are
    // up, there is nothing to show it on: a later failure tells it then.
    if (!GameContextRoot::HasServices() || !engine.HasScene()) return;
    IGameFactory* factory = GameContextRoot::Services().TryResolve<IGameFactory>();
    const LocalizationManager* texts = engine.scene().FindFirst<LocalizationManager>(true);
    if (!factory || !texts) return;
    state.told = true;
    engine::Log::Warning("Telling the player that " + std::string(what) + " is not being saved");
    factory->CreateInfoPopup(texts->GetText(kTextId));
}

bool SaveFailureNotice::Told() { return engine::Engine::Current().GetSystem<SaveFailureNoticeState>().told; }

} // namespace game
