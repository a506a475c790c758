// The status bubbles over camp characters and objects, opened through the factory in the shipped
// camp: what they show, what a tap reports, and when they go.
#include "ShippedCamp.h"
#include "characters/CharacterView.h"
#include "data/orders/Order2Enums.h"
#include "data/records/CharacterData.h"
#include "engine/ui/Image.h"
#include "tests/orders/OrderFixture.h"
#include "ui/character/CharacterStatusPopup.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

// A shipped camp with Gustav's view at hand and two ways to get a bubble: over the storage
// building, which has no character behind it, or over Gustav through the factory's character call
// in the tests themselves.
struct StatusCamp : ShippedCamp {
    CharacterView* gustav = nullptr;
    StatusCamp() : gustav(CharacterViewOf("id-character-gustav")) { EXPECT_NE(gustav, nullptr); }
    CharacterStatusPopup* OverStorage(CharacterStatusType type, std::function<void()> onTap) {
        engine::GameObject* storage = Object(std::string(uitest::kCamp) + "/Buildings/Building_Storage");
        EXPECT_NE(storage, nullptr);
        // The callback is moved on to the factory, and may be empty when a test does not tap. Null
        // comes back if the popup is of another kind, so callers assert on it.
        return dynamic_cast<CharacterStatusPopup*>(factory->CreateStatusPopup(storage->transform(), type, std::move(onTap)));
    }
    // Gives copies in the order they were sent, so back() is the latest event of that name. It
    // must not be called on an empty result.
    std::vector<engine::AnalyticsRecord> Events(const char* name) const {
        std::vector<engine::AnalyticsRecord> found;
        for (const engine::AnalyticsRecord& r : analytics->Of(engine::AnalyticsService::Analytics)) {
            if (r.name == name) found.push_back(r);
        }
        return found;
    }
    static std::string SpriteOf(engine::Transform& bubble, const char* path) {
        return bubble.Find(path)->gameObject().GetComponent<engine::Image>()->sprite();
    }
};

} // namespace

TEST(CharacterStatusBubble, ATapRaisesPreClickThenClickSendsOneTapAndStaysOpenUnlessAsked) {
    StatusCamp camp;
    // Both callbacks write to the same list, so one comparison catches a wrong order, a missing
    // call and a double call.
    std::vector<std::string> order;
    CharacterStatusPopup* bubble = camp.OverStorage(CharacterStatusType::FullStorage, [&order] { order.push_back("click"); });
    ASSERT_NE(bubble, nullptr);
    bubble->SetPreClickedAction([&order] { order.push_back("pre"); }, true);
    camp.world.Step();
    // Counted before the tap, so that whatever the camp sent while starting does not matter and
    // the tap must add exactly one.
    const size_t tapsBefore = camp.Events("UITap").size();

    camp.Tap(bubble->transform().Find("TopPart/Button")->gameObject());
    EXPECT_EQ(order, (std::vector<std::string>{"pre", "click"}));
    const std::vector<engine::AnalyticsRecord> taps = camp.Events("UITap");
    ASSERT_EQ(taps.size(), tapsBefore + 1);
    EXPECT_EQ(taps.back().params, (engine::AnalyticsParams{{"button_name", "full_storage"}})) << "no character: the status only";
    camp.world.Step();
    EXPECT_TRUE(bubble->gameObject().activeInHierarchy()) << "it stays until its opener closes it";

    bubble->SetCloseOnClick(true);
    // The reference turns empty once the popup is destroyed. The plain pointer must not be used
    // after the step below, so the check goes through this instead.
    engine::Ref<CharacterStatusPopup> ref(bubble);
    bubble->OnClick();
    camp.world.Step();
    EXPECT_FALSE(ref) << "closed by the tap";
}

TEST(CharacterStatusBubble, ShowsItsStatusPictureAndReportsItsName) {
    struct Case {
        CharacterStatusType type;
        const char* sprite;
        const char* name;
    };
    // The last row casts a bare 7 to the status type: it gets no picture but still reports
    // "wounded", so the picture and the name have separate fallbacks.
    const Case cases[] = {
        {CharacterStatusType::Hungry, "Icons/Status/hungry", "hungry"},
        {CharacterStatusType::FullStorage, "Icons/Status/full-storage", "full_storage"},
        {CharacterStatusType::Wounded, "Icons/Status/wounded", "wounded"},
        {static_cast<CharacterStatusType>(7), "", "wounded"},
    };
    // One camp serves all the rows. That is why the loop reads the latest Window_opened event and
    // closes its bubble before the next row opens another.
    StatusCamp camp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterStatusPopup* bubble = camp.OverStorage(c.type, nullptr);
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(StatusCamp::SpriteOf(bubble->transform(), "TopPart/Button/Icon"), c.sprite);
        EXPECT_FALSE(bubble->transform().Find("TopPart/Button/OverrideIcon")->gameObject().activeSelf());
        EXPECT_EQ(camp.Events("Window_opened").back().params, (engine::AnalyticsParams{{"window_name", c.name}}));
        bubble->OnPressedClosePopup();
    }
}

TEST(CharacterStatusBubble, ANoToolBubbleShowsTheMissingToolOverAnEmptyStatusPicture) {
    StatusCamp camp;
    // The character's last order stopped for want of an axe.
    ordertest::Camp orderData;
    // The order keeps to the data it is given by address, so orderData is declared first and
    // outlives it.
    ordertest::TestOrder order(&orderData, {}, {});
    order.SetRequired(EquipmentType::Axe, 1.f);
    // The view is told both the status and the order behind it. The bubble takes the tool from
    // that order: an axe is required, so the axe's icon and the "Axe" pair in both events follow.
    camp.gustav->SetStatus(Order2ActorStatus::NoTool, &order);
    int taps = 0;
    auto* bubble = dynamic_cast<CharacterStatusPopup*>(
        camp.factory->CreateCharacterStatusPopup(camp.gustav, CharacterStatusType::NoTool, [&taps] { ++taps; }, false));
    ASSERT_NE(bubble, nullptr);
    // Unlike an unknown status, which leaves the path blank, this one names a picture of its own,
    // and the tool is drawn by the separate override icon.
    EXPECT_EQ(StatusCamp::SpriteOf(bubble->transform(), "TopPart/Button/Icon"), "Icons/Status/empty");
    EXPECT_TRUE(bubble->transform().Find("TopPart/Button/OverrideIcon")->gameObject().activeSelf());
    EXPECT_EQ(StatusCamp::SpriteOf(bubble->transform(), "TopPart/Button/OverrideIcon"), "Icons/Items/tool-axe1");
    EXPECT_EQ(camp.Events("Window_opened").back().params,
              (engine::AnalyticsParams{{"window_name", "no_tool"}, {"tool", "Axe"}}));
    bubble->OnClick();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(camp.Events("UITap").back().params, (engine::AnalyticsParams{{"button_name", "no_tool"}, {"tool", "Axe"}}));
    bubble->OnPressedClosePopup();
    camp.world.Step();
}

// Fed, the hungry bubble goes by itself, without a tap.
TEST(CharacterStatusBubble, AHungryBubbleClosesAsSoonAsItsCharacterHasEnergy) {
    StatusCamp camp;
    // A negative amount lowers the energy, here down to nothing, so the character is hungry before
    // its bubble opens.
    camp.player->ActionEnergyDecrement("id-character-gustav", -CharacterData::MAX_CHARACTER_ENERGY);
    // Must still be zero at the end, which shows that the bubble closed without going through its
    // click.
    int taps = 0;
    auto* bubble = dynamic_cast<CharacterStatusPopup*>(
        camp.factory->CreateCharacterStatusPopup(camp.gustav, CharacterStatusType::Hungry, [&taps] { ++taps; }, true));
    ASSERT_NE(bubble, nullptr);
    engine::Ref<CharacterStatusPopup> ref(bubble);
    // A step while the energy is still empty shows that an update alone does not close the bubble.
    camp.world.Step();
    EXPECT_TRUE(ref) << "still hungry";
    // Five points are far from full, but any energy above zero is enough to end the hunger.
    camp.player->ActionEnergyDecrement("id-character-gustav", 5.f);
    camp.world.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(taps, 0);
}
