#pragma once
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

// The frame rate and where a frame's time goes, averaged over a few seconds of real time: what a
// developer reads to see whether a frame is bound by the game's update, its drawing or showing it.
class FrameStats {
public:
    explicit FrameStats(double intervalSeconds = 2.0) : _interval(intervalSeconds) {}

    // One frame: the real time since the previous frame started, the time the frame's run took
    // (update, drawing and showing together), and its drawing and showing. True when the
    // interval is full: line() then holds its averages, and the next interval begins.
    bool Add(double frameSeconds, double runSeconds, RenderTimes render);
    // Like "60.0 fps, 4.10 ms a frame: update 1.20, draw 2.50, present 0.40" (empty at first).
    const std::string& line() const { return _line; }

private:
    double _interval;
    double _elapsed = 0.0, _run = 0.0, _draw = 0.0, _present = 0.0;
    long _frames = 0;
    std::string _line;
};

} // namespace engine
