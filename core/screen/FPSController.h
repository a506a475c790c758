#pragma once
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

namespace game {

// The frame-rate meter: counts the frames of every whole second of real time from its start
// (the first second, which includes the start-up hitch, is skipped) and keeps the last, lowest,
// highest and average figures of the run. The analytics events report them.
class FPSController : public engine::Component {
public:
    // figures (frames per second; 0 until the second measured second has ended)
    int FPSLastFrame() const { return _FPSLastFrame; }
    int FPSMiddle() const { return _FPSMiddle; }
    int FPSMin() const { return _FPSMin; }
    int FPSMax() const { return _FPSMax; }

    // engine
    void OnStart() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    void RecordSecond(int frames);

    bool disableFrameRateLimit = true;
    int _FPSLastFrame = 0;
    int _FPSMiddle = 0;
    int _FPSMin = 0;
    int _FPSMax = 0;
    engine::Ref<engine::Text> showLastFPS;  // optional label of the last figure
    int frameCounter = 0;
    float timer = 0.f;
    int64_t totalFrames = 0;
    int64_t totalSeconds = 0;
    bool skipFirstSecond = false;  // set once the first, unmeasured second is over
};

} // namespace game
