// The camp's resources as the player service sees them: the tools that work them, and clearing
// the ones already taken.
#include <algorithm>

#include "core/CommonHelper.h"
#include "data/camp/IResource.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/ItemInventory.h"
#include "data/records/CharacterEquipment.h"
#include "data/saves/PlayerLogic.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

namespace {

// The options are walked from the last to the first: an option without a tool, or one whose
// tool `has` accepts, means the resource can be worked. Otherwise the first option's tool is
// the one to ask for.
template <class Has>
bool FindUsableTool(const IResource& resource, const EquipmentItemProfile*& retRequiredTool, Has has) {
    retRequiredTool = nullptr;
    const std::vector<ResourceMiningInfo> infos = resource.MiningInfos();
    for (auto it = infos.rbegin(); it != infos.rend(); ++it) {
        if (!it->RequiredTool() || has(it->RequiredTool())) return true;
    }
    if (infos.empty()) return true;
    retRequiredTool = infos.front().RequiredTool();
    return false;
}

} // namespace

bool PlayerLogic::ExistRequiredTool(const IResource& resource, const EquipmentItemProfile*& retRequiredTool,
                                    bool toolIsBrokenIsToolNotExist) const {
    return FindUsableTool(resource, retRequiredTool, [&](const EquipmentItemProfile* tool) {
        const bool worn = std::any_of(_characters.begin(), _characters.end(), [&](const auto& character) {
            return character->Equipment().HasEquipment(tool, toolIsBrokenIsToolNotExist);
        });
        return worn || _inventory->HasEquipment(tool);
    });
}

bool PlayerLogic::CharacterHasRequiredTool(std::string_view charId, const IResource& resource,
                                           const EquipmentItemProfile*& retRequiredTool,
                                           bool toolIsBrokenIsToolNotExist) const {
    CharacterData* character = FindCharacter(charId);
    return FindUsableTool(resource, retRequiredTool, [&](const EquipmentItemProfile* tool) {
        return character && character->Equipment().HasEquipment(tool, toolIsBrokenIsToolNotExist);
    });
}

void PlayerLogic::ClearRemovedResources(const std::vector<std::string>& removeResIds) {
    if (removeResIds.empty() || !hasGameObject()) return;
    for (ISceneResource* resource : scene().FindAll<ISceneResource>(true)) {
        auto* component = dynamic_cast<engine::Component*>(resource);
        if (!component || resource->IsRenewable()) continue;
        // A resource that has not started yet has no id of its own: it would get this one.
        const std::string id =
            resource->Id().empty() ? CommonHelper::GetSceneObjectId(component->transform()) : resource->Id();
        if (std::find(removeResIds.begin(), removeResIds.end(), id) == removeResIds.end()) continue;
        component->scene().Destroy(component->gameObject());
    }
}

} // namespace game
