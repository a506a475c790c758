#include "engine/render/FrameStats.h"

#include <algorithm>
#include <cstdio>

namespace engine {

bool FrameStats::Add(double frameSeconds, double runSeconds, RenderTimes render) {
    _elapsed += std::max(0.0, frameSeconds);
    _run += std::max(0.0, runSeconds);
    _draw += std::max(0.0, render.draw);
    _present += std::max(0.0, render.present);
    ++_frames;
    if (_elapsed < _interval || _elapsed <= 0.0) return false;
    const double n = static_cast<double>(_frames), ms = 1000.0 / n;
    // The update is what the run spent outside drawing and showing (the clock's jitter can make
    // the difference a hair below zero).
    const double update = std::max(0.0, _run - _draw - _present);
    char text[160];
    std::snprintf(text, sizeof text, "%.1f fps, %.2f ms a frame: update %.2f, draw %.2f, present %.2f", n / _elapsed,
                  _run * ms, update * ms, _draw * ms, _present * ms);
    _line = text;
    _elapsed = _run = _draw = _present = 0.0;
    _frames = 0;
    return true;
}

} // namespace engine
