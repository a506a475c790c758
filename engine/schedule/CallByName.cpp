/*
 * Runs a named method on an object's components through InvokeMethod; the logging variant wraps
 * the silent one and reports a count of zero as an error.
 */
#include "engine/schedule/CallByName.h"

#include <string>

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

int CallByNameIfExists(GameObject& target, std::string_view method, const MethodArg& arg) {
    if (!target.IsAlive() || !target.activeInHierarchy()) return 0;
    return InvokeMethod(target, method, arg);
}

int CallByName(GameObject& target, std::string_view method, const MethodArg& arg) {
    const int called = CallByNameIfExists(target, method, arg);
    if (called == 0) {
        // Liveness is tested first, so a destroyed target gets no reason in the message.
        std::string why = target.IsAlive() && !target.activeInHierarchy() ? " (the object is inactive)" : "";
        Log::Error("Call-by-name '" + std::string(method) + "' has no receiver on '" + target.GetName() + "'" + why);
    }
    return called;
}

} // namespace engine
