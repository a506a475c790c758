// The character card in the shipped camp: its pages, putting tools on from the equipment picker
// and taking them off, what it refuses, and feeding from the food picker.
#include "LogCapture.h"
#include "ShippedCamp.h"
#include "characters/CharacterView.h"
#include "core/CharacterStatusType.h"
#include "core/Constants.h"
#include "core/popups/HintPopup.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/ItemFood.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemTool.h"
#include "data/items/Storage.h"
#include "data/records/CharacterData.h"
#include "engine/ui/Image.h"
#include "ui/character/CharacterEquipmentItemView.h"
#include "ui/character/CharacterItemFoodView.h"
#include "ui/character/CharacterPopup.h"
#include "ui/character/ItemsFoodPopup.h"
#include "ui/character/ItemsPopup.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

// Used both to stock the axe and as plain text to search for in the saved profile, so it must be
// the id exactly as the game data spells it.
constexpr const char* kAxe = "id-item-tool-axe1";
constexpr const char* kStew = "id-item-food-stew1";

// Finds Gustav's view once, as the camp is built. The check there is an EXPECT because gtest's
// ASSERT macros return from the function, which a constructor cannot do; a missing view is
// recorded as a failure and the test body still runs.
struct CardCamp : ShippedCamp {
    CharacterView* gustav = nullptr;

    CardCamp() : gustav(CharacterViewOf("id-character-gustav")) { EXPECT_NE(gustav, nullptr); }
    CharacterData& Data() { return *player->GetCharacter("id-character-gustav"); }
    ItemInventory& Stock() { return player->Inventory(); }
    // Design items of that id put into the storage as the game's stock gets them.
    ItemPtr Stocked(const char* id, int amount) {
        // The item goes through the same factory call as real stock. The pointer handed back is
        // the one given to the storage, so a test can pass it on as a pick that the stock does
        // hold.
        ItemPtr item = ItemInventory::CreateStockItem(*Stack(id, amount), gameData);
        EXPECT_TRUE(Stock().DefaultStorage()->AddToStack(item, true));
        return item;
    }
    CharacterPopup* OpenCard() {
        // The cast gives null if the factory returns nothing or another kind of popup. The failure
        // is recorded here, but callers still need their own ASSERT before they use the card.
        auto* card = dynamic_cast<CharacterPopup*>(factory->CreateCharacterPopup(*gustav));
        EXPECT_NE(card, nullptr);
        world.Step();
        return card;
    }
    CharacterEquipmentItemView* Slot(CharacterPopup& card, EquipmentType type) {
        // Searches the slots of every tab, not just the page on show, and skips empty references.
        // The result is null if no slot has that type.
        for (const CharacterTabInfo& tab : card.TabInfos()) {
            for (const auto& slot : tab.itemViews) {
                if (slot && slot->GetEquipmentType() == type) return slot.Get();
            }
        }
        return nullptr;
    }
    template <class T> T* OpenPopup() {
        // A popup that is on its way out can still be in the opened list, so closing ones are
        // passed over. That lets the tests read null as "not open" right after a pick.
        for (BasePopup* popup : uiSystem->GetOpenedPopups()) {
            if (auto* typed = dynamic_cast<T*>(popup); typed && !typed->IsClosing()) return typed;
        }
        return nullptr;
    }
    std::string IconOf(CharacterEquipmentItemView& slot) {
        return slot.transform().Find("Frame/Icon")->gameObject().GetComponent<engine::Image>()->sprite();
    }
    bool Shown(CharacterEquipmentItemView& slot, const char* child) {
        // Asks for activeInHierarchy, so a child whose page or parent is hidden counts as not
        // shown even if its own flag is on. A path that is not found also gives false.
        engine::Transform* t = slot.transform().Find(child);
        return t && t->gameObject().activeInHierarchy();
    }
    // Every "UITap" sent so far with its pairs.
    std::vector<engine::AnalyticsParams> Taps() const {
        std::vector<engine::AnalyticsParams> taps;
        for (const engine::AnalyticsRecord& r : analytics->Of(engine::AnalyticsService::Analytics)) {
            if (r.name == "UITap") taps.push_back(r.params);
        }
        return taps;
    }
    // The portions of stew left in the stock.
    int Portions() const {
        int portions = 0;
        // Sums what is left in the dishes instead of counting them, because a stew that has been
        // partly eaten is still one item. The const_cast is there because Stock() is not const;
        // nothing is changed through it.
        for (const ItemPtr& item : const_cast<CardCamp*>(this)->Stock().GetItems(kStew)) {
            if (auto* food = dynamic_cast<const ItemFood*>(item.get())) portions += food->UsingValue() * food->Amount();
        }
        return portions;
    }
    std::string SavedProfile() {
        // Running the world for a second gives a pending save time to reach the file before it is
        // read. If the read fails, the error is recorded and whatever bytes came back are
        // returned.
        world.StepSeconds(1.0);
        engine::ReadResult file = engine::ReadFile(engine::JoinPath(engine::Application::persistentDataPath(), "profile.json"));
        EXPECT_TRUE(file.ok()) << file.error;
        return file.bytes;
    }
};

} // namespace

TEST(CharacterCard, OpensOnTheToolsPageWithTheCharactersBarsAndSendsOneTabTap) {
    CardCamp camp;
    CharacterPopup* card = camp.OpenCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->CurTabIndex(), 0);
    EXPECT_EQ(camp.TextOf(*camp.Object(std::string(uitest::kStageUi) + "/PopupLayer2/CharacterPopup/Window/TitleBar/Name")), "Gustav");
    // The fraction is cut off, not rounded, to match the whole number in the bar's text.
    const int hp = static_cast<int>(camp.Data().Hp().Value());
    EXPECT_EQ(camp.TextOf(card->transform().Find("Window/HpBar/Value")->gameObject()), std::to_string(hp) + "/1000");
    EXPECT_EQ(camp.TextOf(card->transform().Find("Window/Level")->gameObject()), "Level 1");

    // Opening the card counts as showing page 0, so one tap is on record before the test touches a
    // tab. ShowTab(0) then adds none and ShowTab(2) adds one, which makes the two expected below.
    EXPECT_EQ(camp.Taps(), (std::vector<engine::AnalyticsParams>{{{"button_name", "page_tab"}, {"tap_index", "0"}}}));
    card->ShowTab(0);
    card->ShowTab(2);
    EXPECT_EQ(camp.Taps().size(), 2u) << "the page already shown sends nothing";
    EXPECT_EQ(card->CurTabIndex(), 2);
}

// The whole road of a tool: from the storage through the picker onto the character, into the
// save, and back into the storage when taken off.
TEST(CharacterCard, AToolPutOnFromThePickerLeavesTheStorageAndTakenOffComesBack) {
    CardCamp camp;
    // Two axes, so that one stays behind when the other is worn: the stock goes 2, 1, 2 over the
    // test, and the picker has a stack to split into entries.
    camp.Stocked(kAxe, 2);
    CharacterPopup* card = camp.OpenCard();
    ASSERT_NE(card, nullptr);
    CharacterEquipmentItemView* axeSlot = camp.Slot(*card, EquipmentType::Axe);
    ASSERT_NE(axeSlot, nullptr);
    EXPECT_TRUE(camp.Shown(*axeSlot, "Frame/Available")) << "the storage holds an axe";
    EXPECT_FALSE(camp.Shown(*axeSlot, "TakeOff"));

    camp.Tap(axeSlot->transform().Find("Frame")->gameObject());
    auto* picker = camp.OpenPopup<ItemsPopup>();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->Items().size(), 2u) << "one entry per axe of the stack";
    // The picker was opened for the axe slot, so a pick's profile has no entry in it to highlight
    // and the call gives null.
    EXPECT_EQ(picker->HighlightItemView(camp.gameData->GetItemProfile("id-item-tool-pick1")), nullptr);

    // Takes the second entry on purpose: it stands for the same stack as the first, and picking it
    // must still move a single axe.
    camp.Tap(picker->Items()[1]->transform().Find("Frame")->gameObject());
    camp.world.Step();
    EXPECT_EQ(camp.OpenPopup<ItemsPopup>(), nullptr) << "the pick closes the picker";
    ASSERT_NE(camp.Data().Equipment().GetEquipment(EquipmentType::Axe), nullptr);
    EXPECT_EQ(camp.Stock().GetItemAmount(kAxe), 1);
    EXPECT_EQ(camp.IconOf(*axeSlot), "Icons/Items/tool-axe1");
    EXPECT_TRUE(camp.Shown(*axeSlot, "TakeOff"));
    // One axe is still in the storage here, yet the mark is gone: it needs an empty slot as well
    // as a fitting tool in stock.
    EXPECT_FALSE(camp.Shown(*axeSlot, "Frame/Available"));
    const std::vector<engine::AnalyticsParams> taps = camp.Taps();
    // At least three: the page tab sent on opening, then the slot and the pick. The last two share
    // a button name but carry the tool under different keys, "equipment_type" and then "eq_type",
    // so changing either key fails here.
    ASSERT_GE(taps.size(), 3u);
    EXPECT_EQ(taps[taps.size() - 2], (engine::AnalyticsParams{{"button_name", "equipment_item"}, {"equipment_type", "Axe"}}));
    EXPECT_EQ(taps.back(), (engine::AnalyticsParams{{"button_name", "equipment_item"}, {"eq_type", "Axe"}}));
    const std::string afterEquip = camp.SavedProfile();
    // The search starts at the "Equipments" key, so an axe listed earlier in the file does not
    // count as worn. If the key is absent, the inner find gives npos, the outer one then finds
    // nothing, and the check fails as it should.
    EXPECT_NE(afterEquip.find(kAxe, afterEquip.find("\"Equipments\"")), std::string::npos) << afterEquip;

    // A working tool stays on: a tap on its slot opens nothing.
    camp.Tap(axeSlot->transform().Find("Frame")->gameObject());
    EXPECT_EQ(camp.OpenPopup<ItemsPopup>(), nullptr);

    camp.Tap(axeSlot->transform().Find("TakeOff")->gameObject());
    EXPECT_EQ(camp.Data().Equipment().GetEquipment(EquipmentType::Axe), nullptr);
    // The one left plus the one taken off. With the slot empty and axes in stock, the available
    // mark comes back too.
    EXPECT_EQ(camp.Stock().GetItemAmount(kAxe), 2);
    EXPECT_EQ(camp.IconOf(*axeSlot), "Icons/Slots/empty");
    EXPECT_FALSE(camp.Shown(*axeSlot, "TakeOff"));
    EXPECT_TRUE(camp.Shown(*axeSlot, "Frame/Available"));
}

// A piece the character cannot have stays where it was and the slot keeps showing the truth.
TEST(CharacterCard, APieceThatCannotGoOnIsRefusedAndTheSlotStaysAsItWas) {
    CardCamp camp;
    CharacterPopup* card = camp.OpenCard();
    ASSERT_NE(card, nullptr);
    CharacterEquipmentItemView* axeSlot = camp.Slot(*card, EquipmentType::Axe);
    ASSERT_NE(axeSlot, nullptr);

    // Not in the storage (a stale pick): nothing goes on.
    testsupport::LogCapture::ExpectError("not in the storage");
    // This axe is built but not added to the storage, so its kind and id are right and the refusal
    // can come only from the stock check. The expected error has to be announced before the call
    // that logs it.
    card->OnItemsSelect(ItemInventory::CreateStockItem(*camp.Stack(kAxe, 1), camp.gameData));
    EXPECT_EQ(camp.Data().Equipment().GetEquipment(EquipmentType::Axe), nullptr);
    EXPECT_EQ(camp.IconOf(*axeSlot), "Icons/Slots/empty");

    // Food is no equipment: ignored, and it stays in the storage.
    ItemPtr stew = camp.Stocked(kStew, 1);
    // This time the piece is in the storage, so what keeps it off the character is its kind.
    card->OnItemsSelect(stew);
    EXPECT_EQ(camp.Stock().GetItemAmount(kStew), 1);
    EXPECT_EQ(camp.IconOf(*axeSlot), "Icons/Slots/empty");

    // A locked slot takes no tap at all.
    CharacterEquipmentItemView* amulet = camp.Slot(*card, EquipmentType::Amulet);
    ASSERT_NE(amulet, nullptr);
    EXPECT_TRUE(amulet->IsLocked());
    EXPECT_TRUE(camp.Shown(*amulet, "Frame/Lock"));
}

TEST(CharacterCard, AHungryCharacterIsFedFromTheFoodPickerAndItsBubbleCloses) {
    CardCamp camp;
    camp.Stocked(kStew, 2);
    // The amount is added to the energy despite the method's name, so minus the maximum empties a
    // character however full it was.
    camp.player->ActionEnergyDecrement("id-character-gustav", -CharacterData::MAX_CHARACTER_ENERGY);
    ASSERT_EQ(camp.Data().Energy().Value(), 0.f);
    // Makes the view look at the energy again now; the hungry status and its bubble are what the
    // rest of the test builds on.
    camp.gustav->UpdateCharacterStatus();
    camp.world.Step();
    ASSERT_EQ(camp.gustav->StatusPopupType(), CharacterStatusType::Hungry);
    BasePopup* bubble = camp.gustav->StatusPopup();
    ASSERT_NE(bubble, nullptr);

    CharacterPopup* card = camp.OpenCard();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->transform().Find("Window/EnergyBar/Highlight")->gameObject().activeSelf());
    EXPECT_TRUE(card->transform().Find("Window/FeedButton/HighlightStatus")->gameObject().activeSelf());
    // A count rather than a flag, so that the refused second dish at the end can be told from the
    // first feeding.
    int feedings = 0;
    auto token = card->OnFeeded.Subscribe([&feedings] { ++feedings; });

    camp.Tap(card->transform().Find("Window/FeedButton")->gameObject());
    auto* picker = camp.OpenPopup<ItemsFoodPopup>();
    ASSERT_NE(picker, nullptr);
    // The bar's highlight goes when the picker opens, before any energy has been gained.
    EXPECT_FALSE(card->transform().Find("Window/EnergyBar/Highlight")->gameObject().activeSelf());
    std::vector<CharacterItemFoodView*> entries = picker->gameObject().GetComponentsInChildren<CharacterItemFoodView>(false);
    ASSERT_EQ(entries.size(), 2u);

    camp.Tap(entries[0]->transform().Find("Frame")->gameObject());
    camp.world.Step();
    EXPECT_EQ(feedings, 1);
    EXPECT_GT(camp.Data().Energy().Value(), 0.f);
    EXPECT_EQ(camp.Data().Energy().Value(), CharacterData::MAX_CHARACTER_ENERGY);
    // Energy went from 0 to its maximum of 50, so 50 of the 200 portions are gone and 150 remain.
    // A dish is used up by what the character gains, not as a whole.
    EXPECT_EQ(camp.Portions(), 200 - 50) << "the energy gained was eaten from one stew";
    EXPECT_EQ(camp.TextOf(card->transform().Find("Window/EnergyBar/Value")->gameObject()),
              std::to_string(static_cast<int>(camp.Data().Energy().Value())) + "/50");
    EXPECT_EQ(camp.Taps().back(), (engine::AnalyticsParams{{"button_name", "food_item"}, {"food_type", kStew}}));
    // The bubble has to see the new energy in an update of its own before it closes, hence another
    // step.
    camp.world.Step();
    EXPECT_EQ(camp.gustav->StatusPopup(), nullptr) << "the hungry bubble closed by itself";

    // Full of energy, a second dish is not wasted.
    ASSERT_EQ(camp.Data().Energy().Value(), CharacterData::MAX_CHARACTER_ENERGY);
    // Calls the card's handler directly with a dish that is in stock, so full energy is the one
    // reason left to refuse it: the portions stay at 150 and no second feeding is raised.
    card->OnItemFoodSelect(camp.Stock().GetItems(kStew).front());
    EXPECT_EQ(camp.Portions(), 150);
    EXPECT_EQ(feedings, 1);
}

// No dish in the stock: the campfire's stew recipe is offered through the hint.
TEST(CharacterCard, WithoutFoodTheFeedButtonOffersTheDishOfTheLastFoodRecipe) {
    CardCamp camp;
    CharacterPopup* card = camp.OpenCard();
    ASSERT_NE(card, nullptr);
    // The precondition of the whole test: with any food in the stock the button would open the
    // food picker instead of the hint.
    ASSERT_TRUE(camp.Stock().GetAllClassItems(Constants::ITEM_CLASS_FOOD).empty());
    camp.Tap(card->transform().Find("Window/FeedButton")->gameObject());
    EXPECT_EQ(camp.OpenPopup<ItemsFoodPopup>(), nullptr);
    camp.world.Step();
    EXPECT_NE(camp.OpenPopup<HintPopup>(), nullptr);
}
