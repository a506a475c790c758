// A character's battle card from its shipped widget, in the shipped camp: the hit points the last
// battle left, the weapon and armour it wears, and a tap on a slot reported with the slot's kind.
#include "ShippedCamp.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/items/Storage.h"
#include "data/records/CharacterData.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/character/CharacterBattleInfoView.h"
#include "ui/character/CharacterEquipmentItemView.h"

using namespace game;

TEST(CharacterBattleCard, ShowsTheHitPointsAfterTheBattleTheGearWornAndReportsASlotTap) {
    uitest::ShippedCamp camp;
    CharacterData& gustav = *camp.player->GetCharacter("id-character-gustav");
    for (const char* id : {"id-battle-sword-1", "id-battle-armor-jacket-1"}) {
        ItemPtr item = ItemInventory::CreateStockItem(*camp.Stack(id, 1), camp.gameData);
        ASSERT_TRUE(camp.player->Inventory().DefaultStorage()->AddToStack(item, true));
        ASSERT_TRUE(camp.player->EquipItem(gustav.Id(), item));
    }
    gustav.SetAfterBattleHP(400.f);

    engine::GameObject* card = engine::Instantiate(engine::Assets::LoadTemplate("UI/Widgets/CharacterBattleInfoView"),
                                                   static_cast<engine::GameObject*>(nullptr));
    ASSERT_NE(card, nullptr);
    auto* view = card->GetComponent<CharacterBattleInfoView>();
    ASSERT_NE(view, nullptr);
    std::vector<std::pair<CharacterData*, EquipmentType>> taps;
    engine::Disposable listening = view->OnEquipmentItemClick.Subscribe([&](CharacterData* data, EquipmentType type) { taps.emplace_back(data, type); });
    view->Setup(&gustav);

    const auto icon = [&](const char* slot) {
        return card->transform().Find(std::string(slot) + "/Frame/Icon")->gameObject().GetComponent<engine::Image>()->sprite();
    };
    EXPECT_EQ(card->transform().Find("Face/HpBar/Value")->gameObject().GetComponent<engine::Text>()->text(), "400/1000 HP");
    EXPECT_EQ(icon("Weapon"), camp.gameData->GetItemProfile("id-battle-sword-1")->IconSprite().path);
    EXPECT_EQ(icon("Jacket"), camp.gameData->GetItemProfile("id-battle-armor-jacket-1")->IconSprite().path);
    EXPECT_EQ(icon("Helmet"), "Icons/Slots/empty") << "nothing worn there";

    card->transform().Find("Helmet")->gameObject().GetComponent<CharacterEquipmentItemView>()->OnClicked();
    card->transform().Find("Weapon")->gameObject().GetComponent<CharacterEquipmentItemView>()->OnClicked();
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(taps[0], std::make_pair(&gustav, EquipmentType::BattleHelmet));
    EXPECT_EQ(taps[1], std::make_pair(&gustav, EquipmentType::BattleWeapon1));

    // Set up again after a change of gear (the popup does after equipping): the slot shows what is
    // worn now, and a tap still reports once.
    camp.player->UnequipItem(gustav.Id(), EquipmentType::BattleJacket);
    view->Setup(&gustav);
    EXPECT_EQ(icon("Jacket"), "Icons/Slots/empty");
    card->transform().Find("Jacket")->gameObject().GetComponent<CharacterEquipmentItemView>()->OnClicked();
    EXPECT_EQ(taps.size(), 3u);
}
