#include "engine/camera/ScreenSize.h"

#include <algorithm>

#include "engine/platform/Screen.h"

namespace engine {

// One screen per engine: these read and write the same metrics as Screen, so cameras, canvases
// and the renderer always agree on the size.
int ScreenSize::width() { return Screen::width(); }

int ScreenSize::height() { return Screen::height(); }

void ScreenSize::Set(int width, int height) { Screen::SetSize(std::max(1, width), std::max(1, height)); }

} // namespace engine
