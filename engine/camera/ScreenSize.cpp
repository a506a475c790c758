#include "engine/camera/ScreenSize.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {
namespace {

struct ScreenSizeState : EngineSystem {
    int width = ScreenSize::kDefaultWidth;
    int height = ScreenSize::kDefaultHeight;
};

ScreenSizeState* CurrentScreenSize() {
    Engine* e = Engine::CurrentOrNull();
    return e ? &e->GetSystem<ScreenSizeState>() : nullptr;
}

} // namespace

int ScreenSize::width() {
    ScreenSizeState* s = CurrentScreenSize();
    return s ? s->width : kDefaultWidth;
}

int ScreenSize::height() {
    ScreenSizeState* s = CurrentScreenSize();
    return s ? s->height : kDefaultHeight;
}

void ScreenSize::Set(int width, int height) {
    if (ScreenSizeState* s = CurrentScreenSize()) {
        s->width = std::max(1, width);
        s->height = std::max(1, height);
    }
}

} // namespace engine
