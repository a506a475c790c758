#pragma once
#include <string>

#include "core/popups/BasePopup.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

namespace game {

// A short notice that shows for 2 s, fades out over 2 s and removes itself. It neither locks the
// camera zoom nor takes part in the close protocol; several may be on screen at once.
class InfoPopup : public BasePopup {
public:
    static constexpr float kShowSeconds = 2.f;
    static constexpr float kFadeSeconds = 2.f;

    using BasePopup::Setup;
    void Setup(const std::string& infoText);

    // engine
    // Replaces the base creation step: the canvas group only.
    void OnCreate() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Text> _text;
};

} // namespace game
