/*
 * Checks how worn equipment is stored, replaced, queried, summed up and saved. Each test builds
 * its own Wardrobe, whose table makes the item profiles, and equips items by pointer together with
 * that table. What was worn is then read back through the slot and effect queries, the change
 * event or the serialized records.
 */
#include <gtest/gtest.h>

#include <vector>

#include "LogCapture.h"
#include "data/items/Item.h"
#include "data/items/ItemTool.h"
#include "data/records/CharacterEquipment.h"
#include "engine/rx/Owner.h"
#include "tests/data/items/ItemTables.h"

using namespace game;
using itemtest::ItemTable;
using testsupport::LogCapture;

namespace {

// The table has to stay the first member: members are initialised in the order of their
// declaration, and the profile references below are bound by calls on it.
struct Wardrobe {
    ItemTable table;
    EquipmentItemProfile& axe = table.Tool("id-item-axe", 100, EquipmentType::Axe);
    EquipmentItemProfile& sword = WithEffect(table.Tool("id-item-sword", 100, EquipmentType::BattleWeapon1),
                                             ItemType::Weapon, EffectType::BattlePower, 4.5f);
    EquipmentItemProfile& helmet = WithEffect(table.Tool("id-item-helmet", 100, EquipmentType::BattleHelmet),
                                              ItemType::Armor, EffectType::BattlePower, 2.f);
    ItemProfile& wood = table.Resource("id-item-wood");
    CharacterEquipment equipment;

    // Changes the given profile in place and returns the same reference, so a call can wrap
    // table.Tool inside a member initialiser.
    static EquipmentItemProfile& WithEffect(EquipmentItemProfile& p, ItemType type, EffectType effect, float value) {
        p.SetType(type);
        p.SetEffects({EquipmentEffect(effect, value)});
        return p;
    }
    // Reaches the wanted durability by damage: the tool takes its limit minus the durability. With
    // a limit of 100, a durability of 70 means 30 damage, and a durability of 0 means the full
    // 100, which gives a worn-out tool.
    ItemTool Tool(const EquipmentItemProfile& profile, float durability, int amount = 1) {
        ItemTool tool(&profile, amount);
        tool.DamageNow(static_cast<float>(profile.MaxUsingLimit()) - durability);
        return tool;
    }
};

struct ChangeLog : engine::Trackable {
    std::vector<std::pair<ItemPtr, ItemPtr>> changes;
    void OnChange(ItemPtr worn, ItemPtr replaced) { changes.emplace_back(worn, replaced); }
};

} // namespace

TEST(CharacterEquipment, EquippingWearsOneCopyAndReportsTheReplacedItem) {
    Wardrobe w;
    ChangeLog log;
    w.equipment.OnEquipmentChange.Add(&log, &ChangeLog::OnChange);

    ItemTool stack = w.Tool(w.axe, 70.f, 5);
    ASSERT_TRUE(w.equipment.Equip(&stack, &w.table));
    ItemPtr worn = w.equipment.GetEquipment(EquipmentType::Axe);
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->Amount(), 1);
    // The worn copy keeps the unique id of the stack it came from; just the amount drops to one.
    EXPECT_EQ(worn->UniqId(), stack.UniqId());
    // The cast is to a reference, so a worn item that is no ItemTool throws and fails the test
    // instead of giving a null pointer.
    EXPECT_EQ(dynamic_cast<const ItemTool&>(*worn).UsingValue(), 70.f);
    EXPECT_EQ(stack.Amount(), 5);   // the caller's stack is untouched

    // The slot already holds an axe, so this one replaces it. The log then has two pairs: the
    // first without a replaced item, as the slot was empty, and the second with the copy worn
    // before.
    ItemTool second = w.Tool(w.axe, 100.f);
    w.equipment.Equip(&second, &w.table);
    ASSERT_EQ(log.changes.size(), 2u);
    EXPECT_EQ(log.changes[0].second, nullptr);
    EXPECT_EQ(log.changes[1].second, worn);
    EXPECT_EQ(log.changes[1].first, w.equipment.GetEquipment(EquipmentType::Axe));
}

TEST(CharacterEquipment, RefusesWhatIsNoEquipment) {
    Wardrobe w;
    Item wood(&w.wood, 3);
    LogCapture::ExpectError("Cannot equip item id-item-wood");
    EXPECT_FALSE(w.equipment.Equip(&wood, &w.table));
    // A null item is answered with false as well, and the empty record list below shows that
    // neither call filled a slot.
    EXPECT_FALSE(w.equipment.Equip(nullptr, &w.table));
    EXPECT_TRUE(w.equipment.Serialize().empty());
}

TEST(CharacterEquipment, AWornOutToolCountsAsMissingOnlyWhenAsked) {
    Wardrobe w;
    ItemTool broken = w.Tool(w.axe, 0.f);
    w.equipment.Equip(&broken, &w.table);
    struct Case {
        EquipmentType type;
        bool brokenCountsAsMissing;
        bool expected;
    } cases[] = {
        {EquipmentType::Axe, false, true},
        {EquipmentType::Axe, true, false},
        {EquipmentType::Pick, false, false},   // empty slot
        {EquipmentType::Nothing, true, true},  // nothing needed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(w.equipment.HasEquipment(c.type, c.brokenCountsAsMissing), c.expected)
            << static_cast<int>(c.type) << " " << c.brokenCountsAsMissing;
    }
    // A null profile asks for nothing, like EquipmentType::Nothing above, so the answer is true.
    // The cast selects the overload that takes a profile.
    EXPECT_TRUE(w.equipment.HasEquipment(static_cast<const EquipmentItemProfile*>(nullptr), true));
    EXPECT_EQ(w.equipment.GetEquipment(EquipmentType::Nothing), nullptr);
}

TEST(CharacterEquipment, EffectSumsAndBattlePower) {
    Wardrobe w;
    EXPECT_EQ(w.equipment.GetEffectValue(EffectType::BattlePower), 0.f);
    EXPECT_EQ(w.equipment.GetBattlePower(), 0);
    EXPECT_EQ(w.equipment.GetWeaponItem(), nullptr);

    ItemTool sword = w.Tool(w.sword, 50.f), helmet = w.Tool(w.helmet, 0.f), axe = w.Tool(w.axe, 100.f);
    for (const ItemTool* item : {&sword, &helmet, &axe}) w.equipment.Equip(item, &w.table);

    // 4.5 from the sword and 2 from the helmet: this sum takes no account of wear, unlike the
    // battle power below.
    EXPECT_EQ(w.equipment.GetEffectValue(EffectType::BattlePower), 6.5f);
    // The worn-out helmet adds nothing; the sword's 4.5 counts as 4.
    EXPECT_EQ(w.equipment.GetBattlePower(), 4);
    EXPECT_EQ(w.equipment.GetWeaponItem(), w.equipment.GetEquipment(EquipmentType::BattleWeapon1));
    EXPECT_EQ(w.equipment.GetEquipmentsWithEffect(EffectType::BattlePower).size(), 2u);
    // Just the axe is left as a Tool, because WithEffect turned the sword into a Weapon and the
    // helmet into Armor.
    EXPECT_EQ(w.equipment.GetEquipmentItemsOfItemType(ItemType::Tool).size(), 1u);
}

TEST(CharacterEquipment, SavedInSlotOrderAndReadBackIntoTheSlots) {
    Wardrobe w;
    ItemTool helmet = w.Tool(w.helmet, 80.f), axe = w.Tool(w.axe, 25.f);
    // The helmet goes on before the axe, the reverse of the order expected in the records, so that
    // order cannot come from the order of equipping.
    w.equipment.Equip(&helmet, &w.table);
    w.equipment.Equip(&axe, &w.table);
    std::vector<ServerPlayerItem> records = w.equipment.Serialize();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Id, "id-item-axe");   // slot 1 before slot 14
    EXPECT_EQ(records[1].Id, "id-item-helmet");

    CharacterEquipment read;
    read.Deserialize(records, w.table.Params());
    EXPECT_EQ(read.Serialize(), records);
    EXPECT_EQ(dynamic_cast<const ItemTool&>(*read.GetEquipment(EquipmentType::Axe)).UsingValue(), 25.f);
}
