#pragma once
// A camp to give work orders in, over the shipped design data: the storage building, a workbench,
// a half-built hut, the broken van, trees, a rock and branches from the shipped templates, and
// the player service with a new profile (the two first characters) whose saves are kept in memory.
#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "ProfileFixture.h"
#include "app/compose/GameCompositionRoot.h"
#include "app/compose/GameFactory.h"
#include "core/CommonHelper.h"
#include "core/GameContextRoot.h"
#include "core/MessageBase.h"
#include "data/camp/IBuilding.h"
#include "data/items/BuildingProfile.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemTool.h"
#include "data/items/Storage.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/CharacterData.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "location/ResourceView.h"

namespace orderscamp {

// The camp's storage: where characters carry what they took.
class StorageDouble : public engine::Component, public game::IBuilding {
public:
    std::string id = "b-storage";
    std::string popup;
    const game::BuildingProfile* profile = nullptr;
    const std::string& Id() const override { return id; }
    int Level() const override { return 0; }
    const game::BuildingProfile* BuildingProfile() const override { return profile; }
    const engine::Transform& Transform() const override { return transform(); }
    const std::string& BuildingPopupPath() const override { return popup; }
    bool IsEnabledToMove() const override { return false; }
};

// A workbench with its craft point a unit in front of it.
class WorkbenchDouble : public engine::Component, public game::ICraftBuildingView {
public:
    std::string id = "b-workbench";
    engine::Transform* point = nullptr;
    const std::string& BuildingViewId() const override { return id; }
    engine::Transform* BuildingTransform() const override { return &transform(); }
    engine::Transform* CraftPoint() const override { return point; }
};

// A hut being put up; it remembers whether it was finished.
class HutDouble : public engine::Component, public game::IBuildingOrderView {
public:
    std::string id = "b-hut";
    std::string popup;
    int level = 0;
    bool built = false;
    const game::BuildingProfile* profile = nullptr;
    engine::Transform* point = nullptr;
    const std::string& Id() const override { return id; }
    int Level() const override { return level; }
    const game::BuildingProfile* BuildingProfile() const override { return profile; }
    const engine::Transform& Transform() const override { return transform(); }
    const std::string& BuildingPopupPath() const override { return popup; }
    bool IsEnabledToMove() const override { return false; }
    engine::Transform* BuildingTransform() const override { return &transform(); }
    engine::Transform* BuildPoint() const override { return point; }
    void SetBuilt(bool isBuilt) override { built = isBuilt; }
    void SetBuildingProcessView(bool, bool) override {}
    void ClearNearSmallResources(int, int) override {}
    void Setup(int bLevel, bool isBuilt, const std::string& bId) override {
        level = bLevel;
        built = isBuilt;
        if (!bId.empty()) id = bId;
    }
    void DestroyAfter(float seconds) override { scene().Destroy(gameObject(), seconds); }
};

// The broken van: a camp object repaired by an order.
class VanDouble : public engine::Component, public game::ICustomObjectView {
public:
    std::string id = "id-custom-object-van";
    engine::Transform* contact = nullptr;
    const std::string& Id() const override { return id; }
    engine::Transform* ObjectTransform() const override { return &transform(); }
    engine::Transform* ContactTr() const override { return contact; }
    std::string ActualOrderProcessTitleTextId() const override { return "text-id-order-process-repair-van"; }
    void SetActionEffects(bool) override {}
};

// The real factory, with its short info popup recorded instead of shown.
class InfoRecordingFactory : public game::GameFactory {
public:
    void CreateInfoPopup(const std::string& infoText) override { infos.push_back(infoText); }
    // This camp is the doubles placed by hand: no building or character is made from a record, so
    // the orders are carried by the characters' stand-ins.
    game::IBuildingView* CreateBuilding(const game::BuildingProfile*, engine::Transform*, bool, int, const std::string&,
                                        bool) override {
        return nullptr;
    }
    engine::GameObject* CreateCharacter(game::CharacterData&, const game::CharacterProfile&, game::IPlayerData*,
                                        game::IGameData*) override {
        return nullptr;
    }
    std::vector<std::string> infos;
};

struct OrdersCamp : profiletest::ProfileWorld {
    static constexpr const char* kGustav = "id-character-gustav";
    static constexpr const char* kFabricia = "id-character-fabricia";

    OrdersCamp() {
        // The composition root binds the services the player service asks for again now and
        // then: the saves kept in memory, the factory. Only those the orders use are there.
        repo->gameObject().SetName("DiskRepository");
        recording.gameObject().SetName("LocalRepository");
        factory = &world.CreateWith<InfoRecordingFactory>("GameFactory");
        testsupport::LogCapture::ExpectError("Cannot bind ");
        testsupport::LogCapture::ExpectError("Nothing is bound to ");
        world.CreateWith<game::GameCompositionRoot>("GameContextRoot");
        logic->Inject();
        EXPECT_TRUE(gameData->LoadTables());
        logic->SetRepository(engine::Ref<game::IRepository<game::ServerPlayer>>(&recording));
        logic->ResetPlayerProfile();
        recording.saved.clear();
        storage = &Place<StorageDouble>("Building_Storage", {0.f, 0.f, -6.f});
        storage->profile = gameData->GetBuilding("id-building-storage");
        workbench = &Place<WorkbenchDouble>("Workbench", {6.f, 0.f, -4.f});
        workbench->point = &world.Create("CraftPoint", &workbench->gameObject()).transform();
        workbench->point->SetPosition({5.f, 0.f, -4.f});
        hut = &Place<HutDouble>("Hut", {-6.f, 0.f, -4.f});
        hut->profile = gameData->GetBuilding("id-building-campfire");
        hut->point = &world.Create("BuildPoint", &hut->gameObject()).transform();
        hut->point->SetPosition({-5.f, 0.f, -4.f});
        van = &Place<VanDouble>("Van", {-9.f, 0.f, 2.f});
        van->contact = &world.Create("Contact", &van->gameObject()).transform();
        van->contact->SetPosition({-7.f, 0.f, 2.f});
        trees = {Resource("Tree", {0.f, 0.f, 10.f}), Resource("Tree", {4.f, 0.f, 12.f}), Resource("Tree", {-4.f, 0.f, 11.f})};
        rock = Resource("Rock", {9.f, 0.f, 7.f});
        branches = {Resource("Branch", {2.f, 0.f, 4.f}), Resource("Branch", {-2.f, 0.f, 3.f}), Resource("Branch", {5.f, 0.f, 1.f})};
        world.Step();   // the resources start: their ids and their ways to be worked
        repair.AniName = "Building";
        repair.AniTime = 20.f;
        repair.ReqItems = {Stack("id-item-wood1", 2)};
        repair.TakeItems = {Stack("id-item-stone1", 1)};
        repair.NextState = 1;
        repair.ContactIcon = engine::SpriteRef("Icons/Objects/van");
        removals = game::CommonHelper::ListenEvent(game::ConstantMessages::MSG_LOCATION_TAKE_RESOURCE,
                                                   [this](const game::MessageBase&) { ++removed; });
    }

    template <class T> T& Place(const char* name, engine::Vector3 at) {
        T& component = world.CreateWith<T>(name);
        component.transform().SetPosition(at);
        return component;
    }

    // One of the shipped resources, worked with the services of this camp.
    game::ResourceView* Resource(const std::string& kind, engine::Vector3 at) {
        auto asset = engine::Assets::LoadTemplate("Location/Resources/" + kind);
        engine::GameObject* object = asset ? engine::Instantiate(*asset) : nullptr;
        if (!object) return nullptr;
        object->SetName(kind + "_" + std::to_string(++made));
        object->transform().SetPosition(at);
        auto* view = object->GetComponent<game::ResourceView>();
        view->SetServices(gameData, logic, nullptr);
        return view;
    }

    game::ItemPtr Stack(const char* id, int amount) const {
        return std::make_shared<game::Item>(gameData->GetItemProfile(id), amount);
    }
    void Store(const char* id, int amount) {
        ASSERT_TRUE(logic->Inventory().DefaultStorage()->AddToStack(Stack(id, amount), true)) << id;
    }
    int Amount(const char* id) const { return logic->Inventory().GetItemAmount(id); }
    // Puts a tool of the design data on the character.
    void Wear(const char* charId, const char* toolId) {
        game::ItemTool tool(dynamic_cast<const game::EquipmentItemProfile*>(gameData->GetItemProfile(toolId)), 1);
        logic->GetCharacter(charId)->Equipment().Equip(&tool, gameData);
    }
    // Fills the storage's free slots with stone, one a slot.
    void FillStorage() {
        game::Storage& shelf = *logic->Inventory().DefaultStorage();
        const game::ItemProfile* stone = gameData->GetItemProfile("id-item-stone1");
        while (shelf.FreeSlots() > 0) ASSERT_TRUE(shelf.AddToStack(std::make_shared<game::Item>(stone, 1), true));
    }
    // The camp stands: two frames later the tick and the rest of the set-up follow.
    void StartCamp() {
        logic->UpdateAfterChangingStage(nullptr);
        world.Step(6);
    }

    profiletest::RecordingRepository& recording = world.CreateWith<profiletest::RecordingRepository>("Recording");
    InfoRecordingFactory* factory = nullptr;
    StorageDouble* storage = nullptr;
    WorkbenchDouble* workbench = nullptr;
    HutDouble* hut = nullptr;
    VanDouble* van = nullptr;
    std::vector<game::ResourceView*> trees;
    game::ResourceView* rock = nullptr;
    std::vector<game::ResourceView*> branches;
    game::CustomObjectStateInfo repair;   // the van's broken state
    int removed = 0;                      // resources that left the camp (message 21001)
    int made = 0;
    engine::Disposable removals;
};

} // namespace orderscamp
