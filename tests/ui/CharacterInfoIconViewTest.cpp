// A character's face on the battle screens, from its shipped widget: the bar, its colour and
// text, the dim of a character that is down and the count of several units.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/character/CharacterInfoIconView.h"

using namespace game;

TEST(CharacterInfoIcon, ShowsHitPointsTheDimOfTheDefeatedAndACountAboveZero) {
    testsupport::TestWorld world;
    engine::ScopedAssetRoot root{BRAMBLEHOLT_ASSETS_DIR};
    engine::GameObject* widget = engine::Instantiate(engine::Assets::LoadTemplate("UI/Widgets/CharacterInfoIconView"), static_cast<engine::GameObject*>(nullptr));
    ASSERT_NE(widget, nullptr);
    auto* view = widget->GetComponent<CharacterInfoIconView>();
    ASSERT_NE(view, nullptr);
    auto image = [&](const char* path) { return widget->transform().Find(path)->gameObject().GetComponent<engine::Image>(); };
    auto shown = [&](const char* path) { return widget->transform().Find(path)->gameObject().activeSelf(); };

    struct Case {
        const char* sprite;
        float hp, maxHp;
        int amount;
        float fill;
        const char* text;
        bool icon, dim, count;
    };
    const Case cases[] = {
        {"Icons/Characters/gustav", 1000.f, 1000.f, 0, 1.f, "1000/1000 HP", true, false, false},
        {"Icons/Characters/gustav", 250.7f, 1000.f, 3, 0.2507f, "250/1000 HP", true, false, true},
        {"", 0.f, 1000.f, 1, 0.f, "0/1000 HP", false, true, true},
        {"Icons/Mobs/wolf", -5.f, 0.f, 0, 0.f, "-5/0 HP", true, true, false},   // no maximum: no division
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        view->Setup(engine::SpriteRef(c.sprite), c.hp, c.maxHp, c.amount);
        EXPECT_FLOAT_EQ(image("HpBar/Fill")->fillAmount(), c.fill);
        EXPECT_EQ(widget->transform().Find("HpBar/Value")->gameObject().GetComponent<engine::Text>()->text(), c.text);
        EXPECT_EQ(image("Frame/Icon")->enabled(), c.icon);
        EXPECT_EQ(shown("Frame/Dim"), c.dim);
        EXPECT_EQ(shown("Frame/Amount"), c.count);
    }
    // Down, the bar takes the gradient's first colour; whole, its last.
    view->Setup(engine::SpriteRef(), 0.f, 1000.f, 0);
    EXPECT_EQ(image("HpBar/Fill")->color(), engine::Color(200.f / 255.f, 70.f / 255.f, 62.f / 255.f, 1.f));
}
