// The broken bridge shown once per profile: the camera's flight there and back.
#include <gtest/gtest.h>

#include "CustomObjectFixture.h"
#include "core/camera/CameraController2.h"
#include "engine/camera/Camera.h"
#include "location/ShowBrokenBridgeFirstTime.h"

using namespace game;
using customobjecttest::CampWorld;

namespace {

struct BridgeShow {
    CampWorld camp;
    CameraController2* rig = nullptr;

    explicit BridgeShow(const char* flag) {
        if (flag) camp.logic->SetParameter(ShowBrokenBridgeFirstTime::PARAMETER_FLAG_NAME, flag, false);
        // A rig at the origin, and the bridge at (10, 0, 20).
        const std::string text = R"({"name": "Camp", "children": [
            {"name": "CameraRig", "components": {"CameraController2": {"myCamera": "#cam"}},
             "children": [{"name": "Camera", "id": "cam", "tag": "MainCamera", "transform": {"position": [0, 0, -20]},
                           "components": {"Camera": {}}}]},
            {"name": "Bridge", "id": "bridge", "transform": {"position": [10, 0, 20]}},
            {"name": "BridgeShow", "components": {"ShowBrokenBridgeFirstTime": {"trBrokenBridge": "#bridge"}}}]})";
        auto asset = engine::TemplateAsset::Parse(text, "Test/BridgeShow", "BridgeShow.json");
        engine::GameObject* root = engine::Instantiate(*asset);
        rig = root->GetComponentInChildren<CameraController2>();
        // before it starts
        root->GetComponentInChildren<ShowBrokenBridgeFirstTime>()->SetServices(camp.logic, nullptr);
        camp.recording->saved.clear();
    }
    float RigX() const { return rig->transform().position().x; }
};

} // namespace

TEST(ShowBrokenBridgeFirstTime, TheCameraFliesToTheBridgeHoldsThereAndComesBackThenTheProfileRemembers) {
    BridgeShow show("0");  // a new profile
    show.camp.world.StepSeconds(1.4);
    EXPECT_FLOAT_EQ(show.RigX(), 0.f) << "it waits a moment first";
    show.camp.world.StepSeconds(0.6);  // 0.5 s into the flight
    EXPECT_NEAR(show.RigX(), 5.f, 0.3f);
    EXPECT_FALSE(show.rig->CanMove) << "the player cannot drag the camera meanwhile";
    show.camp.world.StepSeconds(1.0);  // there, holding
    EXPECT_NEAR(show.rig->transform().position().z, 20.f, 0.4f);
    show.camp.world.StepSeconds(3.2);  // held 2 s, and back
    EXPECT_NEAR(show.RigX(), 0.f, 0.3f);
    EXPECT_TRUE(show.rig->CanMove);
    EXPECT_EQ(show.camp.logic->GetParameterValue(ShowBrokenBridgeFirstTime::PARAMETER_FLAG_NAME), "1");
    EXPECT_EQ(show.camp.recording->saved.size(), 1u) << "saved at once";
}

// Shown only to a profile made with the flag at "0": one that has seen it, and one saved before the
// camp had its bridge (no flag at all), are left where they are.
TEST(ShowBrokenBridgeFirstTime, OnlyAProfileStillWaitingForItIsShownTheBridge) {
    for (const char* flag : {"1", ""}) {  // "": what a profile without the flag reads
        SCOPED_TRACE(*flag ? flag : "no flag");
        BridgeShow show(flag);
        show.camp.world.StepSeconds(6.0);
        EXPECT_FLOAT_EQ(show.RigX(), 0.f);
        EXPECT_TRUE(show.camp.recording->saved.empty());
    }
}

// A cutscene (or a tutorial) that holds the camera keeps it: the flight waits until it is let go.
TEST(ShowBrokenBridgeFirstTime, WaitsUntilNothingElseHoldsTheCamera) {
    BridgeShow show("0");
    show.rig->CanMove = false;
    show.camp.world.StepSeconds(3.0);
    EXPECT_FLOAT_EQ(show.RigX(), 0.f);
    show.rig->CanMove = true;
    show.camp.world.StepSeconds(1.5);  // there, holding
    EXPECT_NEAR(show.rig->transform().position().z, 20.f, 0.4f);
    show.camp.world.StepSeconds(3.5);
    EXPECT_NEAR(show.RigX(), 0.f, 0.3f);
    EXPECT_EQ(show.camp.logic->GetParameterValue(ShowBrokenBridgeFirstTime::PARAMETER_FLAG_NAME), "1");
}
