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

bool g_told = false;

} // namespace

void SaveFailureNotice::Tell(std::string_view what) {
    if (g_told) return;
    // Outside a running game (a tool, a test of one part), or before the screens and texts are
    // up, there is nothing to show it on: a later failure tells it then.
    if (!GameContextRoot::HasServices()) return;
    IGameFactory* factory = GameContextRoot::Services().TryResolve<IGameFactory>();
    const LocalizationManager* texts = engine::Engine::Current().scene().FindFirst<LocalizationManager>(true);
    if (!factory || !texts) return;
    g_told = true;
    engine::Log::Warning("Telling the player that " + std::string(what) + " is not being saved");
    factory->CreateInfoPopup(texts->GetText(kTextId));
}

bool SaveFailureNotice::Told() { return g_told; }

void SaveFailureNotice::ResetForTests() { g_told = false; }

} // namespace game
