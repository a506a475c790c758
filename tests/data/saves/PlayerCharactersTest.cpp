// The characters' food, energy, wounds and healing, and the hero of the castle battle.
#include <gtest/gtest.h>

#include <functional>

#include "LogCapture.h"
#include "ProfileFixture.h"
#include "core/CommonHelper.h"
#include "core/MessageBase.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/FoodItemProfile.h"
#include "data/items/ItemFood.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemTool.h"
#include "data/items/Storage.h"

using namespace game;
using namespace profiletest;

namespace {

constexpr const char* kStew = "id-item-berry-stew";
constexpr const char* kWren = "id-character-wren";

// The tests share one profile, reached through `logic`, and act on it as the game would, then read
// Wren's record back. What gets saved is seen in `recording.saved`, which is read after
// `world.Step()`.
class PlayerCharactersTest : public ::testing::Test, public RecordedSavesWorld {
public:
    PlayerCharactersTest() {
        // The cast is unchecked, so the fixture's tables must hold a food profile under this id.
        stew = static_cast<const FoodItemProfile*>(gameData->GetItemProfile(kStew));
    }

    // Looks the record up again on each call, so it still finds her after a test has reset or
    // deserialized the profile. She must be in the profile, as the pointer is dereferenced without
    // a check.
    CharacterData& Wren() const { return *logic->GetCharacter(kWren); }
    // The character takes a change, not a value, so the wanted energy is turned into a difference:
    // from 50 to 40 it passes -10.
    void SetEnergy(float energy) { Wren().IncrementEnergy(energy - Wren().Energy().Value()); }
    // A food item of `pieces` pieces with `portions` portions each, in the storage.
    std::shared_ptr<ItemFood> StockStew(int pieces, int portions) {
        auto food = std::make_shared<ItemFood>(stew, pieces);
        // `UsingValue` is what is left on the piece, so using up the surplus over `portions`
        // leaves exactly that many.
        food->UseNow(food->UsingValue() - portions);
        // An `EXPECT`, since `ASSERT` cannot be used in a function that returns a value. The
        // storage needs room, or this check fails.
        EXPECT_TRUE(logic->Inventory().DefaultStorage()->AddToStack(food, true));
        return food;
    }

    const FoodItemProfile* stew = nullptr;
};

} // namespace

TEST_F(PlayerCharactersTest, FeedingEatsOnePieceAsFarAsTheCharacterHasRoom) {
    struct Case {
        const char* what;
        int pieces, portions;
        float energy;
        int expectPieces;          // stew pieces in the stock afterwards
        // Compared in the rows of one piece; for a stack the check below uses `portions`, because
        // the stack itself is not eaten from.
        int expectFedPortions;     // portions left on the piece that was eaten from
        float expectEnergy;
    };
    // Energy is full at 50 and a portion gives one point. From 45 there is room for 5, so 20
    // portions become 15. From 40 a stack of 3 loses a piece, 10 of its portions are eaten, and
    // the rest comes back as a piece: still 3. From 10, a piece of 5 portions gives 15 and is used
    // up.
    const Case cases[] = {
        {"a single piece keeps what is left", 1, 20, 45.f, 1, 15, 50.f},
        {"a stack gives a piece of its own", 3, 20, 40.f, 3, 10, 50.f},
        {"a full character eats nothing", 3, 20, 50.f, 3, 20, 50.f},
        {"a piece eaten up is gone", 1, 5, 10.f, 0, 0, 15.f},
        {"a piece split off and eaten up is gone", 2, 5, 10.f, 1, 5, 15.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logic->ResetPlayerProfile();
        // The amounts checked below count all the stew in the inventory, so the row has to start
        // without any.
        logic->Inventory().DefaultStorage()->RemoveFromStack(std::make_shared<ItemFood>(stew, 1), 100, true, false);
        SetEnergy(c.energy);
        std::shared_ptr<ItemFood> food = StockStew(c.pieces, c.portions);
        // Cleared after the row's setup, so that the count below belongs to the feeding.
        recording.saved.clear();

        logic->FeedCharacter(kWren, food);
        // Exact comparison of floats holds here because the energies are small whole numbers.
        EXPECT_EQ(Wren().Energy().Value(), c.expectEnergy);
        EXPECT_EQ(logic->Inventory().GetItemAmount(kStew), c.expectPieces);
        // A single piece is eaten from where it lies; a stack keeps its portions (the piece
        // split off it went back, when anything was left of it, as an item of its own).
        EXPECT_EQ(food->UsingValue(), c.pieces == 1 ? c.expectFedPortions : c.portions);
        world.Step();
        // One save is expected in every row, even where the full character eats nothing.
        EXPECT_EQ(recording.saved.size(), 1u);
    }
    // The list is not cleared after the last row, so a count still at one shows that neither
    // stocking the stew nor feeding an unknown id added a save.
    logic->FeedCharacter("id-character-nobody", StockStew(1, 20));
    world.Step();
    EXPECT_EQ(recording.saved.size(), 1u);
}

// A stack the storage had no slot for is fed from all the same, and the piece split off it that
// is left over stays the player's.
TEST_F(PlayerCharactersTest, APieceSplitOffIsKeptWhenTheStorageHasNoRoom) {
    ServerPlayer record = logic->Serialize();
    // The slots are closed in the serialized record, which is then loaded back as a profile.
    record.Inventory.Storages.at(0).OpenSlots = 0;
    logic->Deserialize(record, SerializerParams{});
    // Built by hand, since `StockStew` expects the storage to take the food.
    auto food = std::make_shared<ItemFood>(stew, 3);
    food->UseNow(food->UsingValue() - 20);
    // The grant counts the stack in the inventory although no slot is open, which the next check
    // makes sure of before feeding.
    logic->Inventory().GrantItem(food);
    ASSERT_EQ(logic->Inventory().GetItemAmount(kStew), 3);
    SetEnergy(40.f);

    logic->FeedCharacter(kWren, food);
    EXPECT_EQ(Wren().Energy().Value(), 50.f);
    // From 40 she eats 10 of the split piece's 20 portions. The stack drops from 3 to 2, and the
    // piece with 10 portions left makes the total 3 again.
    EXPECT_EQ(food->Amount(), 2);
    EXPECT_EQ(logic->Inventory().GetItemAmount(kStew), 3) << "two whole pieces and the one eaten from";
}

TEST_F(PlayerCharactersTest, WoundsAndHealingStayWithinFullHealth) {
    int mapUpdates = 0;
    // The handler writes to `mapUpdates` by reference, so the counter is declared first and
    // outlives `listening`.
    auto listening = CommonHelper::ListenEvent(ConstantMessages::MSG_UI_UPDATE_ADVENTURE_MAP_UI,
                                              [&](const MessageBase&) { ++mapUpdates; });
    logic->DoCharacterDamage(kWren, 400.f);
    EXPECT_EQ(Wren().Hp().Value(), 600.f);
    // Being below full health is not enough to count as wounded: at 600 of 1000 nobody is
    // returned, at 0 Wren is.
    EXPECT_EQ(logic->GetFirstWoundedCharacter(), nullptr);
    logic->DoCharacterDamage(kWren, 5000.f);
    EXPECT_EQ(Wren().Hp().Value(), 0.f);
    EXPECT_EQ(logic->GetFirstWoundedCharacter(), &Wren());

    // The target is an absolute value held between 0 and 1000, and it may lower the hit points.
    // The row with 300 comes last because the tent below starts from it.
    for (auto [target, expected] : {std::pair{1500.f, 1000.f}, std::pair{-20.f, 0.f}, std::pair{300.f, 300.f}}) {
        logic->HealCharacterTo(kWren, target);
        EXPECT_EQ(Wren().Hp().Value(), expected);
    }
    // Three updates after two wounds and three heals, so not every change of hit points publishes
    // one.
    EXPECT_EQ(mapUpdates, 3);

    // In the tent: 10 hit points a second, out of the tent once full.
    logic->StartHealingCharacter(kWren, "id-building-tent");
    EXPECT_EQ(Wren().HealingBuildingId().Value(), "id-building-tent");
    // Moving the clock does not heal by itself; the recalculation turns the time into hit points:
    // 300 + 30 * 10 = 600.
    world.AdvanceClock(30.0);
    logic->HealingCharactersRecalcHP();
    EXPECT_EQ(Wren().Hp().Value(), 600.f);
    // 100 seconds are worth 1000 points where 400 are lacking, so the result is cut at full health
    // and she leaves the tent.
    world.AdvanceClock(100.0);
    logic->HealingCharactersRecalcHP();
    EXPECT_EQ(Wren().Hp().Value(), 1000.f);
    EXPECT_EQ(Wren().HealingBuildingId().Value(), "");

    logic->DoCharacterDamage(kWren, 10.f);
    logic->InstantHealCharacter(kWren);
    EXPECT_EQ(Wren().Hp().Value(), 1000.f);
    // One more than before, although the tent, a wound and the instant heal lie in between.
    EXPECT_EQ(mapUpdates, 4);

    // Unknown characters change nothing and publish nothing.
    recording.saved.clear();
    logic->DoCharacterDamage("id-character-nobody", 10.f);
    logic->HealCharacterTo("id-character-nobody", 10.f);
    logic->InstantHealCharacter("id-character-nobody");
    // The step gives a save that was asked for the chance to be recorded before the list is
    // checked.
    world.Step();
    EXPECT_TRUE(recording.saved.empty());
    EXPECT_EQ(mapUpdates, 4);
}

TEST_F(PlayerCharactersTest, WeaponsAreCountedAsUsableOnlyWhileTheyLast) {
    GameDataTables tables = FixtureTables();
    auto swordProfile = std::make_unique<BattleWeaponItemProfile>();
    swordProfile->SetId("id-battle-sword-1");
    swordProfile->SetEquipmentType(EquipmentType::BattleWeapon1);
    swordProfile->SetMaxUsingLimit(5);
    // Taken before the move, which empties `swordProfile`. The tables own the profile from then
    // on.
    const BattleWeaponItemProfile* sword = swordProfile.get();
    tables.items.push_back(std::move(swordProfile));
    gameData->SetTables(std::move(tables));
    auto tool = std::make_shared<ItemTool>(sword, 1);

    const BattleWeaponItemProfile* broken = nullptr;
    // With `true` the question is whether somebody has no weapon, with `false` whether nobody has
    // one. Before anyone is equipped both hold.
    EXPECT_TRUE(logic->CharsNoWeapons(true));
    EXPECT_TRUE(logic->CharsNoWeapons(false));
    EXPECT_EQ(logic->GetCharWithBrokenWeapon(broken), nullptr);

    Wren().Equipment().Equip(tool.get(), gameData);
    EXPECT_TRUE(logic->CharsNoWeapons(true));    // Oskar has none
    EXPECT_FALSE(logic->CharsNoWeapons(false));  // but not everybody is unarmed

    // Damage has to go to the item in her slot, so it is fetched from the equipment instead of
    // using `tool`. The cast gives null for an empty slot or another kind of item.
    auto* worn = dynamic_cast<ItemTool*>(Wren().Equipment().GetEquipment(EquipmentType::BattleWeapon1).get());
    ASSERT_NE(worn, nullptr);
    // 10 is beyond the limit of 5. The sword stays in its slot but no longer counts as a weapon,
    // and it is reported through `broken` with its wearer.
    worn->DamageNow(10.f);
    EXPECT_TRUE(logic->CharsNoWeapons(false));
    EXPECT_EQ(logic->GetCharWithBrokenWeapon(broken), Wren().Profile());
    EXPECT_EQ(broken, sword);
}

TEST_F(PlayerCharactersTest, CastleHeroJoinsInHisSetAndLeavesUntilTheCastleBattleIsWon) {
    testsupport::LogCapture::ExpectError("Cannot Rizezevu character profile.");
    logic->AddCharacterRizezevuWithFullEquip();   // the fixture's design data has no hero
    EXPECT_EQ(logic->GetCharacter("id-character-man"), nullptr);

    GameDataTables tables = FixtureTables();
    auto hero = std::make_unique<CharacterProfile>();
    hero->SetId("id-character-man");
    tables.characters.push_back(std::move(hero));
    // Runs in parallel with `ids`: the same index gives a slot and the piece for it, so both lists
    // must keep the same order and length.
    const EquipmentType slots[] = {EquipmentType::BattleWeapon1, EquipmentType::BattleHelmet,
                                   EquipmentType::BattleBracers, EquipmentType::BattleBoots,
                                   EquipmentType::BattleGloves,  EquipmentType::BattleJacket,
                                   EquipmentType::BattleTrousers};
    const char* ids[] = {"id-battle-sword-5",         "id-battle-armor-helmet-5", "id-battle-armor-bracers-5",
                         "id-battle-armor-boots-5",   "id-battle-armor-gloves-5", "id-battle-armor-jacket-5",
                         "id-battle-armor-pants-5"};
    for (size_t i = 0; i < std::size(ids); ++i) {
        std::unique_ptr<EquipmentItemProfile> piece;
        // The sword must stay first, since index 0 alone is built as a weapon and the rest as
        // armor.
        if (i == 0) piece = std::make_unique<BattleWeaponItemProfile>();
        else piece = std::make_unique<EquipmentItemProfile>(ItemType::Armor);
        piece->SetId(ids[i]);
        piece->SetEquipmentType(slots[i]);
        piece->SetMaxUsingLimit(100);
        tables.items.push_back(std::move(piece));
    }
    gameData->SetTables(std::move(tables));

    logic->AddCharacterRizezevuWithFullEquip();
    logic->AddCharacterRizezevuWithFullEquip();   // the same record, re-equipped
    // The fixture's two characters and the hero; the second call adds no other record.
    ASSERT_EQ(logic->Characters().size(), 3u);
    const CharacterData* man = logic->GetCharacter("id-character-man");
    ASSERT_NE(man, nullptr);
    for (size_t i = 0; i < std::size(ids); ++i) {
        ItemPtr worn = man->Equipment().GetEquipment(slots[i]);
        ASSERT_TRUE(worn) << ids[i];
        EXPECT_EQ(worn->ItemProfile()->Id(), ids[i]);
    }

    // State 2 keeps him and state 1 removes him. The keeping case runs first, as he is gone after
    // the other.
    logic->SetParameter("AdventureMap_01_StumpAttackingCastleState", "2", false);
    logic->RemoveRizezevuIfNotFinishedCastleBattle();
    EXPECT_NE(logic->GetCharacter("id-character-man"), nullptr);
    logic->SetParameter("AdventureMap_01_StumpAttackingCastleState", "1", false);
    logic->RemoveRizezevuIfNotFinishedCastleBattle();
    EXPECT_EQ(logic->GetCharacter("id-character-man"), nullptr);
    EXPECT_EQ(logic->Characters().size(), 2u);
}

// The main screen shows the group's battle power, which scales with each character's hit points
// and leaves out whoever lies in the tent: every change of either must reach it at once, not wait
// for the next battle start popup or equipment change to recalculate it.
TEST_F(PlayerCharactersTest, TheGroupsBattlePowerFollowsWoundsHealingAndTheTent) {
    // Adds the group's power up from the records, as a second opinion on the total the service
    // publishes.
    const auto inBattle = [&] {
        int power = 0;
        for (const CharacterData* c : logic->Characters()) {
            if (c->HealingBuildingId().Value().empty()) power += c->BattlePower();
        }
        return power;
    };
    // Called once for the starting values. The steps never call it, so a change that leaves the
    // total stale fails its check.
    logic->RecalculateBattlePower();
    const int wrenFull = Wren().BattlePower();
    // With a power of 0 the shares below would all be 0 and prove little.
    ASSERT_GT(wrenFull, 0);
    const int full = logic->BattlePower().Value();

    struct Step {
        const char* what;
        std::function<void()> act;
        int wrenShare;   // what Wren adds to the group's power afterwards
    };
    // The steps build on each other: 1000 - 500 leaves 500, the tent adds 60 * 10 and stops at
    // 1000, then 250 is a quarter. The shares are whole-number divisions, so a fraction is
    // dropped.
    const Step steps[] = {
        {"a wound halves her share", [&] { logic->DoCharacterDamage(kWren, 500.f); }, wrenFull / 2},
        {"in the tent she counts for nothing", [&] { logic->StartHealingCharacter(kWren, "id-building-tent"); }, 0},
        {"healed to full by the tent's clock she counts again",
         [&] {
             world.AdvanceClock(60.0);
             logic->HealingCharactersRecalcHP();
         },
         wrenFull},
        {"healed part of the way", [&] { logic->HealCharacterTo(kWren, 250.f); }, wrenFull / 4},
        {"healed at once", [&] { logic->InstantHealCharacter(kWren); }, wrenFull},
        {"a lost battle's hit points",
         [&] {
             Wren().SetAfterBattleHP(0.f);
             logic->OnBattleEnd(false);
         },
         0},
    };
    for (const Step& s : steps) {
        s.act();
        // `full - wrenFull` is what the others add. With a group of 300 and Wren at 100, her wound
        // would give 300 - 100 + 50 = 250.
        EXPECT_EQ(logic->BattlePower().Value(), full - wrenFull + s.wrenShare) << s.what;
        EXPECT_EQ(logic->BattlePower().Value(), inBattle()) << s.what;
    }
}
