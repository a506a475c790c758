#pragma once
#include <string>
#include <vector>

#include "data/items/IItem.h"
#include "data/saves/ISerializer.h"
#include "data/saves/ServerPlayerOrder2.h"

namespace game {

class EquipmentItemProfile;
class IGameData;

// One way to work a resource: the tool it takes, what one finished order yields with it, and how
// much the tool wears.
class ResourceMiningInfo : public ISerializer<ServerMiningInfo> {
public:
    // No tool, nothing taken, the default wear.
    ResourceMiningInfo() = default;
    // The option a tool gives: its wear and yield come from the tool's effects; a yielded id the
    // design data does not know gives an option that yields nothing.
    ResourceMiningInfo(const EquipmentItemProfile* tool, const IGameData* gameData);

    const EquipmentItemProfile* RequiredTool() const { return _requiredTool; }
    void SetRequiredTool(const EquipmentItemProfile* tool) { _requiredTool = tool; }
    const std::vector<ItemPtr>& TakenItems() const { return _takenItems; }
    std::vector<ItemPtr>& TakenItems() { return _takenItems; }
    int ToolDamage() const { return _toolDamage; }
    void SetToolDamage(int value) { _toolDamage = value; }

    // save record (inside a mining order's "mining_infos")
    ServerMiningInfo Serialize() const override;
    // Needs prms.itemProfiles (or prms.gameData). A saved tool id that names no equipment leaves
    // the option without a tool; items come back as plain items of their profile and amount.
    void Deserialize(const ServerMiningInfo& record, const SerializerParams& prms) override;

private:
    const EquipmentItemProfile* _requiredTool = nullptr;   // shared design record
    std::vector<ItemPtr> _takenItems;
    int _toolDamage = 3;
};

// The options a mining order and its stage carry, and their text form in the saved order.
class ResourceMiningInfos {
public:
    ResourceMiningInfos() = default;
    explicit ResourceMiningInfos(std::vector<ResourceMiningInfo> infos) : _infos(std::move(infos)) {}

    const std::vector<ResourceMiningInfo>& Infos() const { return _infos; }
    void SetInfos(std::vector<ResourceMiningInfo> infos) { _infos = std::move(infos); }

    // Each option as compact JSON, joined by "|"; "" for no options. The text is read back by
    // ProfileHelper::GetMiningInfos<ResourceMiningInfo>.
    std::string Serialize() const;

private:
    std::vector<ResourceMiningInfo> _infos;
};

} // namespace game
