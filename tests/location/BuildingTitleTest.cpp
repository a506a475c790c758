// The floating titles over buildings: made a little after the building appears, shown while the
// player drags the camera, faded out when the finger lifts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BuildingFixture.h"
#include "app/compose/GameFactory.h"
#include "core/CommonHelper.h"
#include "core/LocalizationManager.h"
#include "core/camera/CameraController2.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "location/BuildingDynamicTitleController.h"
#include "location/BuildingDynamicTitleView.h"

using namespace game;
using namespace buildingtest;

namespace {

// The real factory's titles, made from the shipped template at the scene's top.
class TitleFactory : public GameFactory {
public:
    void OnStart() override {}   // no composition root to take services from
    engine::GameObject* CreateBuildingDynamicTitle(engine::Transform& targetTr) override {
        // Counts every request, so a test can check that a building with its title off asked for
        // none.
        ++made;
        (void)targetTr;
        return engine::Instantiate(engine::Assets::LoadTemplate("UI/Widgets/BuildingDynamicTitle"));
    }
    int made = 0;
};

struct TitleWorld : CampWorld {
    TitleWorld() {
        engine::GameObject& texts = world.Create("LocalizationManager");
        // The object is switched off while the manager is added, so the language data is assigned
        // before the manager comes to life with the object.
        texts.SetActive(false);
        texts.AddComponent<LocalizationManager>()->languagesData = engine::TextAssetRef("Localization/Localization");
        texts.SetActive(true);
        factory = &world.CreateWith<TitleFactory>("GameFactory");
        // The #cam of the controller refers to the child with the id cam, so the rig carries its
        // own camera.
        rigTemplate = engine::TemplateAsset::Parse(
            R"({"name": "CameraRig", "components": {"CameraController2": {"myCamera": "#cam"}},
                "children": [{"name": "Camera", "id": "cam", "components": {"Camera": {}}}]})",
            "Test/Rig", "Rig.json");
        rig = engine::Instantiate(*rigTemplate)->GetComponent<CameraController2>();
        world.Step();
    }
    BuildingView* Storage(bool titled) {
        // The controller's JSON is appended after other components, hence the leading comma. Three
        // levels leave room for the level the test sets.
        return camp->Make("Storage", kStorage, 3, 3, {0.5f, 0, 0.5f}, 0, 3,
                          std::string(R"(, {"class": "BuildingDynamicTitleController", "MeIsActive": )") + (titled ? "true" : "false") + "}");
    }
    TitleFactory* factory = nullptr;
    std::shared_ptr<const engine::TemplateAsset> rigTemplate;
    CameraController2* rig = nullptr;
};

} // namespace

TEST(BuildingTitle, ADragShowsTheNameAndLevelWithinATenthOfASecondAndLiftingFadesItOut) {
    TitleWorld w;
    BuildingView* storage = w.Storage(true);
    auto* controller = storage->GetComponent<BuildingDynamicTitleController>();
    controller->SetServices(w.factory);
    storage->SetLevel(1);
    // Steps of 1.9 and then 0.2 seconds bracket the two-second delay: nothing yet at 1.9, a title
    // at 2.1.
    w.world.StepSeconds(1.9);
    EXPECT_EQ(controller->TitleView(), nullptr) << "made two seconds after the building appears";
    w.world.StepSeconds(0.2);
    BuildingDynamicTitleView* title = controller->TitleView();
    ASSERT_NE(title, nullptr);
    // The argument includes inactive objects; the body is still hidden here and would otherwise
    // not be found.
    auto* body = title->GetComponentInChildren<engine::CanvasGroup>(true);
    auto* label = title->GetComponentInChildren<engine::Text>(true);
    EXPECT_FALSE(body->gameObject().activeSelf()) << "hidden until the camera is dragged";

    w.rig->OnDrag.Invoke();
    // Half of the tenth of a second leaves the fade between 0 and 1; the next 0.06 brings it to
    // 0.11, just past the end.
    w.world.StepSeconds(0.05);
    EXPECT_TRUE(body->gameObject().activeSelf());
    EXPECT_GT(body->alpha(), 0.f);
    EXPECT_LT(body->alpha(), 1.f);
    w.world.StepSeconds(0.06);
    EXPECT_FLOAT_EQ(body->alpha(), 1.f);
    EXPECT_EQ(label->text(), CommonHelper::GetBuildingNameAndLevel("text-id-building-id-building-storage-name", 1));
    EXPECT_NE(label->text().find("2"), std::string::npos) << "the level the player sees counts from 1";

    w.rig->OnUpTap.Invoke();
    w.world.StepSeconds(0.11);
    EXPECT_FLOAT_EQ(body->alpha(), 0.f);
    EXPECT_FALSE(body->gameObject().activeSelf());

    // The title goes with its building.
    engine::Ref<BuildingDynamicTitleView> gone(title);
    // From here on only the reference may be asked, because the plain title pointer dangles once
    // the title is destroyed.
    w.world.scene().Destroy(storage->gameObject());
    w.world.Step();
    EXPECT_FALSE(gone);
}

TEST(BuildingTitle, ABuildingWhoseTitleIsSwitchedOffNeverGetsOne) {
    TitleWorld w;
    BuildingView* storage = w.Storage(false);
    storage->GetComponent<BuildingDynamicTitleController>()->SetServices(w.factory);
    // Three seconds are well past the two after which a title would be made, so a count of 0 is
    // not just a matter of timing.
    w.world.StepSeconds(3);
    EXPECT_EQ(w.factory->made, 0);
}
