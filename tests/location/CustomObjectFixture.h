/*
 * Builds a camp in memory and lets a test drive it: the constructor sets the services up in the
 * order they depend on each other, Make turns a JSON template into a live object wired to them,
 * and Equip, Give and RunOrders supply tools, goods and time. The two doubles answer nothing by
 * themselves; they keep the callbacks of the calls they record, and a test runs these to play the
 * user's part. The raw pointers in CampWorld refer to components of objects made in its world, so
 * they hold only while it lives.
 */
#pragma once
// A camp for the custom-object tests: the player service on a new profile over small design data
// (wood, stone, fibre, a hammer, scissors, two characters, three van levels), hint and dialogue
// services that note what they were asked, and camp objects made from a small two-state
// template of any of the kinds.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/IDialogueSystem.h"
#include "core/LocalizationManager.h"
#include "data/hints/IHintSystem.h"
#include "data/items/CharacterProfile.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/GameData.h"
#include "data/items/GameDataTables.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/records/CharacterData.h"
#include "data/records/GDM_PvP.h"
#include "data/records/GDM_Van.h"
#include "data/saves/PlayerLogic.h"
#include "data/saves/RecordClassNames.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "location/CustomObjectVan.h"
#include "tests/data/saves/ProfileFixture.h"

namespace customobjecttest {

// Make's template spells the wood and stone ids out in its JSON, so a change here has to be made
// there too.
inline constexpr const char* kWood = "id-item-wood1";
inline constexpr const char* kStone = "id-item-stone1";
inline constexpr const char* kFibre = "id-item-fibre1";
inline constexpr const char* kHammer = "id-item-tool-hammer1";
inline constexpr const char* kScissors = "id-item-tool-scissors1";
inline constexpr const char* kThingId = "id-custom-object-thing";

// The hint service: each no-equipment and no-resources hint asked for, with its callback.
class HintsDouble : public engine::Component, public game::IHintSystem {
public:
    // Which of the first two members is filled depends on the hint: an equipment hint leaves items
    // empty, a resources hint leaves tool null.
    struct Asked {
        const game::EquipmentItemProfile* tool = nullptr;   // a no-equipment hint
        std::vector<game::ItemPtr> items;                  // a no-resources hint
        ChoiceCallback answer;
    };
    // Both kinds of hint share this list, oldest first, so a test can check their order as well as
    // their number.
    std::vector<Asked> asked;

    // The interface hands its events out by reference, so they have to be members that live as
    // long as the service; nothing in this class raises them.
    engine::Event<game::BuildingMenuPopup*>& OnBuildingMenuOpened() override { return menu; }
    engine::Event<game::BuildingPopup*, game::BuildingView*>& OnBuildingPopupOpened() override { return building; }
    engine::Event<>& OnHintPointerClosed() override { return closed; }
    engine::CanvasGroup* HintDim() const override { return nullptr; }
    void ActivateHintDimButton(engine::GameObject*, bool) override {}
    game::HintPointer* AddHintPointer(game::IHintable&) override { return nullptr; }
    game::HintPointer* AddHintPointer(engine::Transform&) override { return nullptr; }
    void ClearAllHintPointers() override {}
    void RemoveHintPointer(game::HintPointer*, engine::Transform*) override {}
    std::vector<game::HintPointer*> GetActiveHintPointers() const override { return {}; }
    game::ScreenPointer* GetScreenPointer(engine::Transform&) const override { return nullptr; }
    // The callback is stored and not called, so the asker gets no answer until a test calls it
    // through the list.
    void ShowNoEquipmentHint(const game::EquipmentItemProfile* tool, ChoiceCallback callback) override {
        asked.push_back({tool, {}, std::move(callback)});
    }
    // This hint and the other empty ones leave no trace in the list and drop their callbacks, so a
    // test that expects one of them needs it recorded first.
    void ShowNoWeaponHint(const game::CharacterProfile*, const game::BattleWeaponItemProfile*, ChoiceCallback) override {}
    void ShowNoItemHint(const game::ItemProfile*, ItemChoiceCallback, std::string) override {}
    void ShowNoItemHint(game::EquipmentType, ItemChoiceCallback, std::string) override {}
    void ShowNoResourcesHint(const std::vector<game::ItemPtr>& resources, ChoiceCallback callback) override {
        asked.push_back({nullptr, resources, std::move(callback)});
    }
    void ShowNoResourcesHintForCastleRepair(const game::ItemPtr&, ChoiceCallback) override {}
    void ShowCharacterHealHint(game::CharacterView*, std::function<void()>) override {}
    void ShowCharacterMapHealHint(const game::CharacterProfile*, ChoiceCallback) override {}

private:
    engine::Event<game::BuildingMenuPopup*> menu;
    engine::Event<game::BuildingPopup*, game::BuildingView*> building;
    engine::Event<> closed;
};

// The dialogue service: each dialogue started, with its flags and callbacks.
class DialoguesDouble : public engine::Component, public game::IDialogueSystem {
public:
    // The arguments of one StartDialogue call, kept so that a test can finish the dialogue or pick
    // a choice later.
    struct Started {
        std::string id;
        std::function<void()> onFinished;
        std::function<void(int)> onChoice;
        bool choice1 = false, choice2 = false, hideUi = false;
    };
    std::vector<Started> started;

    engine::Event<std::string>& OnDialogueFinished() override { return finished; }
    // No dialogue plays and the finished event is not raised here; whatever waits for the end goes
    // on when a test calls the stored onFinished or onChoice.
    void StartDialogue(std::string id, std::function<void()> onFinished, std::function<void(int)> onChoice, bool choice1,
                       bool choice2, bool needHideUi) override {
        started.push_back({std::move(id), std::move(onFinished), std::move(onChoice), choice1, choice2, needHideUi});
    }
    engine::SpriteRef AddDialogueCharacter(const game::DialogueLineInfo&) override { return {}; }
    const game::DialogueActorInfo* GetDialogueActor(std::string_view) const override { return nullptr; }

private:
    engine::Event<std::string> finished;
};

// The caller owns the profile, and Tables moves it into its item list. The limit of 100 is far
// above the ToolDamage of 3 in Make's template.
inline std::unique_ptr<game::EquipmentItemProfile> Tool(std::string id, game::EquipmentType type) {
    auto tool = std::make_unique<game::EquipmentItemProfile>(game::ItemType::Tool);
    tool->SetId(std::move(id));
    tool->SetClass(std::string(game::RecordClassNames::ItemTool));
    tool->SetEquipmentType(type);
    tool->SetMaxUsingLimit(100);
    return tool;
}

inline game::GameDataTables Tables() {
    game::GameDataTables tables;
    // The order counts: stone must stay second, for the van's cost further down takes its profile
    // from items[1].
    for (const char* id : {kWood, kStone, kFibre}) {
        auto item = std::make_unique<game::ItemProfile>();
        item->SetId(id);
        item->SetMaxAmountInSlot(99);
        tables.items.push_back(std::move(item));
    }
    tables.items.push_back(Tool(kHammer, game::EquipmentType::Hammer));
    tables.items.push_back(Tool(kScissors, game::EquipmentType::Scissors));
    for (const char* id : {"id-character-ash", "id-character-bo"}) {
        auto character = std::make_unique<game::CharacterProfile>();
        character->SetId(id);
        character->SetFirstHPValue(1000.f);
        character->SetFirstEnergyValue(50.f);
        character->SetFirstSpawnPoint({0.f, 0.f, 0.f});
        tables.characters.push_back(std::move(character));
    }
    tables.initialCharacterIds = {"id-character-ash", "id-character-bo"};
    auto storage = std::make_unique<game::BuildingProfile>();
    storage->SetId("id-building-storage");
    tables.buildings.push_back(std::move(storage));
    // Level 0 is the repaired van; the upgrade to level 1 takes 4 stone and 50 s.
    const game::ItemProfile* stone = tables.items[1].get();
    auto van = std::make_unique<game::GDM_Van>();
    // An entry's index is the level it leads to, so entry 0 keeps its defaults and, with three
    // entries, level 2 is the last one.
    std::vector<game::VanLevelParameters> levels(3);
    levels[1].OrderTime = 50.f;
    // The item is built from a plain pointer to the stone profile. Moving the tables moves the
    // unique_ptr and not the profile, so the address stays the same when they are returned.
    levels[1].NeedResources = {std::make_shared<const game::Item>(stone, 4)};
    levels[1].Icon = engine::SpriteRef("Icons/Van/van-2");
    levels[2].OrderTime = 90.f;
    van->SetLevelParameters(std::move(levels));
    tables.modules.push_back(std::move(van));
    auto pvp = std::make_unique<game::GDM_PvP>();
    pvp->MaxCountScanOpponents = 3;
    tables.modules.push_back(std::move(pvp));
    return tables;
}

// The player service of these tests; the camp has no notification service to remind anyone.
class CampLogic : public game::PlayerLogic {
public:
    void SendOrderCompleteNotification(int) override {}
};

// The services of a camp on a new profile whose saves are kept in memory, and objects made in it.
struct CampWorld {
    // The asset root is set in the initializer list because the body already names an asset by a
    // path relative to it.
    CampWorld() : assets(BRAMBLEHOLT_ASSETS_DIR) {
        // The shipped texts: a new profile takes its name from them.
        engine::GameObject& texts = world.Create("LocalizationManager");
        // The object is off while the component is added, so that languagesData is filled in
        // before the component is switched on.
        texts.SetActive(false);
        texts.AddComponent<game::LocalizationManager>()->languagesData = engine::TextAssetRef("Localization/Localization");
        texts.SetActive(true);
        gameData = &world.CreateWith<game::GameData>("GameData");
        gameData->SetTables(Tables());
        recording = &world.CreateWith<profiletest::RecordingRepository>("Recording");
        logic = &world.CreateWith<CampLogic>("PlayerDataAndLogic");
        logic->SetRepository(engine::Ref<game::IRepository<game::ServerPlayer>>(recording));
        logic->SetGameData(engine::Ref<game::IGameData>(gameData));
        // The reset comes after the repository and the game data are set, since a new profile is
        // built from the tables; the actors on the next line are made from its characters and so
        // have to follow it.
        logic->ResetPlayerProfile();
        logic->OrderScheduler().CreateDefaultActorsFromCharacters();
        hints = &world.CreateWith<HintsDouble>("HintSystem");
        dialogues = &world.CreateWith<DialoguesDouble>("DialogueSystem");
        world.Step();
        // Saves made during the set-up are dropped, so a test starts with an empty list and counts
        // only its own.
        recording->saved.clear();
    }
    // A destructor's body runs before the members go, so the cache is emptied while the world and
    // the asset root still exist.
    ~CampWorld() { engine::Assets::ClearCache(); }

    game::CustomObjectServices Services() {
        game::CustomObjectServices s;
        s.gameData = gameData;
        // One PlayerLogic fills both roles, so a change made through one interface is seen through
        // the other.
        s.playerData = logic;
        s.playerLogic = logic;
        s.hintSystem = hints;
        s.dialogueSystem = dialogues;
        return s;
    }

    // A started object of that kind: state 0 (part "State0") needs a hammer and 2 wood, hands out
    // 1 stone, sets the flag "thing_done" and moves to state 1 (part "State1"); state 1 stays.
    // `id` "" leaves the object without one of its own.
    template <class Kind = game::CustomObjectVan>
    Kind* Make(const std::string& kind = "CustomObjectVan", const std::string& id = kThingId) {
        // The kind and the id are spliced into the JSON as they stand, so neither may contain a
        // quote. The string names the component to create, while the template argument is the type
        // looked up afterwards; a base type finds a derived kind, as tests do that make a bridge
        // with the default CustomObjectVan.
        const std::string text = R"({"name": "Thing", "components": {
            "BoxCollider": {"size": [2, 1, 2], "center": [0, 0.5, 0]},
            ")" + kind + R"(": {"_id": ")" + id + R"(", "repairPopupTitleTextId": "text-id-thing-repair",
                "actionButtonTextId": "text-id-thing-button", "obstacles": "#obstacles", "orderActionEffect": "#effect",
                "StateInfos": [
                    {"TitleTextId": "text-id-thing-broken", "StateObj": "#s0", "contactPos": "#contact",
                     "contactIcon": "Icons/Items/tool-hammer1", "StatePopup": "UI/Popups/CustomObjects/VanRepairBubble",
                     "AniName": "Building", "AniTime": 12, "OrderProcessTitleTextId": "text-id-thing-process",
                     "ReqEquipment": "Hammer", "ToolDamage": 3,
                     "ReqItems": [{"Id": "id-item-wood1", "Amount": 2}], "TakeItems": [{"Id": "id-item-stone1", "Amount": 1}],
                     "NextState": 1,
                     "_actionParameters": {"_forCompleteOrder": [{"_paramName": "thing_done", "_paramValue": "1"}]}},
                    {"StateObj": "#s1", "StatePopup": "UI/Popups/CustomObjects/VanRepairBubble", "NextState": 1}
                ]}},
            "children": [
                {"name": "Contact", "id": "contact", "transform": {"position": [0, 0, -2]}},
                {"name": "Obstacles", "id": "obstacles"},
                {"name": "Effect", "id": "effect", "active": false},
                {"name": "State0", "id": "s0"},
                {"name": "State1", "id": "s1", "active": false}
            ]})";
        auto asset = engine::TemplateAsset::Parse(text, "Test/Thing", "Thing.json");
        engine::GameObject* object = engine::Instantiate(*asset);
        auto* thing = object ? object->GetComponent<Kind>() : nullptr;
        // The services go in before the step, so the object has them when it starts. If the
        // component was not found, the step still runs and null is returned, which callers have to
        // check.
        if (thing) thing->SetServices(Services());
        world.Step();
        return thing;
    }

    // The first character wears a new tool of that profile.
    void Equip(const char* toolId) {
        const game::ItemProfile* profile = gameData->GetItemProfile(toolId);
        game::ItemPtr tool = game::ItemInventory::CreateStockItem(game::Item(profile, 1), gameData);
        logic->Inventory().AddItem(tool);
        // The front character is taken without a check, so the profile must have at least one.
        logic->EquipItem(logic->Characters().front()->Id(), tool);
    }
    void Give(const char* id, int amount) {
        logic->Inventory().AddItem(
            game::ItemInventory::CreateStockItem(game::Item(gameData->GetItemProfile(id), amount), gameData));
    }
    int Stock(const char* id) const { return logic->Inventory().GetItemAmount(id); }
    // Steps the orders second by second (as the camp's tick does) until `done` or `seconds` pass.
    void RunOrders(double seconds, const std::function<bool()>& done = {}) {
        // The condition is tested before each round, so one that already holds runs nothing, and
        // without one the full time passes. Parts of a second round up: 2.5 gives rounds at 0, 1
        // and 2, three seconds of orders.
        for (double t = 0.0; t < seconds && !(done && done()); t += 1.0) {
            // The orders advance first and the world after them, so that objects can react to a
            // finished order before the condition is tested again.
            logic->UpdateOrders(1.0, false);
            world.Step(4);
        }
    }

    // Members are destroyed in reverse order, so the world, declared first, outlives the asset
    // root.
    testsupport::TestWorld world;
    engine::ScopedAssetRoot assets;
    game::GameData* gameData = nullptr;
    profiletest::RecordingRepository* recording = nullptr;
    CampLogic* logic = nullptr;
    HintsDouble* hints = nullptr;
    DialoguesDouble* dialogues = nullptr;
};

} // namespace customobjecttest
