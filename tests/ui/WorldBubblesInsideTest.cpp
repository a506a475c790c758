// What floats over the camp's world objects for the player to read or tap (a character's status
// bubble, a status bubble over a building, the items a delivery brought over the storage) stays
// whole on a portrait screen when its object lies past an edge: held at that edge, never cut.
#include <functional>

#include "ShippedCamp.h"
#include "characters/CharacterView.h"
#include "core/CharacterStatusType.h"
#include "core/ICharacterStatusPopup.h"
#include "data/orders/Order2Enums.h"
#include "data/records/CharacterData.h"
#include "core/popups/BasePopup.h"
#include "engine/ui/Graphic.h"
#include "tests/orders/OrderFixture.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

// Puts a world object where the main camera shows it at this screen point (y up), at its height.
void PlaceAtScreenPoint(engine::Transform& object, engine::Vector2 at) {
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const engine::Ray ray = camera->ScreenPointToRay({at.x, at.y, 0.f});
    ASSERT_NE(ray.direction.y, 0.f);
    const float along = (object.position().y - ray.origin.y) / ray.direction.y;
    object.SetPosition(ray.GetPoint(along));
}

// The screen rect (y up) of everything the element shows.
engine::Rect ShownRect(ShippedCamp& camp, engine::GameObject& element) {
    bool any = false;
    engine::Rect all;
    for (engine::Graphic* graphic : element.GetComponentsInChildren<engine::Graphic>(false)) {
        if (!graphic->enabled()) continue;
        const engine::Rect r = camp.ScreenRectOf(graphic->gameObject());
        all = any ? engine::Rect::MinMaxRect(std::min(all.xMin(), r.xMin()), std::min(all.yMin(), r.yMin()),
                                             std::max(all.xMax(), r.xMax()), std::max(all.yMax(), r.yMax()))
                  : r;
        any = true;
    }
    return all;
}

} // namespace

TEST(WorldBubbles, StayWholeOnAPortraitScreenWhenTheirObjectLiesPastAnEdge) {
    constexpr int kWidth = 720, kHeight = 1280;
    ShippedCamp camp(std::nullopt, kWidth, kHeight);
    ASSERT_NE(camp.factory, nullptr);
    camp.world.StepSeconds(6.0);  // the delivery panel is pinned over the storage by then
    CharacterView* gustav = camp.CharacterViewOf("id-character-gustav");
    engine::GameObject* storage = camp.Object(std::string(uitest::kCamp) + "/Buildings/Building_Storage");
    ASSERT_NE(gustav, nullptr);
    ASSERT_NE(storage, nullptr);
    ordertest::TestOrder delivery(camp.player, {}, {});
    delivery.SetItems({}, {camp.Stack("id-item-wood1", 3), camp.Stack("id-item-stone1", 2)});

    // A hungry character opens its own bubble (and may open it again): the case looks it up
    // each time.
    camp.player->ActionEnergyDecrement("id-character-gustav", -CharacterData::MAX_CHARACTER_ENERGY);
    gustav->UpdateCharacterStatus();  // as the character's next state does
    camp.world.Step();
    ASSERT_EQ(gustav->StatusPopupType(), CharacterStatusType::Hungry);
    engine::Ref<engine::GameObject> overStorage;
    const struct {
        const char* what;
        engine::Transform* anchor;
        std::function<void()> show;
        std::function<engine::GameObject*()> element;
    } cases[] = {
        {"a hungry character's bubble", &gustav->transform(), [] {},
         [&]() -> engine::GameObject* { return gustav->StatusPopup() ? &gustav->StatusPopup()->gameObject() : nullptr; }},
        {"a status bubble over the storage", &storage->transform(),
         [&] {
             auto* bubble = camp.factory->CreateStatusPopup(storage->transform(), CharacterStatusType::FullStorage, nullptr);
             if (bubble) overStorage = &dynamic_cast<engine::Component*>(bubble)->gameObject();
         },
         [&] { return overStorage.Get(); }},
        {"what a delivery brought", &storage->transform(), [&] { camp.player->OnCompleteOrder().Invoke(&delivery); },
         [&]() -> engine::GameObject* { return &camp.Hud("AddedResourcesFlying"); }},
    };
    for (const auto& c : cases) {
        c.show();
        for (const float x : {-60.f, kWidth + 60.f}) {
            SCOPED_TRACE(testing::Message() << c.what << ", its object at x " << x);
            PlaceAtScreenPoint(*c.anchor, {x, kHeight / 2.f});
            camp.world.Step();
            engine::GameObject* element = c.element();
            ASSERT_NE(element, nullptr);
            const engine::Rect shown = ShownRect(camp, *element);
            EXPECT_GT(shown.width, 0.f) << "it shows something";
            EXPECT_GE(shown.xMin(), -0.5f);
            EXPECT_LE(shown.xMax(), kWidth + 0.5f);
            // held at the edge its object lies past, not thrown elsewhere
            EXPECT_LT(std::abs((x < 0.f ? shown.xMin() : kWidth - shown.xMax())), 1.f);
        }
    }
}
