// The player's named parameters (story flags), the states of the camp's custom objects, the
// resources gone from the camp and the adventure-map tiles' progress.
#include <algorithm>
#include <array>

#include "core/IGameFactory.h"
#include "core/MessageBase.h"
#include "data/camp/ICustomObject.h"
#include "data/orders/ActionParameter.h"
#include "data/saves/PlayerLogic.h"
#include "engine/platform/Log.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/Scene.h"
#include "engine/text/Numbers.h"

namespace game {

// Reads and changes parts of the player's saved state: a list of name and value strings, the
// custom objects' records, and the progress of map tiles. Lookups scan linearly and return an
// empty string, 0, null or -1 when nothing matches, so callers need no separate existence check.
// Action parameters either go back into the string list or, under one reserved name, to a map
// tile. Changes to parameters and records are saved through StartSave, while tile changes ask for
// a save through the message broker.
std::string PlayerLogic::GetParameterValue(std::string_view name) const {
    auto it = std::find_if(_dictParams.begin(), _dictParams.end(), [&](const auto& p) { return p.first == name; });
    return it == _dictParams.end() ? std::string() : it->second;
}

// A parameter that is unset and one whose text does not parse both read as 0, so callers cannot
// tell them from a stored "0".
int PlayerLogic::GetParameterValueInt(std::string_view name) const {
    return engine::ParseInt(GetParameterValue(name)).value_or(0);
}

void PlayerLogic::SetParameter(std::string_view name, std::string value, bool saveNow) {
    auto it = std::find_if(_dictParams.begin(), _dictParams.end(), [&](const auto& p) { return p.first == name; });
    if (it == _dictParams.end()) {
        _dictParams.emplace_back(std::string(name), std::move(value));
    } else {
        it->second = std::move(value);
    }
    if (saveNow) StartSave();
}

void PlayerLogic::ProcessingActionParameters(const std::vector<ActionParameter>* parameters) {
    if (!parameters) return;
    for (const ActionParameter& p : *parameters) {
        if (p.ParamName() == MAP_TILE_DESC_TOKEN) {
            UpdateMapTileProgressValue(p.ParamValue());
        } else {
            // Each entry is computed from the value stored at that moment, so a later entry for
            // the same name builds on the earlier result. Saving is held back here because one
            // save follows the loop.
            SetParameter(p.ParamName(), p.ProcessingValue(GetParameterValue(p.ParamName())), false);
        }
    }
    StartSave();
}

// The record stays owned by the list; the pointer survives the list growing, since only the
// unique_ptrs move.
CustomObjectData* PlayerLogic::FindCustomObject(std::string_view id) const {
    auto it = std::find_if(_customObjects.begin(), _customObjects.end(),
                           [&](const std::unique_ptr<CustomObjectData>& c) { return c->Id() == id; });
    return it == _customObjects.end() ? nullptr : it->get();
}

void PlayerLogic::ChangeCustomObjectState(std::string_view id, int newState) {
    CustomObjectData* record = FindCustomObject(id);
    if (!record) return;
    record->SetState(newState);
    _vanData->VanIsUnlocked(*this);   // the van counts as unlocked from its first state above 0 on
    StartSave();
}

// -1 means no record, which keeps it apart from a real state of 0.
int PlayerLogic::GetCustomObjectState(std::string_view id) const {
    const CustomObjectData* record = FindCustomObject(id);
    return record ? record->State() : -1;
}

// A saved record wins over the scene: it is applied to the object. Only an object without one
// seeds a new record from its own current state.
void PlayerLogic::SetupSceneCustomObjects() {
    bool changed = false;
    for (ICustomObject* object : scene().FindAll<ICustomObject>(true)) {
        if (CustomObjectData* record = FindCustomObject(object->Id())) {
            object->Setup(*record);
        } else {
            _customObjects.push_back(std::make_unique<CustomObjectData>(object->Id(), object->State()));
            changed = true;
        }
    }
    if (changed) StartSave();
}

void PlayerLogic::CreateSuperCustomObjects() {
    if (GetParameterValueInt(SHOW_MILITANT_STUMPS_PARAMETER) == 0) return;
    if (!gameFactory) {
        engine::Log::Error("The militant stumps cannot stand: there is no game factory");
        return;
    }
    for (int i = 0; i < kMilitantStumpsCount; ++i) {
        gameFactory->CreateMilitantStump(i, kMilitantStumpsCentre, kMilitantStumpsCount, kMilitantStumpsRadius);
    }
}

void PlayerLogic::UpdateMapTileProgressValue(std::string_view prms) {
    // x, y, index, value
    std::array<int, 4> values{};
    size_t count = 0;
    std::string_view rest = prms;
    bool ok = true;
    while (ok) {
        size_t comma = rest.find(',');
        std::optional<int> v = engine::ParseInt(rest.substr(0, comma));
        // The count is tested before the write below, so a fifth field fails instead of running
        // past the array.
        if (!v || count == values.size()) {
            ok = false;
            break;
        }
        values[count++] = *v;
        // Leaving here matters: npos + 1 wraps to 0, so nothing would be removed and the last
        // field would be read again.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    // Too few fields end the loop with ok still true: "3,5,0" stops at a count of 3 and is caught
    // here. "3,5,0,2" passes and sets progress value 0 of the tile at (3, 5) to 2.
    if (!ok || count != values.size()) {
        engine::Log::Error("The map tile progress \"" + std::string(prms) +
                           "\" is not four comma-separated integers (x, y, index, value)");
        return;
    }
    const auto [x, y, index, value] = values;
    auto tile = _adventureMapsData->FindTile({x, y});
    // Well-formed input for an unknown tile or an index outside its values is dropped without a
    // log or a save request.
    if (!tile || index < 0 || index >= static_cast<int>(tile->ProgressValues().size())) return;
    tile->SetProgressValue(index, value);
    engine::MessageBroker::Default().Publish(MessageBase::Create(this, SystemMessagesConstants::MSG_NEED_SAVE_NOW));
}

bool PlayerLogic::SetUsingMapTile(engine::Vector2Int pos) {
    auto tile = _adventureMapsData->FindTile(pos);
    if (!tile) return false;
    tile->UsingNow();
    engine::MessageBroker::Default().Publish(MessageBase::Create(this, SystemMessagesConstants::MSG_NEED_SAVE_NOW));
    return true;
}

} // namespace game
