#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class Fields;

// One clip a simple clip player knows: its name, how long it runs and whether it repeats.
struct AnimationClipInfo {
    std::string name;
    float length = 1.f;
    bool loop = false;
    void Reflect(Fields& f);
};

// A simple clip player: plays one named clip at a time for its length (looping clips until
// stopped). It keeps the time, so the game can ask whether a clip is still playing.
class Animation : public Component {
public:
    // clips
    void AddClip(AnimationClipInfo clip);
    const std::vector<AnimationClipInfo>& clips() const noexcept { return _clips; }
    // The clip Play() with no name plays.
    const std::string& defaultClip() const noexcept { return _clip; }

    // playing
    // From the start; false (logged) when there is no such clip.
    bool Play();
    bool Play(std::string_view clip);
    void Stop();
    void Stop(std::string_view clip);
    bool isPlaying() const noexcept { return _playing >= 0; }
    bool IsPlaying(std::string_view clip) const;
    // The clip playing, or "" when none is.
    const std::string& playingClip() const;
    // Seconds into the playing clip.
    float time() const noexcept { return _time; }

    // engine
    void OnActivate() override;
    void OnDeactivate() override;
    void Reflect(Fields& f) override;
    void Animate(float dt);

private:
    int Find(std::string_view clip) const;

    std::string _clip;                        // the default clip
    std::vector<AnimationClipInfo> _clips;
    bool _playAutomatically = false;          // play the default clip each time it wakes
    int _playing = -1;
    float _time = 0.f;
};

} // namespace engine
