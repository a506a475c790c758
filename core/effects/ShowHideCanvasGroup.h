#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Component.h"

namespace game {

// Fades its object's canvas group in or out over a time, activating the object before a fade
// in and (with activateDisactivateInOver) deactivating it after a fade out. Fades started
// together all run; the one that ends last has the final say.
class ShowHideCanvasGroup : public engine::Component {
public:
    // fades (onOver, when given, is called once at the end)
    void Show(float time, std::function<void()> onOver = {});
    void Hide(float time, std::function<void()> onOver = {});

    // engine
    void OnDeactivate() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    struct Fade {
        bool showing;
        float time;
        float timer;
        std::function<void()> onOver;
        uint64_t startedFrame;
    };
    void Start(bool showing, float time, std::function<void()> onOver);
    // One frame of a fade; false once it has ended (and done its ending).
    bool StepFade(Fade& fade);
    void Finish(Fade fade);

    bool activateDisactivateInOver = true;
    std::vector<Fade> _fades;
};

} // namespace game
