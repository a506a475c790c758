#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class Text;
}

namespace game {

// A number on the main screen that shows a change: it counts from the old value to the new one
// and gives the label a short pulse, so a gain (or a spend) is seen. The first value shows at once.
class AnimatedCounter : public engine::Component {
public:
    static constexpr float kCountSeconds = 0.5f;
    static constexpr float kPulseSeconds = 0.35f;
    static constexpr float kPulseGrowth = 0.25f;

    void Show(int value);
    // The value the counter shows, or is counting to.
    int Value() const { return _target; }

    // engine
    void OnCreate() override;
    void Reflect(engine::Fields& f) override;

private:
    void Write(int value);

    engine::Ref<engine::Text> _text;  // the label; the one on this object when not set
    std::string _format = "{0}";      // the number's place in the label
    engine::Tween _count;
    int _shown = 0;
    int _target = 0;
    bool _hasValue = false;
};

} // namespace game
