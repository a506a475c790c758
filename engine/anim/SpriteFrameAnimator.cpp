/*
 * Turns elapsed time into an index into a list of sprites and passes that sprite's path to an
 * Image or SpriteRenderer on the same object. Activation registers a tick with AnimationSystem,
 * and the tick forwards to Animate, which calls Show when the index has moved. Play and SetFrames
 * rewind _time as well as _frame, since Animate derives the frame from the whole time played, not
 * from the previous frame.
 */
#include "engine/anim/SpriteFrameAnimator.h"

#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

void TickSpriteFrames(Component& c, float dt) { static_cast<SpriteFrameAnimator&>(c).Animate(dt); }

} // namespace

void SpriteFrameAnimator::SetFrames(std::vector<SpriteRef> frames) {
    _frames = std::move(frames);
    _frame = 0;
    _time = 0.0;
    if (_playing) Show(0);
}

void SpriteFrameAnimator::Play() {
    _playing = !_frames.empty();
    _time = 0.0;
    _frame = 0;
    if (_playing) Show(0);
}

void SpriteFrameAnimator::Stop() { _playing = false; }

void SpriteFrameAnimator::Show(int frame) {
    _frame = frame;
    const std::string& path = _frames[static_cast<size_t>(frame)].path;
    // An Image wins when the object has both.
    if (auto* image = GetComponent<Image>()) {
        image->SetSprite(path);
    } else if (auto* sprite = GetComponent<SpriteRenderer>()) {
        sprite->SetSprite(path);
    }
}

void SpriteFrameAnimator::Animate(float dt) {
    // Written as !(x > 0) so that NaN is turned away along with zero and negative values.
    if (!_playing || _frames.empty() || !(dt > 0.f) || !(_frameRate > 0.f)) return;
    _time += dt;
    const double count = static_cast<double>(_frames.size());
    // At 10 frames per second with 4 frames, 0.57 s gives index 5: looping wraps it to 1,
    // otherwise it is held at 3 and playing ends.
    double index = std::floor(_time * _frameRate);
    if (_loop) {
        index = std::fmod(index, count);
    } else if (index >= count) {
        index = count - 1.0;
        _playing = false;
    }
    const int frame = static_cast<int>(index);
    if (frame != _frame) Show(frame);
}

void SpriteFrameAnimator::OnActivate() {
    scene().engine().GetSystem<AnimationSystem>().Add(*this, &TickSpriteFrames);
    if (!GetComponent<Image>() && !GetComponent<SpriteRenderer>()) {
        Log::Error("SpriteFrameAnimator on '" + gameObject().GetName() + "' has no Image or SpriteRenderer to animate");
    }
    if (_playOnActivate) Play();
}

void SpriteFrameAnimator::OnDeactivate() {
    if (auto* system = scene().engine().FindSystem<AnimationSystem>()) system->Remove(*this);
}

void SpriteFrameAnimator::Reflect(Fields& f) {
    f("_frames", _frames);
    f("_frameRate", _frameRate);
    f("_loop", _loop);
    f("_playOnActivate", _playOnActivate);
}

} // namespace engine
