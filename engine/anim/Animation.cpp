/*
 * Keeps the clock of one named clip at a time; it poses nothing itself. Play picks a clip by index
 * and rewinds, and AnimationSystem then calls Animate in its animation phase while the component
 * is active, until a non-looping clip runs out or Stop is called.
 */
#include "engine/anim/Animation.h"

#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// A static object, so playingClip can return a reference when nothing plays.
const std::string kAnimationNoClipName;

void TickAnimation(Component& c, float dt) { static_cast<Animation&>(c).Animate(dt); }

} // namespace

void AnimationClipInfo::Reflect(Fields& f) {
    f("name", name).Required();
    f("length", length);
    f("loop", loop);
}

// A clip of the same name is replaced in its slot, so _playing still points at that name.
void Animation::AddClip(AnimationClipInfo clip) {
    if (int i = Find(clip.name); i >= 0) {
        _clips[static_cast<size_t>(i)] = std::move(clip);
    } else {
        _clips.push_back(std::move(clip));
    }
}

int Animation::Find(std::string_view clip) const {
    for (size_t i = 0; i < _clips.size(); ++i) {
        if (_clips[i].name == clip) return static_cast<int>(i);
    }
    return -1;
}

bool Animation::Play() { return Play(_clip); }

bool Animation::Play(std::string_view clip) {
    const int i = Find(clip);
    if (i < 0) {
        Log::Error("Animation on '" + gameObject().GetName() + "' has no clip '" + std::string(clip) + "'");
        return false;
    }
    _playing = i;
    _time = 0.f;
    return true;
}

void Animation::Stop() {
    _playing = -1;
    _time = 0.f;
}

void Animation::Stop(std::string_view clip) {
    if (IsPlaying(clip)) Stop();
}

bool Animation::IsPlaying(std::string_view clip) const {
    return _playing >= 0 && _clips[static_cast<size_t>(_playing)].name == clip;
}

const std::string& Animation::playingClip() const {
    return _playing >= 0 ? _clips[static_cast<size_t>(_playing)].name : kAnimationNoClipName;
}

void Animation::Animate(float dt) {
    // Written as a negation so that a NaN step is rejected along with zero and negative ones.
    if (_playing < 0 || !(dt > 0.f)) return;
    const AnimationClipInfo& clip = _clips[static_cast<size_t>(_playing)];
    _time += dt;
    if (clip.loop && clip.length > 0.f) {
        // Keeps the overshoot: length 2, time 1.9 and a step of 0.3 give 0.2. A looping clip of
        // zero length takes the other branch and stops.
        _time = std::fmod(_time, clip.length);
    } else if (_time >= clip.length) {
        Stop();
    }
}

void Animation::OnActivate() {
    scene().engine().GetSystem<AnimationSystem>().Add(*this, &TickAnimation);
    if (_playAutomatically && !_clip.empty()) Play();
}

// The clip and its time are kept, so it goes on from there on waking unless _playAutomatically
// restarts it.
void Animation::OnDeactivate() {
    if (auto* system = scene().engine().FindSystem<AnimationSystem>()) system->Remove(*this);
}

void Animation::Reflect(Fields& f) {
    f("_clip", _clip);
    f("_clips", _clips);
    f("_playAutomatically", _playAutomatically);
}

} // namespace engine
