// The design data the game ships (assets/data): it loads without a single problem, every id and
// text id it names is there, and it holds together well enough to play: the tools mine what the
// recipes need, the craft buildings offer every recipe, the level table unlocks what can be built.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "LogCapture.h"
#include "core/LocalizationManager.h"
#include "TestWorld.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/GameData.h"
#include "data/items/GameDataLoader.h"
#include "data/items/Item.h"
#include "data/items/ItemProfile.h"
#include "data/records/GDM_PvP.h"
#include "data/records/GDM_Van.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Application.h"

using namespace game;
using testsupport::LogCapture;

namespace {

// A bare component: a routine needs one to run on, and this one adds no behaviour of its own.
struct Caller : engine::Component {};

// Receives a task's answer in a routine, as the player service does.
template <class R>
engine::Task<> Capture(engine::Task<R> task, std::shared_ptr<std::optional<R>> out) {
    // The answer stays empty until the awaited task has finished, so a test can tell "still
    // waiting" from "answered". The routine holds its own share of the pointer, so the slot
    // outlives whichever side ends first.
    R result = co_await task;
    *out = std::move(result);
}

// Loads the real tables anew for each test. The outcome is only stored in `loaded`, and the first
// test is the one that checks it; the others look at the tables directly.
class ShippedGameData : public ::testing::Test {
protected:
    void SetUp() override {
        data = &world.CreateWith<GameData>("GameData");
        loaded = data->LoadTables();
    }
    // The asset cache is reached through static calls and is not part of the fixture, so it is
    // emptied here to keep texts read in one test from reaching the next.
    void TearDown() override { engine::Assets::ClearCache(); }

    // Gives the ids that have an English text, as ReadTextIds defines them. If the table cannot be
    // loaded the set is empty, so a check for an id fails instead of passing unnoticed.
    std::set<std::string> TextIds() const {
        auto table = engine::Assets::LoadText("Localization/Localization");
        auto ids = table ? GameDataLoader::ReadTextIds(*table) : std::unordered_set<std::string>{};
        return {ids.begin(), ids.end()};
    }

    // Puts each message on its own indented line for the failure output; an empty list gives an
    // empty text.
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string all;
        for (const auto& line : lines) all += "\n  " + line;
        return all;
    }

    testsupport::TestWorld world;
    // As a member it is in force before SetUp runs, which matters because LoadTables reads its
    // files there.
    engine::ScopedAssetRoot root{BRAMBLEHOLT_ASSETS_DIR};
    // Points at a component created in `world`, so it is usable only as long as the world is.
    GameData* data = nullptr;
    bool loaded = false;
};

} // namespace

TEST_F(ShippedGameData, LoadsWithoutErrorsOrWarnings) {
    // The checks of the loader: references, kinds and classes, repeated ids, text ids.
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(data->LoadReport().errors.empty()) << Joined(data->LoadReport().errors);
    EXPECT_TRUE(data->LoadReport().warnings.empty()) << Joined(data->LoadReport().warnings);
    // The log is checked as well as the report, so a warning that was logged during loading but
    // not added to the report also fails the test.
    EXPECT_EQ(LogCapture::Count(engine::LogLevel::Warning), 0);
}

TEST_F(ShippedGameData, HoldsEveryIdTheCodeNames) {
    for (const char* id : {"id-item-hard-coins", "id-item-storage-slot", "id-item-wood1", "id-item-stone1",
                           "id-item-resource-water", "id-item-tool-bucket"}) {
        EXPECT_NE(data->GetItemProfile(id), nullptr) << id;
    }
    for (const char* id : {"id-building-storage", "id-building-workbench", "id-building-tent"}) {
        EXPECT_NE(data->GetBuilding(id), nullptr) << id;
    }
    EXPECT_NE(data->GetCharacter("id-character-man"), nullptr);
    // With an empty list the loop below would pass without checking anything, hence the assertion.
    ASSERT_FALSE(data->InitialCharacterIds().empty());
    for (const std::string& id : data->InitialCharacterIds()) EXPECT_NE(data->GetCharacter(id), nullptr) << id;

    // The hero's battle set, each piece in its slot.
    const std::pair<const char*, EquipmentType> heroSet[] = {
        {"id-battle-sword-5", EquipmentType::BattleWeapon1},         {"id-battle-armor-helmet-5", EquipmentType::BattleHelmet},
        {"id-battle-armor-bracers-5", EquipmentType::BattleBracers}, {"id-battle-armor-boots-5", EquipmentType::BattleBoots},
        {"id-battle-armor-gloves-5", EquipmentType::BattleGloves},   {"id-battle-armor-jacket-5", EquipmentType::BattleJacket},
        {"id-battle-armor-pants-5", EquipmentType::BattleTrousers}};
    for (const auto& [id, slot] : heroSet) {
        // The cast of a null profile is null too, so a missing id and a record that is not
        // equipment both stop at the assertion, before the slot is read.
        auto* piece = dynamic_cast<const EquipmentItemProfile*>(data->GetItemProfile(id));
        ASSERT_NE(piece, nullptr) << id;
        EXPECT_EQ(piece->EquipmentType(), slot) << id;
    }
    // The loop accepts equipment of any kind; the sword must in addition be a weapon profile.
    EXPECT_NE(dynamic_cast<const BattleWeaponItemProfile*>(data->GetItemProfile("id-battle-sword-5")), nullptr);

    // Stays false when the offer is absent, and also when it is there but is not under manual
    // control or not a character offer.
    bool manualHeroOffer = false;
    for (const OfferInfo& offer : data->OffersProfile().OfferInfos()) {
        if (offer.Id == "id-offer-unit-rizezevu-adv-map") manualHeroOffer = offer.ManualControl && offer.IsCharacterOffer();
    }
    EXPECT_TRUE(manualHeroOffer);
}

TEST_F(ShippedGameData, HasAnEnglishTextForEveryTextIdTheCodeNames) {
    std::vector<std::string> ids = {"text-id-profile-popup-new-player", "text-id-info-you-dont-have-enough-coins",
                                    "text-id-push-notification-character-healed-title",
                                    "text-id-push-notification-character-healed",
                                    "text-id-push-notification-free-item-unlocked-title",
                                    "text-id-push-notification-free-item-unlocked"};
    // The reminders pick one of five texts at random.
    for (int n = 1; n <= 5; ++n) {
        // Each number adds four ids, a text and a title for both families: 1 gives
        // "text-id-push-notification-order-done-1", the same with "-title", and the two for
        // "one-day-later". Five rounds add 20 ids to the six above.
        for (const char* family : {"order-done", "one-day-later"}) {
            std::string id = std::string("text-id-push-notification-") + family + "-" + std::to_string(n);
            ids.push_back(id);
            ids.push_back(id + "-title");
        }
    }
    std::set<std::string> texts = TextIds();
    for (const std::string& id : ids) EXPECT_TRUE(texts.count(id)) << id;
}

TEST_F(ShippedGameData, CharacterNamesReadInTheCurrentLanguage) {
    engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
    // The object is created inactive so that the language and languagesData are both set before
    // SetActive wakes the manager. Activated earlier, it would start without its table.
    auto& object = world.scene().CreateGameObject("LocalizationManager", nullptr, nullptr, false);
    object.AddComponent<LocalizationManager>()->languagesData = engine::TextAssetRef("Localization/Localization");
    object.SetActive(true);
    // The record stores a text id, so getting the plain name back shows that Name() went through
    // the localisation table.
    EXPECT_EQ(data->GetCharacter("id-character-gustav")->Name(), "Gustav");
    EXPECT_EQ(data->GetCharacter("id-character-man")->Name(), "Rizezevu");
}

TEST_F(ShippedGameData, EveryToolOrderNeedsHasABasicTool) {
    // Orders look the tool up by slot: the first profile of each slot is the one shown.
    for (EquipmentType slot : {EquipmentType::Axe, EquipmentType::Pick, EquipmentType::Scissors, EquipmentType::Spear,
                               EquipmentType::Bucket, EquipmentType::Hammer}) {
        const EquipmentItemProfile* tool = data->GetItemEquipmentProfile(slot);
        // Stops the test on a slot without a tool, since the next lines read the profile.
        ASSERT_NE(tool, nullptr) << engine::EnumName(slot);
        EXPECT_EQ(tool->Class(), RecordClassNames::ItemTool);
        EXPECT_GT(tool->MaxUsingLimit(), 0);
    }
    // The code also names the bucket by id, so both ways of finding it must lead to the same
    // record. Another bucket placed earlier in the item list would break this.
    EXPECT_EQ(data->GetItemEquipmentProfile(EquipmentType::Bucket)->Id(), "id-item-tool-bucket");
}

// Cross-checks the tables through three sets of ids: what the tools yield, what the recipes make
// and what the buildings offer. Each set must be filled completely before it is used to judge
// another table, which fixes the order of the loops.
TEST_F(ShippedGameData, ToolsMineEveryResourceAndRecipesAreOffered) {
    // What the tools gather, and what the recipes and prices need.
    std::set<std::string> gathered;
    for (const ItemProfile* item : data->Items()) {
        if (auto* tool = dynamic_cast<const EquipmentItemProfile*>(item)) {
            std::string yields = tool->GetEffectValueStr(EffectType::GatheringResourceId);
            // Equipment without a gathering effect adds nothing. An empty entry would later be
            // looked up as if it were an item id.
            if (!yields.empty()) gathered.insert(yields);
        }
    }
    std::set<std::string> made, offered;
    for (const CraftRecipe* recipe : data->CraftRecipes()) {
        for (const ItemPtr& ingredient : recipe->Ingredients()) {
            const ItemProfile* profile = ingredient->ItemProfile();
            // Only raw resources have to come from a tool; ingredients of other types are not
            // checked here.
            if (profile->Type() == ItemType::Resource) {
                EXPECT_TRUE(gathered.count(profile->Id())) << recipe->Id() << " needs " << profile->Id();
            }
        }
        // Only the first product counts as made. Taking front() relies on the loader, which
        // reports a recipe without products as an error and then serves no tables.
        made.insert(ItemIdOf(*recipe->ResultingItems().front()));
    }
    for (const BuildingProfile* building : data->Buildings()) {
        for (const auto& level : building->BuildingLevels()) {
            if (!level.CraftRecipes().empty()) {
                EXPECT_TRUE(building->IsCraftBuilding()) << building->Id();
            }
            for (const CraftRecipe* recipe : level.CraftRecipes()) offered.insert(recipe->Id());
            // A building price may ask only for gathered items, so a crafted item in a price would
            // fail here.
            for (const auto& price : level.Price()) EXPECT_TRUE(gathered.count(price->ItemProfile()->Id())) << building->Id();
        }
    }
    for (const CraftRecipe* recipe : data->CraftRecipes()) EXPECT_TRUE(offered.count(recipe->Id())) << recipe->Id() << " is made nowhere";
    for (const ItemProfile* item : data->Items()) {
        if (item->IsCraftable()) {
            EXPECT_TRUE(made.count(item->Id())) << item->Id() << " is craftable but no recipe makes it";
        }
    }
    // The reverse check: whatever a tool yields must itself be a resource. The lookup can be read
    // directly because the loader refuses a gathered id that is not an item.
    for (const std::string& resource : gathered) EXPECT_EQ(data->GetItemProfile(resource)->Type(), ItemType::Resource) << resource;
}

TEST_F(ShippedGameData, LevelTableUnlocksWhatCanBeBuiltAndCharactersCoverTheUnits) {
    ASSERT_GE(data->PlayerLevelsInfo().LevelInfos().size(), 5u);
    for (const BuildingProfile* building : data->Buildings()) {
        if (!building->CanBuild()) continue;
        // With nothing owned and nothing under construction, the answer depends on the level table
        // alone, and 15 is what comes back when no row names the building. A first unlock in row
        // 15 or later would fail as well.
        EXPECT_LT(data->GetLevelBuildingUnlockedOn(building->Id(), {}, {}), 15) << building->Id() << " is never unlocked";
    }
    // Level-up units join from the list after the characters a new profile has.
    int units = 0;
    // The sum covers the whole table. With 2 initial characters and rows that grant 1, 0 and 2
    // units, for example, the character list would need at least 5 entries.
    for (const LevelInfo& row : data->PlayerLevelsInfo().LevelInfos()) units += row.Units();
    EXPECT_LE(data->InitialCharacterIds().size() + units, data->Characters().size());

    // The storage's levels each have their stack limits; the tent counts its healing places.
    const BuildingProfile* storage = data->GetBuilding("id-building-storage");
    // Levels count from 0, the state before the first upgrade, so a storage with three level rows
    // needs limits for levels 0, 1 and 2.
    for (int level = 0; level < static_cast<int>(storage->BuildingLevels().size()); ++level) {
        auto& rows = data->StorageDataProfile().LevelParameters;
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](auto& row) { return row.StorageLevel == level; })) << level;
    }
    for (const auto& level : data->GetBuilding("id-building-tent")->BuildingLevels()) {
        EXPECT_GT(level.GetCustomParameterValue("CountSlots"), 0);
    }
}

TEST_F(ShippedGameData, ShopCastleVanAndPvPHaveWhatTheirScreensRead) {
    EXPECT_FALSE(data->ShopDataProfile().FreeItemQueue.empty());
    ASSERT_FALSE(data->ShopDataProfile().DealSets.empty());
    const auto& deals = data->ShopDataProfile().DealSets[0].DealItems;
    // Guards the reads of index 3 below.
    ASSERT_GE(deals.size(), 4u);
    // The fourth deal is the character deal, with what it offers once the character is there.
    EXPECT_NE(dynamic_cast<const ItemProfileCharacter*>(deals[3].Item), nullptr);
    EXPECT_NE(deals[3].ItemNext, nullptr);

    EXPECT_FALSE(data->CastleDataProfile().RepairPhases.empty());
    const GDM_Van* van = data->GetModule<GDM_Van>();
    ASSERT_NE(van, nullptr);
    EXPECT_GE(van->LevelParameters().size(), 2u);   // the repaired van and at least one upgrade

    const GDM_PvP* pvp = data->GetModule<GDM_PvP>();
    ASSERT_NE(pvp, nullptr);
    auto names = pvp->FakeNamesList.Load();
    ASSERT_TRUE(names.has_value());
    // Counts line breaks, not names: a last name without a break after it is not included.
    EXPECT_GE(std::count(names->begin(), names->end(), '\n'), 10);
}

TEST_F(ShippedGameData, LoadAnswersSuccessAfterItsWait) {
    // The outer optional tells whether the load has answered at all, the result inside it whether
    // the load succeeded.
    auto answer = std::make_shared<std::optional<engine::Result<void>>>();
    world.CreateWith<Caller>("Caller").RunAsync(Capture(data->Load(), answer));
    world.StepSeconds(0.05);
    // Load must not answer at once: after 0.05 seconds it is still waiting, and by 0.15 seconds in
    // total it must be done.
    EXPECT_FALSE(answer->has_value());
    world.StepSeconds(0.1);
    ASSERT_TRUE(answer->has_value());
    EXPECT_TRUE((*answer)->success) << (*answer)->error;
}
