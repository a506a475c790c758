// The bubbles of the camp objects as the shipped templates make them: a state's bubble rising
// with the camera's closeness and its tap, and the repaired van's bubble offering its upgrade and
// rising like the others.
#include <gtest/gtest.h>

#include "CustomObjectFixture.h"
#include "engine/assets/Assets.h"
#include "engine/camera/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/camp/CustomObjectPopupBase.h"
#include "ui/camp/VanInteractionPopup.h"

using namespace game;
using customobjecttest::CampWorld;

namespace {

// The main camera looking straight down on the ground from that height.
engine::Camera& CameraAbove(CampWorld& camp, float height) {
    engine::GameObject& ground = camp.world.Create("Ground");
    ground.SetLayer(engine::LayerMask::NameToLayer("Ground"));
    ground.transform().SetPosition({0.f, -0.5f, 0.f});
    ground.AddComponent<engine::BoxCollider>()->SetSize({200.f, 1.f, 200.f});
    engine::GameObject& cam = camp.world.Create("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0.f, height, 0.f});
    cam.transform().SetEulerAngles({90.f, 0.f, 0.f});
    return *cam.AddComponent<engine::Camera>();
}

template <class T> T* Open(const char* path) {
    engine::GameObject* o = engine::Instantiate(engine::Assets::LoadTemplate(path));
    return o ? o->GetComponent<T>() : nullptr;
}

} // namespace

TEST(CustomObjectBubble, HangsOverItsObjectHigherTheCloserTheCameraIs) {
    struct Case {
        float cameraHeight;
        float topY;
    };
    // The custom objects' size 180 shows as it is from 60 units away; half of it is the height.
    const Case cases[] = {{60.f, 90.f}, {30.f, 180.f}, {120.f, 45.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cameraHeight);
        CampWorld camp;
        CameraAbove(camp, c.cameraHeight);
        CustomObjectVan* thing = camp.Make();
        camp.world.Step();
        auto* bubble = Open<CustomObjectPopupBase>("UI/Popups/CustomObjects/VanRepairBubble");
        ASSERT_NE(bubble, nullptr);
        bubble->Setup(PopupArgs{static_cast<ICustomObject*>(thing)});
        EXPECT_EQ(bubble->ObjectTr(), &thing->transform());
        EXPECT_FLOAT_EQ(bubble->ObjectSize(), CustomObjectPopupBase::kCustomObjectSize);
        const auto* top = bubble->gameObject().Find("Top")->GetComponent<engine::RectTransform>();
        EXPECT_NEAR(top->anchoredPosition().y, c.topY, 0.01f);
    }
}

TEST(CustomObjectBubble, ATapTellsTheObjectOnceAndTheBubbleGoes) {
    CampWorld camp;
    CameraAbove(camp, 60.f);
    auto* bubble = Open<CustomObjectPopupBase>("UI/Popups/CustomObjects/VanRepairBubble");
    ASSERT_NE(bubble, nullptr);
    bubble->Setup(PopupArgs{42});  // no custom object: over nothing
    EXPECT_EQ(bubble->ObjectTr(), nullptr);
    int taps = 0;
    auto token = bubble->OnClicked().Subscribe([&] { ++taps; });
    engine::Ref<engine::GameObject> object(&bubble->gameObject());
    bubble->OnClick();
    bubble->OnClick();  // a second tap before it is gone
    EXPECT_EQ(taps, 1);
    camp.world.Step();
    EXPECT_FALSE(object);
}

TEST(VanBubble, OffersTheUpgradeOnlyWhileTheVanHasANextLevelAndNeverCraftingOrMoving) {
    // The design data has van levels 0 to 2.
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        CampWorld camp;
        for (int i = 0; i < level; ++i) camp.logic->VanData().UpgradeNow();
        auto* bubble = Open<VanInteractionPopup>("UI/Popups/Interaction/VanInteractionPopup");
        ASSERT_NE(bubble, nullptr);
        bubble->SetServices(camp.logic, camp.gameData);
        bubble->Setup();
        const bool upgradable = level < 2;
        EXPECT_EQ(bubble->Upgradable(), upgradable);
        auto button = [&](const char* name) { return bubble->gameObject().Find(std::string("TopPart/Body/") + name)->GetComponent<engine::Button>(); };
        EXPECT_EQ(button("Upgrade")->interactable(), upgradable);
        EXPECT_EQ(button("Upgrade")->GetComponent<engine::Image>()->greyed(), !upgradable);
        for (const char* off : {"Craft", "Move"}) {
            EXPECT_FALSE(button(off)->interactable()) << off;
            EXPECT_TRUE(button(off)->gameObject().Find("Icon")->GetComponent<engine::Image>()->greyed()) << off;
        }
        EXPECT_NE(bubble->gameObject().Find("TopPart/Body/Title")->GetComponent<engine::Text>()->text().find("The Van"), std::string::npos);

        int pressed = 0;
        auto token = bubble->OnVanUpgradePressed().Subscribe([&] { ++pressed; });
        engine::Ref<engine::GameObject> object(&bubble->gameObject());
        bubble->OnUpgradeButton();
        camp.world.Step();
        EXPECT_EQ(pressed, upgradable ? 1 : 0);
        EXPECT_EQ(static_cast<bool>(object), !upgradable) << "the bubble closes when it leads on";
    }
}

TEST(VanBubble, HangsOverTheVanHigherTheCloserTheCameraIs) {
    // The van bubble's size 90 shows as it is from 60 units away; half of it is the height.
    const struct {
        float cameraHeight;
        float topY;
    } cases[] = {{60.f, 45.f}, {30.f, 90.f}, {120.f, 22.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cameraHeight);
        CampWorld camp;
        engine::Camera& camera = CameraAbove(camp, c.cameraHeight);
        camp.world.Step();
        auto* bubble = Open<VanInteractionPopup>("UI/Popups/Interaction/VanInteractionPopup");
        ASSERT_NE(bubble, nullptr);
        bubble->SetServices(camp.logic, camp.gameData);
        bubble->Setup();
        EXPECT_NEAR(bubble->ShownHeight(), c.topY, 0.01f);
        // It follows the camera frame by frame.
        camera.transform().SetPosition({0.f, c.cameraHeight * 2.f, 0.f});
        camp.world.Step();
        EXPECT_NEAR(bubble->ShownHeight(), c.topY / 2.f, 0.01f);
    }
}
