// The shipped camp on a new profile as a player sees and touches it: what the first frame shows,
// what taps select, a crafting order carried out at the shipped workbench, and a building moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "ShippedCamp.h"
#include "characters/CharacterView.h"
#include "data/camp/IBuilding.h"
#include "data/items/CharacterProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/DesignItems.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/items/ItemTool.h"
#include "data/orders/IOrder2.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/BuildingData.h"
#include "data/records/CharacterData.h"
#include "data/saves/PlayerLogic.h"
#include "engine/platform/Application.h"
#include "engine/render/Framebuffer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "location/BuildingSystem.h"
#include "location/BuildingView.h"
#include "location/ObjectSelectorLocation.h"
#include "location/ResourceView.h"

using engine::Vector2;
using engine::Vector3;
using testsupport::kCamp;
using testsupport::ShippedCamp;

namespace {

const std::string kBuildings = std::string(kCamp) + "/Buildings";
const std::string kCharacters = std::string(kCamp) + "/Characters";

struct Rgb {
    int r, g, b;
};

// The framebuffer's pixel under a screen point (y up, as the camera projects).
Rgb PixelAt(const engine::Framebuffer& fb, Vector2 at) {
    engine::Color32 c = fb.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
    return {c.r, c.g, c.b};
}

game::PlayerLogic& Logic(ShippedCamp& camp) { return *camp.world.scene().FindFirst<game::PlayerLogic>(); }

const game::BuildingData* BuildingRecord(ShippedCamp& camp, const std::string& typeId) {
    for (const game::BuildingData* record : Logic(camp).Buildings()) {
        if (record->TypeId() == typeId) return record;
    }
    return nullptr;
}

std::vector<game::CharacterView*> Characters(ShippedCamp& camp) {
    std::vector<game::CharacterView*> found;
    if (engine::GameObject* root = camp.Object(kCharacters)) {
        for (size_t i = 0; i < root->childCount(); ++i) {
            if (auto* view = root->GetChild(i)->GetComponent<game::CharacterView>()) found.push_back(view);
        }
    }
    return found;
}

} // namespace

// What the first frame shows, each thing where the profile says it stands: the storage a brown
// box, a tree a green crown darker than the grass, each character in its own shirt colour, and
// the grass between them.
TEST(CampWorld, TheFirstFrameShowsTheGroundTheStorageATreeAndTheCharactersWhereTheirRecordsSay) {
    ShippedCamp camp;
    auto renderer = std::make_unique<engine::SoftwareRenderer>(BRAMBLEHOLT_ASSETS_DIR);
    engine::SoftwareRenderer& software = *renderer;
    camp.world.engine().GetSystem<engine::RenderSystem>().SetRenderer(std::move(renderer));
    camp.world.Step();
    const engine::Framebuffer& fb = *software.framebuffer();
    ASSERT_EQ(fb.width(), engine::Screen::width());

    Vector2 at;
    ASSERT_TRUE(camp.OnScreen({-3.f, 0.f, -7.5f}, &at));
    const Rgb grass = PixelAt(fb, at);
    EXPECT_GT(grass.g, grass.r + 15);
    EXPECT_GT(grass.g, grass.b + 40);

    const game::BuildingData* storage = BuildingRecord(camp, "id-building-storage");
    ASSERT_NE(storage, nullptr);
    ASSERT_TRUE(camp.OnScreen(storage->Pos() + Vector3{0.f, 1.f, -1.f}, &at));  // its front wall
    const Rgb wall = PixelAt(fb, at);
    EXPECT_GT(wall.r, wall.g + 20) << "brown, not grass";
    EXPECT_GT(wall.g, wall.b);

    const engine::GameObject* tree = camp.Object(std::string(kCamp) + "/Resources/Tree_03");
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(camp.OnScreen(tree->transform().position() + Vector3{0.f, 2.2f * tree->transform().localScale().y, 0.f}, &at));
    const Rgb crown = PixelAt(fb, at);
    EXPECT_GT(crown.g, crown.r + 20);
    EXPECT_LT(crown.g + crown.r + crown.b, grass.g + grass.r + grass.b - 60) << "darker than the grass";

    const std::vector<game::CharacterView*> characters = Characters(camp);
    ASSERT_FALSE(characters.empty());
    for (game::CharacterView* character : characters) {
        SCOPED_TRACE(character->Id());
        const game::CharacterData* record = Logic(camp).GetCharacter(character->Id());
        ASSERT_NE(record, nullptr);
        EXPECT_LT(Vector3::Distance(character->transform().position(), record->Pos()), 0.05f);
        const auto shirt = record->Profile() ? record->Profile()->ShirtColor() : std::nullopt;
        ASSERT_TRUE(shirt.has_value());
        ASSERT_TRUE(camp.OnScreen(record->Pos() + Vector3{0.f, 1.0f, 0.f}, &at));  // the chest
        const Rgb chest = PixelAt(fb, at);
        // The shirt's strongest channel is the pixel's too (the light only darkens it).
        const float channels[3] = {shirt->r, shirt->g, shirt->b};
        const int seen[3] = {chest.r, chest.g, chest.b};
        const int strongest = static_cast<int>(std::max_element(channels, channels + 3) - channels);
        for (int c = 0; c < 3; ++c) {
            if (c != strongest) {
                EXPECT_GT(seen[strongest], seen[c] + 20) << "channel " << c;
            }
        }
    }
}

// Each tap raises one selection event with the thing under the finger; a tap on the grass lets
// the selection go.
TEST(CampWorld, TapsOnABuildingATreeACharacterAndTheGroundEachRaiseOneEvent) {
    ShippedCamp camp;
    auto* selector = camp.world.scene().FindFirst<game::ObjectSelectorLocation>();
    ASSERT_NE(selector, nullptr);
    std::vector<std::string> events;
    std::vector<engine::Disposable> subscriptions;
    auto nameOf = [](const void* component) {
        auto* c = static_cast<const engine::Component*>(component);
        return c ? c->gameObject().GetName() : std::string("none");
    };
    subscriptions.push_back(selector->OnCharacterSelected.Subscribe(
        [&](game::ICharacterView* c) { events.push_back("character " + nameOf(dynamic_cast<engine::Component*>(c))); }));
    subscriptions.push_back(selector->OnResourceSelected.Subscribe(
        [&](game::ResourceView* r) { events.push_back("resource " + nameOf(r)); }));
    subscriptions.push_back(selector->OnBuildingSelected.Subscribe(
        [&](game::IBuilding* b) { events.push_back("building " + nameOf(dynamic_cast<engine::Component*>(b))); }));
    subscriptions.push_back(selector->OnDeselectedAll.Subscribe([&] { events.push_back("deselected"); }));

    const std::vector<game::CharacterView*> characters = Characters(camp);
    ASSERT_FALSE(characters.empty());
    const engine::GameObject* storage = camp.Object(kBuildings + "/Building_Storage");
    const engine::GameObject* tree = camp.Object(std::string(kCamp) + "/Resources/Tree_03");
    ASSERT_NE(storage, nullptr);
    ASSERT_NE(tree, nullptr);
    struct Case {
        const char* what;
        Vector3 world;
        std::string event;
    };
    // The storage comes after the others: its bubble hangs over the camp until the grass is tapped.
    const Case cases[] = {
        {"a tree's crown", tree->transform().position() + Vector3{0.f, 2.2f * tree->transform().localScale().y, 0.f},
         "resource Tree_03"},
        {"a character", characters.front()->transform().position() + Vector3{0.f, 1.f, 0.f},
         "character " + characters.front()->gameObject().GetName()},
        {"the storage's wall", storage->transform().position() + Vector3{0.f, 1.f, -1.f}, "building Building_Storage"},
        {"the grass", {-3.f, 0.f, -7.5f}, "deselected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        Vector2 at;
        ASSERT_TRUE(camp.OnScreen(c.world, &at));
        camp.Tap(at);
        camp.world.StepSeconds(0.5);
        EXPECT_EQ(events, std::vector<std::string>{c.event});
    }
    EXPECT_EQ(selector->SelectedObject(), nullptr);
}

// A crafting order at the shipped workbench: a character walks there, works for the recipe's
// time, carries the product to the storage, and the saved profile holds it.
TEST(CampWorld, ACraftingOrderAtTheShippedWorkbenchPutsTheToolInTheSavedStorage) {
    ShippedCamp camp;
    game::PlayerLogic& logic = Logic(camp);
    const game::IGameData& design = *camp.world.scene().FindFirst<game::IGameData>();
    const game::CraftRecipe* recipe = design.GetCraftRecipe("id-recipe-tool-axe1");
    ASSERT_NE(recipe, nullptr);
    const std::vector<game::ItemPtr> ingredients = recipe->Ingredients();
    game::DesignItems grant;
    for (const game::ItemPtr& item : ingredients) grant.push_back(std::dynamic_pointer_cast<const game::Item>(item));
    logic.AddItems(grant, true);
    auto* bench = camp.Object(kBuildings + "/Building_Workbench");
    ASSERT_NE(bench, nullptr);
    auto* craftAt = bench->GetComponentInChildren<game::ICraftBuildingView>(true);
    ASSERT_NE(craftAt, nullptr);
    const std::string product = recipe->ResultingItems().front()->ItemProfile()->Id();
    ASSERT_EQ(logic.Inventory().GetItemAmount(product), 0);

    game::IOrder2* order = logic.CreateOrder(game::Order2Type::Crafting, {craftAt, recipe});
    ASSERT_NE(order, nullptr);
    camp.world.StepSeconds(1.0);
    ASSERT_NE(order->MyActor(), nullptr) << "a free character takes it";
    for (const auto& ingredient : ingredients) {
        EXPECT_EQ(logic.Inventory().GetItemAmount(ingredient->ItemProfile()->Id()), 0) << "the ingredients are spent";
    }
    bool reachedTheBench = false;
    for (int i = 0; i < 60 * 64 && !logic.Orders().empty(); ++i) {
        camp.world.Step();
        auto* actor = dynamic_cast<engine::Component*>(order->MyActor());
        if (actor && Vector3::Distance(actor->transform().position(), craftAt->CraftPoint()->position()) < 1.5f) {
            reachedTheBench = true;
        }
    }
    EXPECT_TRUE(reachedTheBench);
    EXPECT_TRUE(logic.Orders().empty()) << "done within a minute";
    EXPECT_EQ(logic.Inventory().GetItemAmount(product), 1);

    // What was saved holds it too.
    camp.world.StepSeconds(1.0);
    const std::string saved = engine::Application::persistentDataPath() + "/profile.json";
    std::ifstream in(saved);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(product), std::string::npos);
}

// A mining order on a shipped tree: a character with an axe walks there, fells it, carries the
// wood to the storage, and the saved profile holds it; the tree is gone and recorded as taken.
TEST(CampWorld, AMiningOrderOnAShippedTreeBringsItsWoodToTheSavedStorage) {
    ShippedCamp camp;
    game::PlayerLogic& logic = Logic(camp);
    const game::IGameData& design = *camp.world.scene().FindFirst<game::IGameData>();
    const std::vector<game::CharacterView*> characters = Characters(camp);
    ASSERT_FALSE(characters.empty());
    const std::string woodcutter = characters.front()->Id();
    game::ItemTool axe(dynamic_cast<const game::EquipmentItemProfile*>(design.GetItemProfile("id-item-tool-axe1")), 1);
    logic.GetCharacter(woodcutter)->Equipment().Equip(&axe, &design);

    engine::GameObject* treeObject = camp.Object(std::string(kCamp) + "/Resources/Tree_03");
    ASSERT_NE(treeObject, nullptr);
    auto* tree = treeObject->GetComponent<game::ResourceView>();
    const std::string treeId = tree->ResourceId();
    const Vector3 treeAt = treeObject->transform().position();   // the tree itself goes once felled
    ASSERT_EQ(logic.Inventory().GetItemAmount("id-item-wood1"), 0);

    game::IOrder2* order = logic.CreateOrder(game::Order2Type::Mining, {static_cast<game::IResourceView*>(tree)});
    ASSERT_NE(order, nullptr);
    camp.world.StepSeconds(1.0);
    ASSERT_NE(order->MyActor(), nullptr);
    EXPECT_EQ(order->MyActor()->ActorId(), woodcutter) << "the one with the axe";
    bool reachedTheTree = false;
    for (int i = 0; i < 120 * 64 && !logic.Orders().empty(); ++i) {
        camp.world.Step();
        auto* actor = dynamic_cast<engine::Component*>(order->MyActor());
        if (actor && Vector3::Distance(actor->transform().position(), treeAt) < 2.f) {
            reachedTheTree = true;
        }
    }
    EXPECT_TRUE(reachedTheTree);
    ASSERT_TRUE(logic.Orders().empty()) << "done within two minutes";
    const int wood = logic.Inventory().GetItemAmount("id-item-wood1");
    EXPECT_GT(wood, 0);
    EXPECT_EQ(camp.Object(std::string(kCamp) + "/Resources/Tree_03"), nullptr) << "felled";

    camp.world.StepSeconds(1.0);
    std::ifstream in(engine::Application::persistentDataPath() + "/profile.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("id-item-wood1"), std::string::npos);
    EXPECT_NE(text.find(treeId), std::string::npos) << "recorded as taken";
}

// Move mode: a drag through the input system carries a building over the grass; free cells take
// it and the place is saved (and stands after a restart); a drop onto another building is
// refused and it goes back.
TEST(CampWorld, AMovedBuildingIsSavedWhereItWasDroppedAndADropOnAnotherIsRefused) {
    testsupport::TestWorld holder;  // one data folder for both runs
    const std::string dataDir = holder.TempDir();
    Vector3 movedTo;
    {
        ShippedCamp camp(dataDir);
        auto* campfire = camp.Object(kBuildings + "/Building_Campfire");
        ASSERT_NE(campfire, nullptr);
        auto* view = campfire->GetComponent<game::BuildingView>();
        game::BuildingSystem* grid = game::BuildingSystem::current();
        ASSERT_NE(grid, nullptr);
        const Vector3 home = campfire->transform().position();

        // Onto the storage: refused, back home.
        grid->StartMovingBuilding(*view);
        camp.world.Step(2);
        Vector2 from, onto;
        ASSERT_TRUE(camp.OnScreen(home, &from));
        ASSERT_TRUE(camp.OnScreen(camp.Object(kBuildings + "/Building_Storage")->transform().position(), &onto));
        camp.Drag(from, onto);
        grid->DropMovedBuilding();
        camp.world.StepSeconds(0.5);
        EXPECT_LT(Vector3::Distance(campfire->transform().position(), home), 0.01f);
        EXPECT_LT(Vector3::Distance(BuildingRecord(camp, "id-building-campfire")->Pos(), home), 0.01f);

        // Onto free grass nearer the camera: it stays, and its record follows.
        grid->StartMovingBuilding(*view);
        camp.world.Step(2);
        Vector2 grass;
        ASSERT_TRUE(camp.OnScreen({-3.f, 0.f, -7.f}, &grass));
        camp.Drag(from, grass);
        grid->DropMovedBuilding();
        camp.world.StepSeconds(0.5);
        movedTo = campfire->transform().position();
        EXPECT_GT(Vector3::Distance(movedTo, home), 2.f);
        EXPECT_LT(Vector3::Distance(movedTo, Vector3{-3.f, 0.f, -7.f}), 1.5f);
        EXPECT_LT(Vector3::Distance(BuildingRecord(camp, "id-building-campfire")->Pos(), movedTo), 0.01f);
        camp.world.StepSeconds(1.0);
    }
    ShippedCamp again(dataDir);
    auto* campfire = again.Object(kBuildings + "/Building_Campfire");
    ASSERT_NE(campfire, nullptr);
    EXPECT_LT(Vector3::Distance(campfire->transform().position(), movedTo), 0.01f);
}
