#pragma once
#include <string>

#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace game {

// Reports a screen to the analytics service when it starts, if its switch is on.
class LogScreen : public engine::Component {
public:
    static constexpr const char* kCurrentSceneName = "<CURRENT_SCENE_NAME>";

    const std::string& SceneName() const noexcept { return sceneName; }
    void SetServiceAnalytics(bool on) { serviceAnalytics = on; }

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override {
        f("sceneName", sceneName);
        f("serviceAnalytics", serviceAnalytics);
    }

private:
    std::string sceneName = kCurrentSceneName;   // the placeholder stands for the active scene
    bool serviceAnalytics = false;
};

} // namespace game
