/*
 * Converts between the wrapper text {"Items": [...]} and one JSON text per item, so the record
 * templates in the header need no JSON library types. ordered_json keeps each item's keys in their
 * original order when it is dumped again.
 */
#include "data/saves/JsonHelper.h"

#include <nlohmann/json.hpp>

namespace game {

std::optional<std::vector<std::string>> JsonHelper::ItemTexts(std::string_view json) {
    // With exceptions turned off, malformed text gives a discarded value, which the next check
    // catches.
    nlohmann::ordered_json wrapper = nlohmann::ordered_json::parse(json, nullptr, false);
    if (wrapper.is_discarded() || !wrapper.is_object()) {
        engine::Log::Error("Not a JSON list wrapper: the text is not a JSON object");
        return std::nullopt;
    }
    auto items = wrapper.find("Items");
    // A missing or null "Items" is an empty list, not a failure.
    if (items == wrapper.end() || items->is_null()) return std::vector<std::string>{};
    if (!items->is_array()) {
        engine::Log::Error("Not a JSON list wrapper: \"Items\" is not an array");
        return std::nullopt;
    }
    std::vector<std::string> texts;
    texts.reserve(items->size());
    for (const auto& item : *items) texts.push_back(item.dump());
    return texts;
}

std::string JsonHelper::Wrap(const std::vector<std::string>& itemTexts, bool prettyPrint) {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const std::string& text : itemTexts) items.push_back(nlohmann::ordered_json::parse(text));
    nlohmann::ordered_json wrapper = nlohmann::ordered_json::object();
    wrapper["Items"] = std::move(items);
    return prettyPrint ? wrapper.dump(4) : wrapper.dump();
}

} // namespace game
