#pragma once
#include <exception>
#include <string>

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"

namespace engine {

void LogCallbackException(const Object* owner, const char* what, const char* message);

// Runs one callback; an exception it throws is logged with its owner's name and stops that
// callback only, so the frame goes on.
template <class F>
void SafeCall(const Object* owner, const char* what, F&& f) noexcept {
    try {
        f();
    } catch (const std::exception& e) {
        LogCallbackException(owner, what, e.what());
    } catch (...) {
        LogCallbackException(owner, what, "unknown exception");
    }
}

} // namespace engine
