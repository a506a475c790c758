/*
 * Builds a small world in which a resource can be made from template text and asked what can be
 * mined from it. The constructor sets up the texts and the design data and runs one frame; Make
 * then parses a template, hands the new resource that design data and runs another frame. The
 * tests' expected options follow from the item tables, so a change of their order or numbers has
 * to be made in both places.
 */
#pragma once
// A camp scene for resource tests: design data with two axes, a pick and their yields, the
// shipped texts, and resources made from small templates.
#include <memory>
#include <string>

#include "TestWorld.h"
#include "core/LocalizationManager.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/GameData.h"
#include "data/items/GameDataTables.h"
#include "data/items/ItemProfile.h"
#include "data/saves/RecordClassNames.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "location/ResourceView.h"

namespace resourcetest {

inline constexpr const char* kWood = "id-item-wood1";
inline constexpr const char* kStone = "id-item-stone1";
inline constexpr const char* kStoneAxe = "id-item-tool-axe1";
inline constexpr const char* kIronAxe = "id-item-tool-axe2";
inline constexpr const char* kOddAxe = "id-item-tool-axe-odd";
inline constexpr const char* kPick = "id-item-tool-pick1";

// With 0.7 added to the split wear, cutting and rounding give different answers: wear 2 sums to
// 1.0 + 1.7 = 2.7 and counts as 2, wear 4 sums to 4.7 and counts as 4.
inline std::unique_ptr<game::EquipmentItemProfile> Tool(std::string id, game::EquipmentType type, float wear,
                                                        std::string yields, float amount) {
    auto tool = std::make_unique<game::EquipmentItemProfile>(game::ItemType::Tool);
    tool->SetId(std::move(id));
    tool->SetClass(std::string(game::RecordClassNames::ItemTool));
    tool->SetEquipmentType(type);
    // Wear and amount split over two effects each, summed and cut to whole numbers.
    tool->SetEffects({game::EquipmentEffect(game::EffectType::DurabilityConsumption, wear * 0.5f),
                      game::EquipmentEffect(game::EffectType::DurabilityConsumption, wear * 0.5f + 0.7f),
                      game::EquipmentEffect(game::EffectType::GatheringResourceId, yields),
                      game::EquipmentEffect(game::EffectType::GatheringAmount, amount)});
    return tool;
}

// The icon path comes from the id, so a test can name the expected sprite from the item alone.
inline std::unique_ptr<game::ItemProfile> Plain(std::string id) {
    auto item = std::make_unique<game::ItemProfile>();
    item->SetId(id);
    item->SetIconSprite(engine::SpriteRef("Icons/Items/" + id));
    return item;
}

// Item table order: iron axe, wood, pick, stone axe, stone, an axe that yields something unknown.
inline game::GameDataTables Tables() {
    // The iron axe comes first although its id sorts after the stone axe's, and the pick sits
    // between the axes, so options sorted by id or taken from the wrong kind would show.
    game::GameDataTables tables;
    tables.items.push_back(Tool(kIronAxe, game::EquipmentType::Axe, 2.f, kWood, 5.f));
    tables.items.push_back(Plain(kWood));
    tables.items.push_back(Tool(kPick, game::EquipmentType::Pick, 4.f, kStone, 2.f));
    tables.items.push_back(Tool(kStoneAxe, game::EquipmentType::Axe, 4.f, kWood, 2.f));
    tables.items.push_back(Plain(kStone));
    tables.items.push_back(Tool(kOddAxe, game::EquipmentType::Axe, 1.f, "id-item-nowhere", 1.f));
    return tables;
}

struct ResourceWorld {
    // Declared before the world, so the asset root is set before the world is built and outlives
    // it.
    engine::ScopedAssetRoot assets{BRAMBLEHOLT_ASSETS_DIR};
    testsupport::TestWorld world;
    game::GameData* gameData = nullptr;

    ResourceWorld() {
        engine::GameObject& texts = world.Create("LocalizationManager");
        // Switched off until the component has its language data, so that it does not come up
        // without it.
        texts.SetActive(false);
        texts.AddComponent<game::LocalizationManager>()->languagesData = engine::TextAssetRef("Localization/Localization");
        texts.SetActive(true);
        gameData = &world.CreateWith<game::GameData>("GameData");
        gameData->SetTables(Tables());
        world.Step();
    }
    ~ResourceWorld() { engine::Assets::ClearCache(); }

    // A started resource of that mining type; `extra` adds fields to its component.
    game::ResourceView* Make(std::string miningType, std::string extra = {}, engine::GameObject* parent = nullptr) {
        // The extra text is spliced in right after the name field, so it must bring its own
        // leading comma, as in , "_isCleanableResource": true.
        const std::string text = R"({"name": "Res", "components": {"ResourceView": {"_miningType": ")" + miningType +
                                 R"(", "_name": "text-id-resource-tree-name")" + extra + "}}}";
        auto asset = engine::TemplateAsset::Parse(text, "Test/Res", "Res.json");
        engine::Placement at;
        at.parent = parent;
        auto* view = engine::Instantiate(*asset, at)->GetComponent<game::ResourceView>();
        view->SetServices(gameData, nullptr, nullptr);
        world.Step();
        return view;
    }
};

} // namespace resourcetest
