/*
 * Holds an address, a command and an ordered parameter list, then posts them as a form in one
 * routine. The routine waits for the answer, logs its size, calls the handler and destroys its own
 * scene object, so an instance serves a single Send. Set-up has to be complete before that call.
 */
#include "core/net/NetworkRequestController.h"

#include "engine/net/Http.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {
namespace {

// The service reads its parameters as fields of the first item: "items§0±" then the name.
constexpr std::string_view kFieldPrefix = "items\u00A70\u00B1";

} // namespace

void NetworkRequestController::AddParameter(const std::string& name, std::string value) {
    // A linear search over the list keeps the order of first insertion, which a map would lose.
    for (auto& [existing, old] : prms) {
        if (existing == name) {
            old = std::move(value);
            return;
        }
    }
    prms.emplace_back(name, std::move(value));
}

std::string NetworkRequestController::GetParametersToString() const {
    std::string out;
    for (const auto& [name, value] : prms) {
        if (!out.empty()) out += ", ";
        out += name + "-" + value;
    }
    return out;
}

engine::UrlFields NetworkRequestController::FormFields() const {
    engine::UrlFields fields;
    fields.reserve(prms.size());
    for (const auto& [name, value] : prms) fields.emplace_back(std::string(kFieldPrefix) + name, value);
    return fields;
}

void NetworkRequestController::Send() { StartRoutine(RequestRoutine()); }

engine::Task<> NetworkRequestController::RequestRoutine() {
    // No slash is put between url and cmd, so url must bring its own: a base ending in "api/" with
    // command "get" posts to "api/get/".
    engine::HttpResponse response = co_await engine::Http::PostForm(url + cmd + "/", FormFields());
    // Answers may carry player data: the log gets their size, never their text.
    const std::string size = std::to_string(response.body.size()) + " bytes";
    if (response.ok()) {
        engine::Log::Info("Received: " + size + " for '" + cmd + "'");
        if (OnResponse) OnResponse(true, "", response.body);
    } else {
        engine::Log::Warning("Error: " + response.error + ", " + size + " for '" + cmd + "'");
        // The body is handed over on failure too, as the service may have sent one with the error.
        if (OnResponse) OnResponse(false, response.error, response.body);
    }
    // Must stay last: the handler is a member of a component on this object.
    scene().Destroy(gameObject());
}

} // namespace game
