// The shipped camp's van, farm and bridge through the real start-up: how a new profile finds
// them, the work that moves each one on, the list of what the van's repair needs, and the van
// that stays repaired across a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "StoryOpening.h"
#include "TestWorld.h"
#include "core/ICustomObjectPopup.h"
#include "core/popups/HintPopup.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/ItemTool.h"
#include "data/records/CharacterData.h"
#include "data/records/CustomObjectData.h"
#include "data/records/VanData.h"
#include "data/saves/PlayerLogic.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/camera/Camera.h"
#include "engine/nav/DynamicObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "location/BuildingSystem.h"
#include "location/CustomObjectVan.h"
#include "location/NeedResourceItem.h"
#include "location/NeedResourcesForRepairPopup.h"
#include "location/ResourceView.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

constexpr const char* kObjects = "Stage3DRoot/Location_3d/Camp/CustomObjects/";

struct DataFolder {
    DataFolder() {
        std::string pattern = (fs::temp_directory_path() / "camp-objects-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~DataFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string path;
};

// One run of the game on the data folder, through its start-up.
struct CampRun {
    explicit CampRun(const DataFolder& folder) : root(BRAMBLEHOLT_ASSETS_DIR) {
        engine::Application::SetFolders({folder.path, folder.path + "/cache"});
        EXPECT_TRUE(engine::SceneLoader::LoadScene(world.engine(), "Main"));
        logic = world.scene().FindFirst<PlayerLogic>(true);
        design = world.scene().FindFirst<IGameData>(true);
        world.StepSeconds(5.0 - testsupport::SkipStoryOpening(world));
    }
    ~CampRun() { engine::Assets::ClearCache(); }

    CustomObjectVan* Object(const std::string& name) {
        engine::GameObject* o = world.scene().Find(kObjects + name);
        return o ? o->GetComponent<CustomObjectVan>() : nullptr;
    }
    engine::GameObject* Part(const std::string& path) { return world.scene().Find(kObjects + path, true); }
    int Stock(const std::string& id) const { return logic->Inventory().GetItemAmount(id); }
    void Give(const std::string& id, int amount) {
        const ItemProfile* profile = design->GetItemProfile(id);
        ASSERT_NE(profile, nullptr) << id;
        logic->Inventory().AddItem(ItemInventory::CreateStockItem(Item(profile, amount), design));
    }
    // The first character wears a new tool of that profile.
    ItemPtr Equip(const std::string& toolId) {
        const ItemProfile* profile = design->GetItemProfile(toolId);
        EXPECT_NE(profile, nullptr) << toolId;
        if (!profile) return nullptr;
        ItemPtr tool = ItemInventory::CreateStockItem(Item(profile, 1), design);
        logic->Inventory().AddItem(tool);
        EXPECT_TRUE(logic->EquipItem(logic->Characters().front()->Id(), tool));
        return logic->Characters().front()->Equipment().GetEquipment(
            dynamic_cast<const EquipmentItemProfile&>(*profile).EquipmentType());
    }

    testsupport::TestWorld world;
    engine::ScopedAssetRoot root;
    PlayerLogic* logic = nullptr;
    IGameData* design = nullptr;
};

bool Active(engine::GameObject* o) { return o && o->activeInHierarchy(); }

} // namespace

TEST(ShippedCustomObjects, ANewProfileFindsTheBrokenVanTheFarmAndTheBridgeAndRecordsThem) {
    DataFolder folder;
    CampRun run(folder);
    ASSERT_NE(run.logic, nullptr);
    for (const char* name : {"Van", "Farm", "Bridge"}) {
        SCOPED_TRACE(name);
        CustomObjectVan* object = run.Object(name);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->State(), 0);
        EXPECT_EQ(run.logic->GetCustomObjectState(object->Id()), 0);
        // Outside the clearing the buildings stand in, and on no resource.
        const engine::Vector3 at = object->transform().position();
        EXPECT_GT(std::hypot(at.x, at.z), 8.f);
        const auto* box = object->gameObject().GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        const engine::Vector3 size = box->size();
        for (engine::Collider* c : engine::Physics::OverlapBox(at, {size.x / 2.f, 1.f, size.z / 2.f}, object->transform().rotation())) {
            EXPECT_EQ(c->gameObject().GetComponentInParent<ResourceView>(), nullptr) << c->gameObject().GetPath();
        }
        // Its ground is taken on the placement grid: no building goes up on it.
        game::BuildingSystem* grid = game::BuildingSystem::current();
        ASSERT_NE(grid, nullptr);
        EXPECT_FALSE(grid->CellsOf(object->gameObject()).empty());
        EXPECT_TRUE(grid->IsCellOccupied(grid->Cell(at)));
    }
    CustomObjectVan* van = run.Object("Van");
    EXPECT_EQ(van->Id(), CustomObjectData::VAN_ID);
    EXPECT_TRUE(Active(run.Part("Van/Broken")));
    EXPECT_FALSE(Active(run.Part("Van/Repaired")));
    EXPECT_TRUE(van->gameObject().GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_TRUE(Active(run.Part("Van/Obstacles")));
    EXPECT_FALSE(run.logic->VanData().VanIsUnlocked(*run.logic));
    EXPECT_TRUE(Active(run.Part("Farm/WithPeasants")));
    EXPECT_TRUE(Active(run.Part("Bridge/Broken")));
    // The van is in sight of the camera as the camp opens.
    const engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(van->transform().position());
    EXPECT_GT(p.z, 0.f);
    EXPECT_TRUE(p.x > 0.f && p.x < engine::Screen::width() && p.y > 0.f && p.y < engine::Screen::height());
}

TEST(ShippedCustomObjects, TheVanRepairedInTheProfileStandsRepairedAfterARestart) {
    DataFolder folder;
    {
        CampRun first(folder);
        first.logic->ChangeCustomObjectState(CustomObjectData::VAN_ID, 1);
        EXPECT_TRUE(first.logic->VanData().VanIsUnlocked(*first.logic));
        first.logic->OnAppQuit();  // the player quits
    }
    CampRun second(folder);
    CustomObjectVan* van = second.Object("Van");
    ASSERT_NE(van, nullptr);
    EXPECT_EQ(van->State(), 1);
    EXPECT_TRUE(second.logic->VanData().VanIsUnlocked(*second.logic));
    EXPECT_FALSE(Active(second.Part("Van/Broken")));
    EXPECT_TRUE(Active(second.Part("Van/Repaired")));
    // It no longer blocks the way, but its repaired body still takes taps.
    EXPECT_FALSE(van->gameObject().GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(Active(second.Part("Van/Obstacles")));
    EXPECT_TRUE(second.Part("Van/Repaired")->GetComponent<engine::BoxCollider>()->enabled());
    // The others kept their own states.
    EXPECT_EQ(second.Object("Farm")->State(), 0);
    EXPECT_EQ(second.Object("Bridge")->State(), 0);
}

// Each object's first state: a character with the tool does the work, the stock gives up what it
// needs and gets what it hands out, and the object moves on in the scene and in the profile.
TEST(ShippedCustomObjects, EachObjectsWorkUsesItsItemsHandsOutItsResultsAndMovesItOn) {
    struct Amount {
        const char* id;
        int amount;
    };
    struct Case {
        const char* name;
        const char* tool;
        std::vector<Amount> used;
        std::vector<Amount> handedOut;
        const char* shownAfter;        // the part shown in the next state
        const char* parameter;         // a story flag the work sets, and its value
        const char* parameterValue;
    };
    const std::vector<Case> cases{
        {"Van", "id-item-tool-hammer1", {{"id-item-wood1", 5}, {"id-item-stone1", 3}}, {}, "Van/Repaired", nullptr, nullptr},
        {"Farm", "id-item-tool-scissors1", {{"id-item-wood1", 5}}, {{"id-item-fibre1", 6}}, "Farm/NoPeasants",
         "custom_object_farm_state", "1"},
        {"Bridge", "id-item-tool-hammer1", {{"id-item-wood1", 15}, {"id-item-fibre1", 5}}, {}, "Bridge/Restored", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder folder;
        CampRun run(folder);
        CustomObjectVan* object = run.Object(c.name);
        ASSERT_NE(object, nullptr);
        ItemPtr tool = run.Equip(c.tool);
        ASSERT_NE(tool, nullptr);
        auto* worn = dynamic_cast<ItemTool*>(tool.get());
        ASSERT_NE(worn, nullptr);
        const float wearBefore = worn->UsingValue();
        // Three more of each than the work needs: it takes exactly what it needs.
        for (const Amount& a : c.used) run.Give(a.id, a.amount + 3);
        object->OnActionNowPart2();
        ASSERT_FALSE(object->MyOrderId().empty());
        for (const Amount& a : c.used) EXPECT_EQ(run.Stock(a.id), 3) << a.id;
        for (int s = 0; s < 300 && object->State() == 0; ++s) run.world.StepSeconds(1.0, 1.0 / 16.0);
        EXPECT_EQ(object->State(), 1);
        EXPECT_EQ(run.logic->GetCustomObjectState(object->Id()), 1);
        EXPECT_TRUE(Active(run.Part(c.shownAfter)));
        EXPECT_TRUE(object->MyOrderId().empty());
        EXPECT_TRUE(run.logic->Orders().empty());
        for (const Amount& a : c.handedOut) EXPECT_EQ(run.Stock(a.id), a.amount) << a.id;
        EXPECT_LT(worn->UsingValue(), wearBefore);
        if (c.parameter) {
            EXPECT_EQ(run.logic->GetParameterValue(c.parameter), c.parameterValue);
        }
    }
}

TEST(ShippedCustomObjects, TheVansBubbleListsWhatTheRepairNeedsAndWhatTheStockIsShortOf) {
    DataFolder folder;
    CampRun run(folder);
    CustomObjectVan* van = run.Object("Van");
    ASSERT_NE(van, nullptr);
    run.Give("id-item-wood1", 12);
    run.Give("id-item-stone1", 2);
    ICustomObjectPopup* bubble = van->GetMyPopup();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->ObjectTr(), &van->transform());
    run.world.Step();
    bubble->OnClick();
    run.world.Step(2);
    auto* popup = run.world.scene().FindFirst<NeedResourcesForRepairPopup>();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->Rows().size(), 2u);
    auto countOf = [](const engine::Ref<NeedResourceItem>& row) {
        return row->gameObject().Find("Count")->GetComponent<engine::Text>();
    };
    // Enough wood: just the amount, in the colour of what is there; too little stone: held/needed in red.
    EXPECT_EQ(countOf(popup->Rows()[0])->text(), "5");
    EXPECT_EQ(countOf(popup->Rows()[1])->text(), "2/3");
    EXPECT_GT(countOf(popup->Rows()[1])->color().r, countOf(popup->Rows()[1])->color().g);
    EXPECT_GT(countOf(popup->Rows()[0])->color().g, countOf(popup->Rows()[0])->color().r);
    // Its button goes on to the checks: nobody has a hammer, so the hint says so and no order starts.
    popup->OnPressedButtonRepair();
    run.world.Step(2);
    EXPECT_NE(run.world.scene().FindFirst<HintPopup>(), nullptr);
    EXPECT_TRUE(van->MyOrderId().empty());
    EXPECT_TRUE(run.logic->Orders().empty());
    EXPECT_EQ(run.Stock("id-item-wood1"), 12);
}
