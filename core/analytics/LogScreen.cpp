/*
 * Swaps the placeholder for the scene's name on start, then sends a design event such as
 * "LogScreen:Menu" if switched on.
 */
#include "core/analytics/LogScreen.h"

#include "engine/platform/Analytics.h"
#include "engine/scene/Scene.h"

namespace game {

void LogScreen::OnStart() {
    if (sceneName == kCurrentSceneName) sceneName = scene().name();
    if (serviceAnalytics) engine::Analytics::SendDesignEvent("LogScreen:" + sceneName);
}

} // namespace game
