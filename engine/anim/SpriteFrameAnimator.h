#pragma once
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/scene/Component.h"

namespace engine {

// Flips the sprite of an Image or a SpriteRenderer on the same object through a list of sprite
// paths at a frame rate: a spinner, a flickering fire, a waving flag.
class SpriteFrameAnimator : public Component {
public:
    // frames
    void SetFrames(std::vector<SpriteRef> frames);
    const std::vector<SpriteRef>& frames() const noexcept { return _frames; }
    float frameRate() const noexcept { return _frameRate; }
    void SetFrameRate(float framesPerSecond) { _frameRate = framesPerSecond; }
    bool loop() const noexcept { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }

    // playing
    // From the first frame. A sequence that does not loop stops on its last frame.
    void Play();
    void Stop();
    bool isPlaying() const noexcept { return _playing; }
    int currentFrame() const noexcept { return _frame; }

    // engine
    void OnActivate() override;
    void OnDeactivate() override;
    void Reflect(Fields& f) override;
    void Animate(float dt);

private:
    void Show(int frame);

    std::vector<SpriteRef> _frames;
    float _frameRate = 10.f;
    bool _loop = true;
    bool _playOnActivate = true;
    bool _playing = false;
    double _time = 0.0;
    int _frame = 0;
};

} // namespace engine
