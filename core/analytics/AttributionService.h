#pragma once
#include <string>

#include "engine/reflect/Fields.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"

namespace game {

// The install-attribution service's scene object. On the desktop no store attributes an
// install, so it never calls back by itself; Deliver hands it an answer (tests, tools).
class AttributionService : public engine::Component {
public:
    // The service's name, which prefixes the event that reports its answer.
    static constexpr const char* kServiceName = "Attribution";
    // The answer's key that holds the install status.
    static constexpr const char* kInstallStatusKey = "install_status";

    bool IsDebug() const noexcept { return debugMode; }
    void SetIsDebug(bool value) { debugMode = value; }

    // The attribution data, as the service's JSON text.
    engine::Event<std::string> OnAttributionData;
    void Deliver(std::string message) { OnAttributionData.Invoke(message); }

    void Reflect(engine::Fields& f) override { f("debugMode", debugMode); }

private:
    bool debugMode = true;
};

} // namespace game
