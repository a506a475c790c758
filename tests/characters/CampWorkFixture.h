/*
 * Puts the real player service, composition root and path graph into a test world, with doubles
 * that record what orders and characters ask of them. CampWorld's constructor creates and wires
 * the services, gives the player a profile and scans the graph; BuildCamp then has to run before a
 * character's view is looked up, since it makes the bodies. After that a test places trees or
 * benches, which rescan the graph, starts orders with Mine or Craft and lets time pass through
 * StepUntil. The results are read from the stock, the records and the doubles' counters.
 */
#pragma once
// A small camp for the character tests: the player service over a new profile (its saves kept in
// memory), the shipped character body for each of its characters, a storage building, and the
// path graph they walk on. Trees and workbenches are test doubles of what the orders and the
// character's states ask of them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TestWorld.h"
#include "app/compose/GameCompositionRoot.h"
#include "characters/CharacterState.h"
#include "characters/CharacterView.h"
#include "characters/CraftingType.h"
#include "core/CharacterStatusType.h"
#include "core/GameContextRoot.h"
#include "core/IBuildingView.h"
#include "core/popups/IStoragePopup.h"
#include "core/ICharacterStatusPopup.h"
#include "core/IGameFactory.h"
#include "core/LocalizationManager.h"
#include "core/popups/BasePopup.h"
#include "data/camp/IBuilding.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/EquipmentEffect.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/GameData.h"
#include "data/items/GameDataTables.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemTool.h"
#include "data/items/Storage.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/CharacterData.h"
#include "data/records/GDM_PvP.h"
#include "data/saves/PlayerLogic.h"
#include "data/saves/RecordClassNames.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/nav/PathfindingSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "location/ResourceView.h"
#include "tests/data/saves/ProfileFixture.h"

namespace campwork {

inline constexpr const char* kGustav = "id-character-gustav";
inline constexpr const char* kFabricia = "id-character-fabricia";
inline constexpr const char* kWood = "id-item-wood";
inline constexpr const char* kStone = "id-item-stone";
inline constexpr const char* kPlank = "id-item-plank";
inline constexpr const char* kAxe = "id-item-tool-axe";
inline constexpr const char* kPlanksRecipe = "id-recipe-planks";
// The path graph treats colliders on this layer as obstacles, so the storage, trees and benches
// are put on it before a scan.
inline constexpr int kBuildingLayer = 9;
inline constexpr float kAxeGathering = 4.f;   // seconds of chopping before the collecting

// The camp's storage: where the characters carry what they made.
class TestStorage : public engine::Component, public game::IBuilding {
public:
    const std::string& Id() const override { return id; }
    int Level() const override { return 0; }
    const game::BuildingProfile* BuildingProfile() const override { return nullptr; }
    const engine::Transform& Transform() const override { return transform(); }
    const std::string& BuildingPopupPath() const override { return popupPath; }
    bool IsEnabledToMove() const override { return false; }
    // Recorded by TestFactory when this building's popup is opened.
    std::string id = "storage-1";
    std::string popupPath;
};

// What a mining order and the character need of a tree, beside its real resource view.
class TestTree : public engine::Component, public game::IResourceView {
public:
    const std::string& ResourceId() const override { return id; }
    engine::Transform* ResourceTransform() const override { return &transform(); }
    // Returns a copy, so a change to rules reaches later calls but not a list already handed out.
    std::vector<game::ServerMiningInfo> MiningInfoRecords() const override { return rules; }
    // Taken from the real view on the same object, so the template's _collectTime decides; without
    // a view the time is 0.
    float CollectTime() const override { return view() ? view()->CollectTime() : 0.f; }
    game::ActionParameters* ResourceActionParameters() override { return nullptr; }
    const engine::SpriteRef& OrderIconSprite() const override { return icon; }
    void SetCleanable(bool) override {}
    // Hands the removal to the real view, and does nothing on a tree without one.
    void RemoveResource() override {
        if (game::ResourceView* v = view()) v->Remove();
    }
    // Looked up at each call instead of kept, so this component may be added before or after the
    // view.
    game::ResourceView* view() const { return GetComponent<game::ResourceView>(); }

    std::string id = "tree-1";
    std::vector<game::ServerMiningInfo> rules;
    engine::SpriteRef icon;
};

// A workbench: the crafting order's target and the crafter's building, whose working look
// counts the strokes that restart it.
class TestWorkbench : public engine::Component,
                      public game::ICraftBuildingView,
                      public game::IBuildingView,
                      public game::IBuildingAction {
public:
    // ICraftBuildingView
    const std::string& BuildingViewId() const override { return id; }
    engine::Transform* BuildingTransform() const override { return &transform(); }
    // Null until it is set, as CampWorld's Workbench does.
    engine::Transform* CraftPoint() const override { return craftPoint; }
    // IBuildingView
    void SetBuildingProcessPopup(game::BasePopup*) override {}
    void Setup(int, bool, const std::string&) override {}
    game::BasePopup* BuildingProcessPopup() const override { return nullptr; }
    void SetBuildingProcessVfxVisible(bool) override {}
    void SetBuildingProcessView(bool, bool) override {}
    void SetBuilt(bool) override {}
    void Upgrade(bool) override {}
    game::CraftingType CraftingType() const override { return game::CraftingType::General; }
    bool IsEnabledToMove() const override { return movable; }
    void SetIsEnabledToMove(bool enabled) override { movable = enabled; }
    // The character is noted on switching off as well as on, so workedBy can still name the last
    // crafter when working is false; read the two together.
    void SetCraftActionActive(game::ICharacterView* character, bool active) override {
        working = active;
        workedBy = character;
    }
    // The bench is its own action, so strokes asked for through this pointer are counted in
    // strokes.
    game::IBuildingAction* BuildingCraftAction() override { return this; }
    // IBuildingAction
    void DoAction() override { ++strokes; }

    std::string id = "workbench-1";
    engine::Transform* craftPoint = nullptr;
    bool movable = true;
    bool working = false;
    game::ICharacterView* workedBy = nullptr;
    int strokes = 0;
};

// A bubble the fake factory opens over a character.
class TestBubble : public game::BasePopup, public game::ICharacterStatusPopup {
public:
    void Setup(game::ICharacterView*, game::CharacterStatusType type, bool) override { statusType = type; }
    engine::Event<>& OnClicked() override { return clicked; }
    void SetCloseOnClick(bool value) override { closeOnClick = value; }
    game::CharacterStatusType statusType{};
    bool closeOnClick = false;
    // Firing this stands for the player's tap and runs the callback subscribed in
    // CreateCharacterStatusPopup.
    engine::Event<> clicked;
};

// The storage building's popup as the full-storage reactions open it.
class TestStoragePopup : public game::BasePopup, public game::IStoragePopup {
public:
    void HighlightFirstLockedSlot() override { ++highlighted; }
    void ScrollToEnd() override { ++scrolled; }
    int highlighted = 0;
    int scrolled = 0;
};

// The factory as the character sees it: status bubbles (one per character, as the real one
// keeps them) and the character screen; everything else is out of these tests' camp.
class TestFactory : public engine::Component, public game::IGameFactory {
public:
    const engine::SpriteRef& HardCoinsIcon() const override { return icon; }
    std::optional<engine::Vector3> PreferredBuildingPosition() const override { return std::nullopt; }
    void SetPreferredBuildingPosition(std::optional<engine::Vector3>) override {}
    engine::Event<game::BasePopup*>& OnPopupCreated() override { return created; }
    void SetRoots(engine::Transform*, engine::Transform*, engine::Transform*) override {}
    void Setup(engine::Ref<game::IGameController>, engine::Ref<game::IPlayerLogic>) override {}
    game::IGameStage* CreateGameStage(std::string_view) override { return nullptr; }
    bool CanCreateGameStage(std::string_view) override { return false; }
    game::IBuildingView* CreateBuilding(const game::BuildingProfile*, engine::Transform*, bool, int, const std::string&,
                                        bool) override {
        return nullptr;
    }
    engine::GameObject* CreateHintPointer(engine::Transform&) override { return nullptr; }
    game::BasePopup* CreateBuildingProcessPopup(engine::GameObject&) override { return nullptr; }
    // Makes a new popup at each call, whichever building asks, and adds to both lists together, so
    // popupsFor[i] names the building of storagePopups[i].
    game::BasePopup* CreatePopupForBuilding(game::IBuilding& building, bool) override {
        auto* popup = scene().CreateGameObject("StoragePopup").AddComponent<TestStoragePopup>();
        popupsFor.push_back(building.Id());
        storagePopups.push_back(popup);
        return popup;
    }
    void CreateInfoPopup(const std::string&) override {}
    game::BasePopup* CreateBuildingInteractionPopup(game::IBuilding&, Callback) override { return nullptr; }
    engine::GameObject* CreateOrderTargetIcon(engine::Transform&) override { return nullptr; }
    engine::GameObject* CreateOrderProgressLine(engine::Transform&, game::IOrder2*) override { return nullptr; }
    game::ICustomObjectPopup* CreateCustomObjectPopup(const engine::TemplateRef&, engine::Transform&) override { return nullptr; }
    game::IVanInteractionPopup* CreateVanInteractionPopup(game::ICustomObjectView&) override { return nullptr; }
    game::BasePopup* CreateHealingProcessPopup(engine::GameObject&, game::CharacterData&) override { return nullptr; }
    // Opens a bubble in place of the character's earlier one. A character that is not a
    // CharacterView gets null and leaves no entry.
    game::ICharacterStatusPopup* CreateCharacterStatusPopup(game::ICharacterView* character, game::CharacterStatusType type,
                                                           Callback callback, bool) override {
        auto* view = dynamic_cast<game::CharacterView*>(character);
        if (!view) return nullptr;
        if (game::BasePopup* earlier = view->StatusPopup()) scene().DestroyNow(earlier->gameObject());
        auto* bubble = scene().CreateGameObject("StatusBubble").AddComponent<TestBubble>();
        bubble->Setup(character, type, true);
        // The subscription is tied to the bubble's object and ends with it; an empty callback is
        // not subscribed at all.
        if (callback) bubble->clicked.Subscribe(std::move(callback)).AddTo(bubble->gameObject());
        // The list is a history: entries stay when their bubble is destroyed, so its size counts
        // openings, not the bubbles on show.
        bubbles.push_back({character->Id(), type});
        character->SetStatusPopup(bubble);
        return bubble;
    }
    void ClearAllCharacterStatusPopups() override {}
    std::vector<std::string> popupsFor;              // the buildings whose popup was opened
    std::vector<TestStoragePopup*> storagePopups;
    game::ICharacterStatusPopup* CreateStatusPopup(engine::Transform&, game::CharacterStatusType, Callback) override {
        return nullptr;
    }
    game::ICharacterPopup* CreateCharacterPopup(game::ICharacterView& character) override {
        characterScreens.push_back(character.Id());
        return nullptr;
    }
    game::IObjectInteractionPopup* CreateObjectInteractionPopup(engine::Transform&, float, const std::string&,
                                                               const engine::SpriteRef&, Callback) override {
        return nullptr;
    }
    engine::GameObject* CreateBuildingDynamicTitle(engine::Transform&) override { return nullptr; }
    engine::GameObject* CreateCharacter(game::CharacterData&, const game::CharacterProfile&, game::IPlayerData*,
                                        game::IGameData*) override {
        return nullptr;
    }
    void ClearLocationCharacters() override {}
    engine::GameObject* CreateMilitantStump(int, engine::Vector3, int, float) override { return nullptr; }
    void CreateCollectedResources(std::vector<engine::SpriteRef>, std::vector<int>, engine::Vector3,
                                  engine::Ref<engine::Transform>, float) override {}

    struct Bubble {
        std::string character;
        game::CharacterStatusType type;
    };
    std::vector<Bubble> bubbles;
    std::vector<std::string> characterScreens;
    engine::SpriteRef icon;
    engine::Event<game::BasePopup*> created;
};

// Makes the record form of an item, as mining rules use for their yield. UniqId is the same for
// all records made here, so it cannot tell two of them apart.
inline game::ServerPlayerItem ItemRecord(const char* id, int amount) {
    game::ServerPlayerItem r;
    r.Class = std::string(game::RecordClassNames::Item);
    r.Id = id;
    r.UniqId = "u";
    r.Amount = amount;
    return r;
}

// Wood, stone (one a slot, to fill the storage with), planks, an axe that chops in 4 s, the
// planks recipe (2 wood, 5 s) and the characters the profile starts with.
inline game::GameDataTables Tables(int characters) {
    game::GameDataTables tables;
    // The order matters: the recipe below takes wood as items[0] and plank as items[2], so a new
    // item belongs after these. One stone fills a slot, so five stones take five slots, whereas 40
    // wood take one.
    for (auto [id, perSlot] : {std::pair{kWood, 40}, std::pair{kStone, 1}, std::pair{kPlank, 40}}) {
        auto item = std::make_unique<game::ItemProfile>();
        item->SetId(id);
        item->SetType(game::ItemType::Resource);
        item->SetClass(std::string(game::RecordClassNames::Item));
        item->SetMaxAmountInSlot(perSlot);
        tables.items.push_back(std::move(item));
    }
    auto axe = std::make_unique<game::EquipmentItemProfile>(game::ItemType::Tool);
    axe->SetId(kAxe);
    axe->SetClass(std::string(game::RecordClassNames::ItemTool));
    axe->SetEquipmentType(game::EquipmentType::Axe);
    axe->SetMaxUsingLimit(100);
    // The value is in seconds and comes before the tree's own 2 s, so a tree from Tree takes 4 + 2
    // = 6 s of work, walking not counted.
    axe->SetEffects({game::EquipmentEffect(game::EffectType::GatheringTime, kAxeGathering)});
    tables.items.push_back(std::move(axe));

    auto recipe = std::make_unique<game::CraftRecipe>();
    recipe->SetId(kPlanksRecipe);
    recipe->SetCraftingTime(5);
    recipe->SetToolDamage(0);
    // Built from raw pointers to profiles the tables own. Moving the tables moves the unique_ptrs
    // but not the profiles, so such pointers stay good after the return.
    game::Item wood(tables.items[0].get(), 2);
    game::Item plank(tables.items[2].get(), 1);
    recipe->SetIngredients({std::make_shared<game::Item>(wood)});
    recipe->SetResultingItems({std::make_shared<game::Item>(plank)});
    tables.craftRecipes.push_back(std::move(recipe));

    // The order decides who is in: a count of one means kGustav alone, two adds kFabricia, and a
    // larger number is cut to two by the loop's second bound.
    const std::vector<std::pair<const char*, engine::Vector3>> people = {{kGustav, {0.f, 0.f, -3.f}},
                                                                       {kFabricia, {-3.f, 0.f, -3.f}}};
    for (int i = 0; i < characters && i < static_cast<int>(people.size()); ++i) {
        auto profile = std::make_unique<game::CharacterProfile>();
        profile->SetId(people[i].first);
        profile->SetTemplate(engine::TemplateRef("Characters/CampCharacter"));
        profile->SetFirstSpawnPoint(people[i].second);
        profile->SetFirstHPValue(1000.f);
        profile->SetFirstEnergyValue(50.f);
        profile->SetShirtColor(engine::Color(0.8f, 0.2f, 0.2f, 1.f));
        tables.initialCharacterIds.push_back(people[i].first);
        tables.characters.push_back(std::move(profile));
    }
    auto storage = std::make_unique<game::BuildingProfile>();
    storage->SetId("id-building-storage");
    tables.buildings.push_back(std::move(storage));
    auto pvp = std::make_unique<game::GDM_PvP>();
    pvp->MaxCountScanOpponents = 3;
    tables.modules.push_back(std::move(pvp));
    return tables;
}

// The camp after its set-up: characters standing at their spawn points as the scene's actors,
// the storage at (6, 0, 0), the one-second tick running.
struct CampWorld {
    // Declared before world, so it is destroyed after it: members go in reverse order, and the
    // objects can still reach the assets while they are torn down.
    engine::ScopedAssetRoot assets{BRAMBLEHOLT_ASSETS_DIR};
    testsupport::TestWorld world;
    // Plain pointers to objects that live in world; they are set in the constructor and last as
    // long as it does.
    game::GameData* gameData = nullptr;
    game::PlayerLogic* logic = nullptr;
    profiletest::RecordingRepository* saves = nullptr;
    TestFactory* factory = nullptr;
    TestStorage* storage = nullptr;
    engine::GameObject* characters = nullptr;

    // characterCount takes effect through the tables. A null savedProfile starts a new profile;
    // otherwise the given one is loaded against the same tables, so it should use their ids.
    explicit CampWorld(int characterCount = 1, const game::ServerPlayer* savedProfile = nullptr) {
        engine::GameObject& texts = world.Create("LocalizationManager");
        // Asleep until languagesData is set, so the component finds its texts when it becomes
        // active.
        texts.SetActive(false);
        texts.AddComponent<game::LocalizationManager>()->languagesData = engine::TextAssetRef("Localization/Localization");
        texts.SetActive(true);
        gameData = &world.CreateWith<game::GameData>("GameData");
        gameData->SetTables(Tables(characterCount));
        saves = &world.CreateWith<profiletest::RecordingRepository>("LocalRepository");
        factory = &world.CreateWith<TestFactory>("GameFactory");
        logic = &world.CreateWith<game::PlayerLogic>("PlayerDataAndLogic");
        logic->SetRepository(engine::Ref<game::IRepository<game::ServerPlayer>>(saves));
        logic->SetGameData(engine::Ref<game::IGameData>(gameData));
        // The composition root binds the services this camp has; the others are out of it.
        testsupport::LogCapture::ExpectError("Cannot bind ");
        // The expectations come before the root is created, so that messages logged as it binds
        // are already allowed for.
        testsupport::LogCapture::ExpectError("Nothing is bound to game::IUISystem");
        testsupport::LogCapture::ExpectError("Nothing is bound to game::NotificationsController");
        world.CreateWith<game::GameCompositionRoot>("GameContextRoot");

        engine::GridGraphConfig config;
        // 48 cells of 0.5 make 24 units a side, so from the origin at -12 the graph covers -12 to
        // 12 in x and z. Trees, benches and spawn points have to lie inside this square to be
        // reached.
        config.width = 48;
        config.depth = 48;
        config.cellSize = 0.5f;
        config.origin = {-12.f, 0.f, -12.f};
        // A mask has one bit per layer: 1 << 9 is 512, the building layer alone.
        config.obstacleMask = 1 << kBuildingLayer;
        engine::PathfindingSystem::Current().SetGraph(0, config);

        engine::GameObject& building = world.Create("Building_Storage");
        building.SetLayer(kBuildingLayer);
        building.transform().SetPosition({6.f, 0.f, 0.f});
        building.AddComponent<engine::BoxCollider>()->SetSize({2.f, 2.f, 2.f});
        storage = building.AddComponent<TestStorage>();
        characters = &world.Create("Characters");
        world.Step();

        if (savedProfile) {
            game::SerializerParams prms;
            // One GameData object serves as all three sources, so the saved items and records
            // resolve against the fixture's tables.
            prms.gameData = gameData;
            prms.itemProfiles = gameData;
            prms.recordProfiles = gameData;
            logic->Deserialize(*savedProfile, prms);
        } else {
            logic->ResetPlayerProfile();
        }
        engine::PathfindingSystem::Current().Scan(0);
    }
    // Runs before the members are destroyed, so the cache is emptied while this fixture's asset
    // root is still in place, and the next fixture loads afresh.
    ~CampWorld() { engine::Assets::ClearCache(); }

    // The camp stage's set-up: a body per record, then the service's two phases (the characters
    // become the order actors in the second).
    void BuildCamp() {
        // The records come from the profile, so this needs the constructor's reset or load.
        // Calling it twice would give each record a second body.
        for (game::CharacterData* record : logic->Characters()) {
            engine::Placement at;
            at.parent = characters;
            at.position = record->Pos();
            engine::GameObject* body = engine::Instantiate(engine::Assets::LoadTemplate("Characters/CampCharacter"), at);
            ASSERT_NE(body, nullptr);
            // The name is the key by which Character finds the body.
            body->SetName(record->Id());
            auto* view = body->GetComponent<game::CharacterView>();
            view->SetProfile(*record->Profile());
            view->Setup(logic, gameData, logic);
        }
        // Comes after the loop, so every body exists when the service takes the characters as
        // actors.
        logic->UpdateAfterChangingStage(nullptr);
        world.Step(6);
    }

    // Needs BuildCamp to have run and an id from the profile, as the body found is dereferenced at
    // once.
    game::CharacterView& Character(const char* id) {
        return *characters->Find(id)->GetComponent<game::CharacterView>();
    }
    // Works before BuildCamp, since records belong to the profile; the id has to be one of its
    // characters.
    game::CharacterData& Record(const char* id) { return *logic->GetCharacter(id); }

    // Fills the default storage directly, without an order. To fill slots, give stone: at one per
    // slot, Give(kStone, 3) needs three of them.
    void Give(const char* itemId, int amount) {
        ItemStorage().AddToStack(std::make_shared<game::Item>(gameData->GetItemProfile(itemId), amount), true);
    }
    // The cast holds because Tables makes kAxe as an EquipmentItemProfile. Without an axe the
    // character does not meet the rule of a tree from Tree.
    void WearAxe(const char* characterId) {
        game::ItemTool axe(dynamic_cast<const game::EquipmentItemProfile*>(gameData->GetItemProfile(kAxe)), 1);
        Record(characterId).Equipment().Equip(&axe, gameData);
    }
    game::Storage& ItemStorage() { return *logic->Inventory().DefaultStorage(); }
    int Stock(const char* itemId) { return logic->Inventory().GetItemAmount(itemId); }

    // A tree at `at` whose one rule takes the axe and gives 3 wood; 2 s of collecting.
    TestTree& Tree(engine::Vector3 at, const char* name = "Tree") {
        auto asset = engine::TemplateAsset::Parse(
            R"({"name": "Tree", "components": {"ResourceView": {"_miningType": "UsingAxe", "_collectTime": 2}}})", "Test/Tree",
            "Tree.json");
        engine::Placement placement;
        placement.position = at;
        engine::GameObject& tree = *engine::Instantiate(*asset, placement);
        tree.SetName(name);
        // Layer and collider come before the scan at the end, which would otherwise leave the tree
        // walkable.
        tree.SetLayer(kBuildingLayer);
        tree.AddComponent<engine::BoxCollider>()->SetSize({1.f, 3.f, 1.f});
        auto* rules = tree.AddComponent<TestTree>();
        rules->rules.push_back({kAxe, {ItemRecord(kWood, 3)}, 2});
        engine::PathfindingSystem::Current().Scan(0);
        return *rules;
    }

    // A workbench at `at` with its craft point two units in front of it (toward -z).
    TestWorkbench& Workbench(engine::Vector3 at) {
        engine::GameObject& bench = world.Create("Workbench");
        bench.SetLayer(kBuildingLayer);
        bench.transform().SetPosition(at);
        bench.AddComponent<engine::BoxCollider>()->SetSize({2.f, 1.f, 1.f});
        engine::GameObject& point = world.Create("CraftPoint", &bench);
        point.transform().SetPosition(at + engine::Vector3{0.f, 0.f, -1.5f});
        auto* view = bench.AddComponent<TestWorkbench>();
        view->craftPoint = &point.transform();
        engine::PathfindingSystem::Current().Scan(0);
        return *view;
    }

    // TestTree has several bases, so its IResourceView part may lie at another address than the
    // object; the cast hands over the interface pointer itself.
    game::IOrder2* Mine(TestTree& tree) {
        return logic->CreateOrder(game::Order2Type::Mining, {static_cast<game::IResourceView*>(&tree)});
    }
    // One run uses 2 wood, so give at least that first; with 5 wood there is enough for two runs
    // and 1 is left. The recipe comes second, after the bench.
    game::IOrder2* Craft(TestWorkbench& bench) {
        return logic->CreateOrder(game::Order2Type::Crafting, {static_cast<game::ICraftBuildingView*>(&bench),
                                                                gameData->GetCraftRecipe(kPlanksRecipe)});
    }

    // Steps frame by frame until `done` holds or `seconds` pass; false on the time limit.
    template <class F> bool StepUntil(F done, double seconds) {
        // The division is cut to whole frames. done is asked before each step and once after the
        // last, so a condition already true takes no step, and with 0 seconds the answer is simply
        // done().
        const int frames = static_cast<int>(seconds / testsupport::TestWorld::kDt);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            world.Step();
        }
        return done();
    }
};

} // namespace campwork
