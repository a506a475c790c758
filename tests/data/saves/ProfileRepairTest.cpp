// Mending what a profile file can hold but the game never writes: one record per id, and values
// held to what play can reach.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "LogCapture.h"
#include "data/saves/ProfileRepair.h"
#include "data/saves/RecordText.h"

using namespace game;
using testsupport::LogCapture;

namespace {

// Makes an item record. All of them share one Id, so the repair has to tell items apart by UniqId.
ServerPlayerItem Stack(std::string uniqId, int amount, std::string usingValue = "") {
    ServerPlayerItem item;
    item.Class = "Scripts.Data.Items.ItemTool";
    item.Id = "id-item-tool-axe1";
    item.UniqId = std::move(uniqId);
    item.Amount = amount;
    // Left out when no value is given, so "u-2" has no parameters. The cases that change
    // Parameters[0] must pick an item made with a value.
    if (!usingValue.empty()) item.Parameters.push_back({"using_value", std::move(usingValue)});
    return item;
}

// A profile the game could have written: nothing in it needs mending.
ServerPlayer Sound() {
    // Built anew on each call, so a test can damage one copy and compare it with another. The
    // cases below reach into it by index, so reordering its lists changes what they damage.
    ServerPlayer p;
    p.Level = 7;
    p.HardCoins = 120;
    p.OrderSlots = 5;
    p.Inventory.Items = {Stack("u-1", 1, "37.5"), Stack("u-2", 3)};
    p.Inventory.Storages.push_back({25, {}});
    ServerPlayerCharacter gustav;
    gustav.Id = "id-character-gustav";
    gustav.Pos = "(12.500, 0.000, -3.250)";
    gustav.Equipments = {Stack("u-3", 1, "12")};
    // Starts as a copy of Gustav and must get its own Id, or the repair would take it for a
    // repeated character.
    ServerPlayerCharacter fabricia = gustav;
    fabricia.Id = "id-character-fabricia";
    fabricia.Equipments = {Stack("u-4", 1, "3")};
    p.Characters = {gustav, fabricia};
    ServerPlayerBuilding storage;
    storage.Id = "camp-storage";
    storage.TypeId = "id-building-storage";
    storage.Pos = "(1.000, 0.000, 1.000)";
    // Shares the storage's type and position. A different Id is all it takes to count as another
    // building.
    ServerPlayerBuilding tent = storage;
    tent.Id = "camp-tent";
    p.Buildings = {storage, tent};
    // The same building record stands in Buildings and in Storages, and the profile is still
    // sound: ids have to be unique within a list, not across these two.
    p.Storages = {storage};
    ServerPlayerOrder2 order;
    order.Id = "order-1";
    ServerPlayerOrder2 second = order;
    second.Id = "order-2";
    p.Orders = {order, second};
    return p;
}

} // namespace

TEST(ProfileRepair, ASoundProfileIsLeftAsItIs) {
    ServerPlayer p = Sound();
    EXPECT_EQ(RepairProfileRecord(p), 0);
    // The count alone would not show a change that was made without being counted, so the whole
    // record is compared too.
    EXPECT_EQ(p, Sound());
}

TEST(ProfileRepair, EachMendLeavesWhatTheGameCouldHaveWrittenAndSaysSo) {
    // A single damage to a sound profile and the result expected from mending it. For repeated
    // records the second function is empty, because dropping the later copy brings back the sound
    // profile.
    struct Case {
        const char* name;
        std::function<void(ServerPlayer&)> damage;
        std::function<void(ServerPlayer&)> mended;   // applied to a sound profile: what the mend gives
    };
    // Positions are held to this distance on each axis separately: x of 1e30 becomes edge while z
    // stays -3.25, and y of -1e30 becomes -edge. Other values move to the nearest bound in the
    // same way, so level -2 becomes 1, coins of -5 become 0 and a durability of -50 becomes 0.
    const float edge = ProfileLimits::kWorldExtent;
    const Case cases[] = {
        // one record per id, the first kept
        {"a repeated item record", [](ServerPlayer& p) { p.Inventory.Items.push_back(Stack("u-2", 9)); },
         [](ServerPlayer&) {}},
        {"two items sharing a unique id",
         [](ServerPlayer& p) { p.Inventory.Items.insert(p.Inventory.Items.begin() + 1, Stack("u-1", 5)); },
         [](ServerPlayer&) {}},
        {"a repeated worn item", [](ServerPlayer& p) { p.Characters[0].Equipments.push_back(Stack("u-3", 1)); },
         [](ServerPlayer&) {}},
        {"two Gustavs", [](ServerPlayer& p) { p.Characters.push_back(p.Characters[0]); }, [](ServerPlayer&) {}},
        {"two buildings with one id",
         [](ServerPlayer& p) {
             p.Buildings.push_back(p.Buildings[1]);
             // Makes the copy differ from the original, so the comparison also proves that the
             // first building is kept and not the last.
             p.Buildings.back().Level = 3;
         },
         [](ServerPlayer&) {}},
        {"a repeated storage", [](ServerPlayer& p) { p.Storages.push_back(p.Storages[0]); }, [](ServerPlayer&) {}},
        {"a repeated order", [](ServerPlayer& p) { p.Orders.push_back(p.Orders[0]); }, [](ServerPlayer&) {}},
        // values beyond what play reaches
        {"negative coins", [](ServerPlayer& p) { p.HardCoins = -5; }, [](ServerPlayer& p) { p.HardCoins = 0; }},
        {"negative experience", [](ServerPlayer& p) { p.Experience = -1; }, [](ServerPlayer& p) { p.Experience = 0; }},
        {"no order slot", [](ServerPlayer& p) { p.OrderSlots = 0; }, [](ServerPlayer& p) { p.OrderSlots = 1; }},
        {"negative order slots", [](ServerPlayer& p) { p.OrderSlots = -3; }, [](ServerPlayer& p) { p.OrderSlots = 1; }},
        {"order slots past the limit", [](ServerPlayer& p) { p.OrderSlots = 2147483647; },
         [](ServerPlayer& p) { p.OrderSlots = ProfileLimits::kMaxOrderSlots; }},
        {"open slots -1", [](ServerPlayer& p) { p.Inventory.Storages[0].OpenSlots = -1; },
         [](ServerPlayer& p) { p.Inventory.Storages[0].OpenSlots = 0; }},
        {"open slots past the limit", [](ServerPlayer& p) { p.Inventory.Storages[0].OpenSlots = 1 << 30; },
         [](ServerPlayer& p) { p.Inventory.Storages[0].OpenSlots = ProfileLimits::kMaxOpenSlots; }},
        {"level 0 is a first level", [](ServerPlayer& p) { p.Level = -2; }, [](ServerPlayer& p) { p.Level = 1; }},
        {"a level no play reaches", [](ServerPlayer& p) { p.Level = 2147483647; },
         [](ServerPlayer& p) { p.Level = ProfileLimits::kMaxLevel; }},
        {"durability -50 in the stock", [](ServerPlayer& p) { p.Inventory.Items[0].Parameters[0].Value = "-50"; },
         [](ServerPlayer& p) { p.Inventory.Items[0].Parameters[0].Value = "0"; }},
        {"durability -50 on a worn tool", [](ServerPlayer& p) { p.Characters[1].Equipments[0].Parameters[0].Value = "-50"; },
         [](ServerPlayer& p) { p.Characters[1].Equipments[0].Parameters[0].Value = "0"; }},
        {"a character far outside the world", [](ServerPlayer& p) { p.Characters[0].Pos = VectorToRecordText({1e30f, 0.f, -3.25f}); },
         [edge](ServerPlayer& p) { p.Characters[0].Pos = VectorToRecordText({edge, 0.f, -3.25f}); }},
        {"a building far below the world", [](ServerPlayer& p) { p.Buildings[0].Pos = VectorToRecordText({1.f, -1e30f, 1.f}); },
         [edge](ServerPlayer& p) { p.Buildings[0].Pos = VectorToRecordText({1.f, -edge, 1.f}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the warnings of earlier cases, so the check below can only be met by this one.
        LogCapture::Clear();
        ServerPlayer damaged = Sound();
        c.damage(damaged);
        // The expected profile is built from its own sound copy and never passes through the
        // repair.
        ServerPlayer expected = Sound();
        c.mended(expected);

        // At least one and not exactly one: the case fixes the resulting record, not how many
        // mends it took to get there.
        EXPECT_GE(RepairProfileRecord(damaged), 1);
        EXPECT_EQ(damaged, expected);
        EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Warning, "Profile: ")) << "the mend names its key";
        // A mended profile is sound: a second pass finds nothing.
        EXPECT_EQ(RepairProfileRecord(damaged), 0);
    }
}
