/*
 * Sends commands to a web service and picks values out of its JSON answers. The SendRequest
 * overloads with named parameters pack them into a list and end in the general one, which builds a
 * scene object carrying a NetworkRequestController and starts it. The readers are independent of
 * sending: they take the answer's text, parse it anew on each call and give an empty result when
 * the shape does not fit.
 */
#include "core/net/NetworkHelper.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace game {
namespace {

// Kept as an engine system rather than as globals, so the addresses belong to the current engine.
struct NetworkHelperAddresses final : engine::EngineSystem {
    std::string url;
    std::string urlStats;
};

NetworkHelperAddresses& Addresses() { return engine::Engine::Current().GetSystem<NetworkHelperAddresses>(); }

// The answer as JSON; discarded (null) when it does not parse.
nlohmann::json Parse(std::string_view resp) {
    // An empty answer reads as null without an error in the log.
    if (resp.empty()) return nullptr;
    nlohmann::json parsed = nlohmann::json::parse(resp, nullptr, false);
    if (parsed.is_discarded()) {
        engine::Log::Error("The web service's answer is not JSON");
        return nullptr;
    }
    return parsed;
}

// The pointer leads into answer, so callers hold the parsed document in a local variable for as
// long as they use it.
const nlohmann::json* FirstItem(const nlohmann::json& answer) {
    if (!answer.is_object()) return nullptr;
    auto items = answer.find("items");
    if (items == answer.end() || !items->is_array() || items->empty()) return nullptr;
    return &(*items)[0];
}

} // namespace

std::string& NetworkHelper::URL() { return Addresses().url; }
std::string& NetworkHelper::URL_STATS() { return Addresses().urlStats; }

void NetworkHelper::SendRequest(const std::string& cmd, const Parameters& prms,
                                NetworkRequestController::ResponseHandler OnResponse) {
    engine::GameObject& object = engine::Engine::Current().scene().CreateGameObject("NetworkRequest " + cmd);
    auto* request = object.AddComponent<NetworkRequestController>();
    // Only this one command goes to the statistics address; the choice is made by exact name.
    request->Setup(cmd == "add_stat_record" ? URL_STATS() : URL());
    request->SetCommand(cmd);
    // AddParameter merges repeated names, so a list with the same name twice sends one field with
    // the later value.
    for (const auto& [name, value] : prms) request->AddParameter(name, value);
    if (OnResponse) request->SetResponseHandle(std::move(OnResponse));
    // Comes last, because the routine it starts builds its address and form from what was set
    // above.
    request->Send();
}

void NetworkHelper::SendRequest(const std::string& cmd, const std::string& param1_name, const std::string& param1_value,
                                NetworkRequestController::ResponseHandler OnResponse) {
    SendRequest(cmd, Parameters{{param1_name, param1_value}}, std::move(OnResponse));
}

void NetworkHelper::SendRequest(const std::string& cmd, const std::string& param1_name, const std::string& param1_value,
                                const std::string& param2_name, const std::string& param2_value,
                                NetworkRequestController::ResponseHandler OnResponse) {
    SendRequest(cmd, Parameters{{param1_name, param1_value}, {param2_name, param2_value}}, std::move(OnResponse));
}

std::map<std::string, std::string> NetworkHelper::GetResponseItems(std::string_view resp) {
    std::map<std::string, std::string> items;
    const nlohmann::json answer = Parse(resp);
    const nlohmann::json* first = FirstItem(answer);
    if (!first || !first->is_object()) return items;
    // An item {"id":7,"name":"Al"} yields id as 7 and name as "Al" with the quotes, since dump
    // writes JSON text.
    for (auto it = first->begin(); it != first->end(); ++it) items[it.key()] = it.value().dump();
    return items;
}

std::string NetworkHelper::GetResponseFirstItem(std::string_view resp) {
    const nlohmann::json answer = Parse(resp);
    const nlohmann::json* first = FirstItem(answer);
    // Unlike GetResponseItems, this accepts a first element of whatever JSON type, not just an
    // object.
    return first ? first->dump() : std::string();
}

std::string NetworkHelper::GetResponseValue(std::string_view resp, std::string_view key) {
    const nlohmann::json answer = Parse(resp);
    if (!answer.is_object()) return {};
    // Looks at the top level of the answer, not inside "items".
    auto it = answer.find(std::string(key));
    if (it == answer.end()) return {};
    // A text loses only its quotes; a number, flag or structure is kept whole.
    return it->is_string() ? it->get<std::string>() : it->dump();
}

} // namespace game
