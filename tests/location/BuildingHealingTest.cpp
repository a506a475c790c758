// The medical tent: wounded characters heal out of sight under one healing bubble, and come out
// at the tent's craft point ready for orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BuildingFixture.h"
#include "app/compose/GameFactory.h"
#include "core/popups/BasePopup.h"
#include "data/items/CharacterProfile.h"
#include "data/records/CharacterData.h"
#include "engine/scene/Scene.h"
#include "location/BuildingHealing.h"
#include "orders/Order2ActorInBackground.h"
#include "tests/data/saves/ProfileFixture.h"

using namespace game;
using namespace buildingtest;

namespace {

constexpr const char* kWren = "id-character-wren";
constexpr const char* kOskar = "id-character-oskar";
constexpr const char* kMira = "id-character-mira";

// A camp character as the tent sees it: an object that is an order actor.
class CampActor : public engine::Component, public Order2ActorInBackground {
public:
    explicit CampActor(CharacterData* charData) : Order2ActorInBackground(charData) {}
};

// The real factory, with the healing bubble and the characters made in the test.
class TentFactory : public GameFactory {
public:
    void OnStart() override {}   // no composition root to take services from
    BasePopup* CreateHealingProcessPopup(engine::GameObject& building, CharacterData& charData) override {
        ++bubblesMade;
        auto& bubble = scene().CreateGameObject("HealingBubble-" + charData.Id());
        (void)building;
        return bubble.AddComponent<BasePopup>();
    }
    engine::GameObject* CreateCharacter(CharacterData& charData, const CharacterProfile&, IPlayerData*, IGameData*) override {
        auto it = characters.find(charData.Id());
        if (it == characters.end()) {
            engine::GameObject& object = scene().CreateGameObject(charData.Id());
            object.AddComponent<CampActor>(&charData);
            it = characters.emplace(charData.Id(), &object).first;
        }
        it->second->SetActive(charData.HealingBuildingId().Value().empty());
        return it->second;
    }
    int bubblesMade = 0;
    std::map<std::string, engine::GameObject*> characters;
};

// The player service's actor list as the tent hands characters back to it.
class ActorRecorder : public PlayerLogic {
public:
    void AddActor(IOrder2Actor* actor, bool replaceIfExist) override {
        added.push_back(actor ? actor->ActorId() : std::string());
        EXPECT_FALSE(replaceIfExist) << "an actor already there stays";
    }
    std::vector<std::string> added;
};

GameDataTables TentTables() {
    GameDataTables tables = profiletest::FixtureTables();
    tables.buildings.clear();
    for (auto& building : Tables().buildings) tables.buildings.push_back(std::move(building));
    auto mira = std::make_unique<CharacterProfile>();
    mira->SetId(kMira);
    mira->SetFirstHPValue(1000.f);
    mira->SetFirstEnergyValue(50.f);
    tables.characters.push_back(std::move(mira));
    return tables;
}

class BuildingHealingTest : public ::testing::Test, public profiletest::RecordedSavesWorld {
public:
    BuildingHealingTest() {
        gameData->SetTables(TentTables());
        NewProfile();
        camp = std::make_unique<Camp>(world, gameData);
        factory = &world.CreateWith<TentFactory>("GameFactory");
        actors = &world.CreateWith<ActorRecorder>("Actors");
    }

    // The tent of the camp; its healing starts watching the characters when it starts.
    void BuildTent() {
        tent = camp->Make("Tent", kTent, 2, 2, {6, 0, 6}, 0, 1, R"(, {"class": "BuildingHealing"})", "camp-tent");
        healing = tent->GetComponent<BuildingHealing>();
        healing->SetServices(logic, gameData, factory, actors);
        world.Step();
    }
    void Wound(const char* id, float damage) {
        logic->DoCharacterDamage(id, damage);
        logic->StartHealingCharacter(id, "camp-tent");
    }
    // Healing runs on the clock: the one-second tick recalculates it.
    void HealFor(double seconds) {
        world.AdvanceClock(seconds);
        logic->HealingCharactersRecalcHP();
        world.Step();
    }
    int LiveBubbles() { return static_cast<int>(world.scene().FindAll<BasePopup>(true).size()); }
    bool ActorKnown(const char* id) { return std::find(actors->added.begin(), actors->added.end(), id) != actors->added.end(); }
    bool Working() { return tent->gameObject().Find("Action")->activeSelf(); }

    std::unique_ptr<Camp> camp;
    TentFactory* factory = nullptr;
    ActorRecorder* actors = nullptr;
    BuildingView* tent = nullptr;
    BuildingHealing* healing = nullptr;
};

} // namespace

TEST_F(BuildingHealingTest, PatientsHealOutOfSightUnderOneBubbleAndComeOutReadyForOrders) {
    // Wren was already healing here when the camp loads.
    Wound(kWren, 500.f);   // 50 s to heal
    BuildTent();
    EXPECT_FALSE(factory->characters[kWren]->activeSelf());
    EXPECT_TRUE(healing->IsActiveNow());
    EXPECT_EQ(LiveBubbles(), 1);
    EXPECT_TRUE(Working());

    // Oskar comes in too: his bubble replaces Wren's.
    Wound(kOskar, 100.f);   // 10 s
    world.Step();
    EXPECT_FALSE(factory->characters[kOskar]->activeSelf());
    EXPECT_EQ(factory->bubblesMade, 2);
    EXPECT_EQ(LiveBubbles(), 1);

    // Oskar is healed first: out at the craft point, taking orders; the bubble is gone, though
    // Wren is still inside.
    HealFor(20);
    engine::GameObject* oskar = factory->characters[kOskar];
    EXPECT_TRUE(oskar->activeSelf());
    EXPECT_EQ(oskar->transform().position(), tent->CraftPoint()->position());
    EXPECT_EQ(logic->GetCharacter(kOskar)->Pos(), tent->CraftPoint()->position());
    EXPECT_TRUE(ActorKnown(kOskar));
    EXPECT_FALSE(ActorKnown(kWren));
    EXPECT_FALSE(factory->characters[kWren]->activeSelf());
    EXPECT_EQ(LiveBubbles(), 0);
    EXPECT_FALSE(healing->IsActiveNow());
    EXPECT_FALSE(Working());

    HealFor(40);
    EXPECT_TRUE(factory->characters[kWren]->activeSelf());
    EXPECT_TRUE(ActorKnown(kWren));
    EXPECT_TRUE(healing->CharsInHealing().empty());
}

TEST_F(BuildingHealingTest, ACharacterWhoJoinsLaterHealsHereToo) {
    BuildTent();
    const CharacterProfile* mira = gameData->GetCharacter(kMira);
    ASSERT_NE(mira, nullptr);
    logic->AddCharacter(*mira);
    world.StepSeconds(1.1);
    Wound(kMira, 200.f);
    world.Step();
    ASSERT_TRUE(factory->characters.contains(kMira));
    EXPECT_FALSE(factory->characters[kMira]->activeSelf());
    EXPECT_TRUE(healing->IsActiveNow());
    HealFor(30);
    EXPECT_TRUE(factory->characters[kMira]->activeSelf());
    EXPECT_TRUE(ActorKnown(kMira));
}
