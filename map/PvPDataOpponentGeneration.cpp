// The generation of opponents on the device: the camp's place near the van, its fighters mirroring
// the player's gear level, and the goods in its storage.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Constants.h"
#include "data/items/CharacterProfile.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/FoodItemProfile.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/items/ItemTool.h"
#include "data/records/AdventureMapData.h"
#include "data/records/CharacterData.h"
#include "data/records/GDM_PvP.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/PvPData.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "engine/text/Uuid.h"

namespace game {

namespace {

// The generator a step draws from: the one it is given, else the engine's shared one.
engine::Random& Draws(engine::Random* random) { return random ? *random : engine::Random::Shared(); }

// Null for a null profile and for one that is not equipment, so callers test the result instead of
// the item type.
const EquipmentItemProfile* AsEquipment(const ItemProfile* profile) {
    return dynamic_cast<const EquipmentItemProfile*>(profile);
}

// No item, or an item that is not equipment, counts as level 0. UpgradeWeapon relies on this: with
// empty hands it looks for weapons of level 1.
int LevelOf(const IItem* item) {
    const EquipmentItemProfile* equipment = item ? AsEquipment(item->ItemProfile()) : nullptr;
    return equipment ? equipment->Level() : 0;
}

// An empty slot gives 0, so power sums need no null checks.
float BattlePowerOf(const IItem* item) {
    const EquipmentItemProfile* equipment = item ? AsEquipment(item->ItemProfile()) : nullptr;
    return equipment ? equipment->GetEffectValue(EffectType::BattlePower) : 0.f;
}

// An empty list gives null and takes no draw, so a fruitless search leaves the generator's
// sequence where it was. The integer range leaves out its upper bound, which keeps the index
// inside the list.
template <class T> const T* PickRandom(const std::vector<const T*>& list, engine::Random& random) {
    if (list.empty()) return nullptr;
    return list[static_cast<size_t>(random.Range(0, static_cast<int>(list.size())))];
}

// One piece of gear of that profile, as the class the profile names.
ItemPtr NewGear(const ItemProfile* profile, const IGameData& gameData) {
    // Null passes straight through, so the result of PickRandom can be handed in unchecked.
    if (!profile) return nullptr;
    Item design(profile, 1);
    return ItemInventory::CreateItem(design, &gameData);
}

// Matches the level exactly and goes by the profile's class, so a weapon profile of another class
// is left out. The list is empty when the level has none.
std::vector<const ItemProfile*> BattleWeaponsOfLevel(const IGameData& gameData, int level) {
    std::vector<const ItemProfile*> list;
    for (const ItemProfile* profile : gameData.Items()) {
        const auto* weapon = dynamic_cast<const BattleWeaponItemProfile*>(profile);
        if (weapon && weapon->Level() == level) list.push_back(profile);
    }
    return list;
}

// Matches the level exactly, across all equipment types; callers narrow the list to the slot they
// want.
std::vector<const ItemProfile*> ArmorOfLevel(const IGameData& gameData, int level) {
    std::vector<const ItemProfile*> list;
    for (const ItemProfile* profile : gameData.Items()) {
        const EquipmentItemProfile* equipment = AsEquipment(profile);
        if (equipment && equipment->Type() == ItemType::Armor && equipment->Level() == level) list.push_back(profile);
    }
    return list;
}

// Unlike the two searches above, this one takes each level up to and including topLevel.
// battleWeaponsOnly drops profiles of the wanted type that are not battle weapons.
std::vector<const ItemProfile*> EquipmentUpToLevel(const IGameData& gameData, ItemType type, int topLevel,
                                                   bool battleWeaponsOnly) {
    std::vector<const ItemProfile*> list;
    for (const ItemProfile* profile : gameData.Items()) {
        const EquipmentItemProfile* equipment = AsEquipment(profile);
        if (!equipment || equipment->Type() != type || equipment->Level() > topLevel) continue;
        if (battleWeaponsOnly && !dynamic_cast<const BattleWeaponItemProfile*>(profile)) continue;
        list.push_back(profile);
    }
    return list;
}

// A tool's durability through its save record, the one way in that every tool class shares.
void SetWear(ItemTool& tool, int durability, const IGameData& gameData) {
    // Serialize, change one parameter, deserialize: the tool's other values go through the record
    // and come back with it.
    ServerPlayerItem record = tool.Serialize();
    bool found = false;
    for (ServerPlayerParameter& parameter : record.Parameters) {
        if (parameter.Name == ItemTool::SERVER_FIELD_NAME_USING) {
            parameter.Value = std::to_string(durability);
            found = true;
        }
    }
    // A record without the parameter gets it added, otherwise the new durability would be lost on
    // the way back.
    if (!found) record.Parameters.push_back({std::string(ItemTool::SERVER_FIELD_NAME_USING), std::to_string(durability)});
    SerializerParams prms;
    // The parameter struct holds a non-const pointer, hence the cast.
    prms.gameData = const_cast<IGameData*>(&gameData);
    prms.itemProfiles = &gameData;
    tool.Deserialize(record, prms);
}

} // namespace

// --- fighters ------------------------------------------------------------------------------------

int PvPDataOpponentEnemy::GetMyBattlePower() const {
    // Each piece is cut to a whole number before adding, so 10.6 and 5.7 make 15, not 16. Generate
    // compares this sum with its target after each change of gear.
    int power = static_cast<int>(BattlePowerOf(_weaponItem.get()));
    for (const ItemPtr& armor : _armorItems) power += static_cast<int>(BattlePowerOf(armor.get()));
    return power;
}

// Finds the gear level an opponent should mirror. The player's character with the same id is
// preferred, a random one stands in when there is none, and the result is at least 1 as long as
// item levels are not negative.
int PvPDataOpponentEnemy::GetPlayerItemLevel(const IPlayerData& pd, std::string_view charId, ItemType itemType,
                                             engine::Random* random) {
    engine::Random& draws = Draws(random);
    const std::vector<CharacterData*> characters = pd.Characters();
    const CharacterData* character = nullptr;
    for (const CharacterData* c : characters) {
        if (c->Id() == charId) {
            character = c;
            break;
        }
    }
    if (!character && !characters.empty()) {
        character = characters[static_cast<size_t>(draws.Range(0, static_cast<int>(characters.size())))];
    }
    if (!character) return 1;
    ItemPtr chosen;
    if (itemType == ItemType::Weapon) {
        chosen = character->Equipment().GetWeaponItem();
    } else if (itemType == ItemType::Armor) {
        const std::vector<ItemPtr> worn = character->Equipment().GetEquipmentItemsOfItemType(ItemType::Armor);
        // One worn piece is drawn to speak for the whole outfit: with levels 2, 2 and 5 the answer
        // is 5 in one case out of three.
        if (!worn.empty()) chosen = worn[static_cast<size_t>(draws.Range(0, static_cast<int>(worn.size())))];
    }
    // An empty slot, or an item type other than weapon and armor, counts as level 1.
    if (!chosen) return 1;
    const int level = LevelOf(chosen.get());
    return level == 0 ? 1 : level;
}

// Dresses the fighter to the player's gear level, then raises the gear until its power reaches
// unitBattlePower or the attempts run out. Armor is added to what _armorItems already holds, so
// call it on a fresh object, as GenerateFighters does.
void PvPDataOpponentEnemy::Generate(int unitBattlePower, const CharacterProfile& charProfile, const IPlayerData& playerData,
                                    const IGameData& gameData, engine::Random* random) {
    engine::Random& draws = Draws(random);
    _battlePower = unitBattlePower;
    _charId = charProfile.Id();
    // The two lookups are independent: if the player lacks this character, weapon and armor level
    // may be taken from two different random characters.
    const int weaponLevel = GetPlayerItemLevel(playerData, _charId, ItemType::Weapon, &draws);
    const int armorLevel = GetPlayerItemLevel(playerData, _charId, ItemType::Armor, &draws);

    // A level the design data has no battle weapon of (a gap, or the player's weapon is of a
    // kind the opponents do not carry) is served by the nearest lower level that has one.
    const ItemProfile* weapon = nullptr;
    int level = weaponLevel;
    // Walks down to level 0. With weaponLevel 5 and battle weapons only at levels 1 to 3, it tries
    // 5 and 4 in vain and stops at 3.
    for (; level >= 0; --level) {
        weapon = PickRandom(BattleWeaponsOfLevel(gameData, level), draws);
        if (weapon) break;
    }
    if (!weapon) {
        engine::Log::Error("No battle weapon of level " + std::to_string(weaponLevel) + " or below for an opponent");
    } else if (level != weaponLevel) {
        engine::Log::Warning("No battle weapon of level " + std::to_string(weaponLevel) + "; an opponent carries one of level " +
                             std::to_string(level));
    }
    // With no weapon found this stores null, which counts as zero power below.
    _weaponItem = NewGear(weapon, gameData);

    const std::vector<const ItemProfile*> pool = ArmorOfLevel(gameData, armorLevel);
    // Armor of the mirrored level comes first, one piece per free equipment type. Once the types
    // in the pool are taken, the remaining rounds change nothing.
    for (int i = 0; i < 10 && GetMyBattlePower() < _battlePower; ++i) AddRandomArmor(pool, gameData, &draws);
    if (GetMyBattlePower() >= _battlePower) return;
    // Each pass tries one weapon step and then up to ten armor steps, checking the power after
    // each. The pass limit ends the search when the design data has nothing better, so a fighter
    // may stay below its target.
    for (int pass = 0; pass < 10; ++pass) {
        UpgradeWeapon(gameData, &draws);
        if (GetMyBattlePower() >= _battlePower) return;
        for (int i = 0; i < 10; ++i) {
            UpgradeSomeArmor(gameData, &draws);
            if (GetMyBattlePower() >= _battlePower) return;
        }
    }
}

// Adds at most one piece, and only of an equipment type not yet worn, so no two pieces share a
// type. Nothing happens when no candidate is left.
void PvPDataOpponentEnemy::AddRandomArmor(const std::vector<const ItemProfile*>& armorProfiles, const IGameData& gameData,
                                          engine::Random* random) {
    std::vector<const ItemProfile*> candidates;
    for (const ItemProfile* profile : armorProfiles) {
        const EquipmentItemProfile* equipment = AsEquipment(profile);
        if (!equipment) continue;
        const bool taken = std::any_of(_armorItems.begin(), _armorItems.end(), [&](const ItemPtr& worn) {
            const EquipmentItemProfile* wornProfile = AsEquipment(worn->ItemProfile());
            return wornProfile && wornProfile->EquipmentType() == equipment->EquipmentType();
        });
        if (!taken) candidates.push_back(profile);
    }
    if (ItemPtr armor = NewGear(PickRandom(candidates, Draws(random)), gameData)) _armorItems.push_back(std::move(armor));
}

void PvPDataOpponentEnemy::UpgradeWeapon(const IGameData& gameData, engine::Random* random) {
    const float power = BattlePowerOf(_weaponItem.get());
    std::vector<const ItemProfile*> candidates;
    // Looks exactly one level up and keeps only weapons that are stronger, so a step never lowers
    // the power. Without a candidate the current weapon stays.
    for (const ItemProfile* profile : BattleWeaponsOfLevel(gameData, LevelOf(_weaponItem.get()) + 1)) {
        if (AsEquipment(profile)->GetEffectValue(EffectType::BattlePower) > power) candidates.push_back(profile);
    }
    if (ItemPtr weapon = NewGear(PickRandom(candidates, Draws(random)), gameData)) _weaponItem = std::move(weapon);
}

// Swaps one worn piece for a random piece of the same equipment type one level higher. The battle
// power of the new piece is not compared with the old one.
void PvPDataOpponentEnemy::UpgradeSomeArmor(const IGameData& gameData, engine::Random* random) {
    if (_armorItems.empty()) return;
    // The lowest level goes first; among equal levels the one worn longest.
    auto lowest = std::min_element(_armorItems.begin(), _armorItems.end(), [](const ItemPtr& a, const ItemPtr& b) {
        return LevelOf(a.get()) < LevelOf(b.get());
    });
    const EquipmentItemProfile* old = AsEquipment((*lowest)->ItemProfile());
    if (!old) return;
    std::vector<const ItemProfile*> candidates;
    for (const ItemProfile* profile : ArmorOfLevel(gameData, old->Level() + 1)) {
        if (AsEquipment(profile)->EquipmentType() == old->EquipmentType()) candidates.push_back(profile);
    }
    ItemPtr upgrade = NewGear(PickRandom(candidates, Draws(random)), gameData);
    // The old piece goes only after its successor exists, so a failed search leaves the outfit as
    // it was.
    if (!upgrade) return;
    _armorItems.erase(lowest);
    // The new piece joins at the end, which keeps the list in order of wear for the tie rule
    // above. Levels 2, 1, 1 become 2, 1, 2: the first of the two level 1 pieces is replaced.
    _armorItems.push_back(std::move(upgrade));
}

// --- loot ----------------------------------------------------------------------------------------

void PvPDataReward::Generate(const IPlayerData& playerData, const IGameData& gameData, engine::Random* random) {
    engine::Random& draws = Draws(random);
    const GDM_PvP* settings = gameData.GetModule<GDM_PvP>();
    const engine::Vector2Int range = settings ? settings->WinRewardFreeSlotsMinMax : engine::Vector2Int{};
    // The upper bound is exclusive, so the added 1 lets the largest count be drawn.
    const int n = draws.Range(range.x, range.y + 1);
    // Rounds the count up to a multiple of 5 and adds 5 or 10. For n = 7 that is 10 plus 5 or 10,
    // so 15 or 20. It uses the drawn count, even if fewer items are made below.
    _freeSlots = (n + 4) / 5 * 5 + 5 * draws.Range(1, 3);
    _items.clear();
    for (int i = 0; i < n; ++i) {
        // Count closes the enum and is the exclusive bound, so it is never drawn itself.
        const auto type = static_cast<GenItemType>(draws.Range(0, static_cast<int>(GenItemType::Count)));
        // A kind the design data has nothing of adds nothing rather than an empty slot.
        if (ItemPtr item = CreateNewItem(type, playerData, gameData, &draws)) _items.push_back(std::move(item));
    }
}

// Makes one random item of the given kind, or null when no profile fits or the item cannot be
// created. Generate skips the nulls.
ItemPtr PvPDataReward::CreateNewItem(GenItemType genItemType, const IPlayerData& pd, const IGameData& gameData,
                                     engine::Random* random) {
    engine::Random& draws = Draws(random);
    int topLevel = 1;
    // The best weapon level among the player's characters, at least 1, caps tools, weapons, armor
    // and wear alike.
    for (const CharacterData* character : pd.Characters()) {
        topLevel = std::max(topLevel, LevelOf(character->Equipment().GetWeaponItem().get()));
    }
    std::vector<const ItemProfile*> candidates;
    switch (genItemType) {
    case GenItemType::Resource:
    case GenItemType::Item: {
        // These two kinds are told apart by stack size alone: profiles that stack to 20 are
        // resources, those that stack to 5 are items.
        const int stack = genItemType == GenItemType::Resource ? 20 : 5;
        for (const ItemProfile* profile : gameData.Items()) {
            if (profile->MaxAmountInSlot() == stack) candidates.push_back(profile);
        }
        break;
    }
    case GenItemType::Tool: candidates = EquipmentUpToLevel(gameData, ItemType::Tool, topLevel, false); break;
    case GenItemType::Weapon: candidates = EquipmentUpToLevel(gameData, ItemType::Weapon, topLevel, true); break;
    case GenItemType::Armor: candidates = EquipmentUpToLevel(gameData, ItemType::Armor, topLevel, false); break;
    case GenItemType::Equipment: candidates = EquipmentUpToLevel(gameData, ItemType::Wear, topLevel, false); break;
    case GenItemType::Food:
        for (const ItemProfile* profile : gameData.Items()) {
            if (dynamic_cast<const FoodItemProfile*>(profile) && profile->Type() == ItemType::Food) candidates.push_back(profile);
        }
        break;
    case GenItemType::Count: break;
    }
    const ItemProfile* profile = PickRandom(candidates, draws);
    if (!profile) return nullptr;
    // From one piece to a full slot, both included.
    const int amount = draws.Range(1, profile->MaxAmountInSlot() + 1);
    Item design(profile, amount);
    ItemPtr item = ItemInventory::CreateItem(design, &gameData);
    if (!item) return nullptr;
    if (const EquipmentItemProfile* equipment = AsEquipment(profile)) {
        const int r = draws.Range(0, 1000);
        if (auto* tool = dynamic_cast<ItemTool*>(item.get())) {
            const int durability = static_cast<int>(tool->UsingValue());
            // Drawn before the zero test, so each piece of tool equipment takes the same number of
            // draws whatever its durability.
            const float u = draws.Range(1.f, static_cast<float>(durability) + 1.f);
            // A tool whose value is 0 from the start is left alone. Otherwise r below 200 out of
            // 1000, one case in five, sets 0; the rest get 1 up to the full value. With 50, a draw
            // of 17.8 gives 17.
            if (durability != 0) {
                // The draw can land on its upper end: never more than a new piece's durability.
                const int wear = r < 200 ? 0 : std::min(durability, static_cast<int>(u));
                SetWear(*tool, wear, gameData);
            }
        } else {
            engine::Log::Error("Loot " + equipment->Id() + " is equipment but not a tool item");
        }
    }
    return item;
}

// --- the camp ------------------------------------------------------------------------------------

void PvPDataOpponent::GenerateFighters(const IPlayerData& playerData, const IGameData& gameData, engine::Random& random) {
    const float target = static_cast<float>(playerData.PvPData().EnemyBattlePower());
    const int r = random.Range(0, 1000);
    // Two fighters in 40% of cases, three in 40%, four in 20%.
    const int count = r < 400 ? 2 : (r < 800 ? 3 : 4);

    // The fighters' looks come from a shuffle of their own, so no character repeats.
    const std::vector<const CharacterProfile*>& profiles = gameData.Characters();
    std::vector<int> order(profiles.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // The shuffle costs the main generator a single draw, so the number of characters in the
    // design data does not shift the draws that follow.
    engine::Random shuffle(random.NextU32());
    // Walks from the back, swapping each place with a random one at or before it; the first
    // entries of order then name distinct characters.
    for (size_t i = order.size(); i > 1; --i) {
        std::swap(order[i - 1], order[static_cast<size_t>(shuffle.Range(0, static_cast<int>(i)))]);
    }
    if (static_cast<int>(order.size()) < count) {
        engine::Log::Error("The design data has too few characters for an opponent of " + std::to_string(count));
    }

    _enemies.clear();
    // Too few characters means fewer fighters, not repeated ones.
    for (int i = 0; i < count && i < static_cast<int>(order.size()); ++i) {
        const float f = random.Range(0.7f, 1.3f);
        // An even share, varied by up to 30% either way. A target of 300 for three fighters gives
        // each about 70 to 130, so the sum only lands near the target.
        const int power = static_cast<int>(f * (target / static_cast<float>(count)));
        auto enemy = std::make_shared<PvPDataOpponentEnemy>();
        enemy->Generate(power, *profiles[static_cast<size_t>(order[static_cast<size_t>(i)])], playerData, gameData, &random);
        _enemies.push_back(std::move(enemy));
    }
    _winReward = std::make_shared<PvPDataReward>();
    _winReward->Generate(playerData, gameData, &random);
}

// Fills the opponent over several frames. The shared pointer keeps it alive during the waits,
// while the two references can go empty and are tested again before their next use.
engine::Task<bool> PvPDataOpponent::GenerateFake(std::shared_ptr<PvPDataOpponent> opponent,
                                                 engine::Ref<IPlayerData> playerData, engine::Ref<IGameData> gameData) {
    if (!playerData || !gameData) co_return true;
    // The point's id comes from the shared stream: ids must never repeat.
    opponent->_poiId = engine::NewUuidV4(engine::Random::Shared());
    // The generation's own generator, seeded from the running time: successive generations
    // differ, the same moment makes the same opponent, and no other draw of the game moves.
    const double running = engine::Engine::Current().time().realtimeSinceStartup;
    // Whole milliseconds: 12.3456 seconds seeds 12345.
    engine::Random random(static_cast<uint64_t>(running * 1000.0));
    opponent->_mapIndex = playerData->AdventureMapsData().MapIndex();

    // Only the map's obstacles take a place: the ground and its tiles have colliders under every
    // candidate, which would leave each camp on the last one.
    const int obstacleLayer = engine::LayerMask::NameToLayer(Constants::LAYER_MASK_NAME_OBSTACLE_MAP_OBJECT);
    // A layer number becomes a mask bit, 3 becoming 8. If the layer is unknown the mask is 0, no
    // place counts as blocked and the first candidate is taken.
    const int takenMask = obstacleLayer >= 0 ? static_cast<int>(1u << obstacleLayer) : 0;
    const engine::Vector3 van = playerData->AdventureMapsData().PlayerPos();
    const float a0 = random.Range(0.f, 2.f * std::numbers::pi_v<float>);
    engine::Vector3 candidate = van;
    // Starts at a random angle and goes round the van in 36 steps of 10 degrees, one full circle.
    // If every place is blocked, the last candidate is kept.
    for (int k = 0; k < 36; ++k) {
        const float angle = a0 + static_cast<float>(k) * (10.f * std::numbers::pi_v<float> / 180.f);
        candidate = {van.x + SPAWN_RADIUS_FROM_PLAYER * std::cos(angle), van.y, van.z + SPAWN_RADIUS_FROM_PLAYER * std::sin(angle)};
        const engine::Vector3 centre{candidate.x, candidate.y + 0.5f, candidate.z};
        // A radius of 0.45 around a centre 0.5 up leaves the sphere's lowest point 0.05 above the
        // candidate's height.
        const bool blocked = takenMask != 0 && engine::Physics::CheckSphere(centre, 0.9f * 0.5f, takenMask);
        // One candidate per frame; the wait comes before the exit, so even a free first place
        // costs a frame.
        co_await engine::NextFrame();
        if (!blocked) break;
    }
    // The data may have gone away during the waits; the dereferences below need both.
    if (!playerData || !gameData) co_return true;
    opponent->_posInMap = candidate;
    opponent->GenerateFighters(*playerData, *gameData, random);
    co_return true;
}

} // namespace game
