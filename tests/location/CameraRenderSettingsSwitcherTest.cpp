/*
 * Checks that fog and ambient light change for one camera's rendering and stay as they are for
 * another's. The switcher sits on the same object as its camera and acts when the shared render
 * settings announce that a camera is about to render. The test first makes those announcements by
 * hand, then lets a drawn frame make them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestWorld.h"
#include "engine/camera/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "location/CameraRenderSettingsSwitcher.h"

using engine::Color;
using engine::RenderSettings;
using game::CameraRenderSettingsSwitcher;

TEST(CameraRenderSettingsSwitcher, ItsOwnCameraRendersWithItsFogAndAmbientOthersWithWhatTheyFind) {
    testsupport::TestWorld world;
    const Color dusk{0.8f, 0.3f, 0.2f, 1.f};
    const Color grey{0.45f, 0.45f, 0.45f, 1.f};
    engine::GameObject& own = world.Create("Own");
    engine::Camera* ownCamera = own.AddComponent<engine::Camera>();
    auto* switcher = own.AddComponent<CameraRenderSettingsSwitcher>();
    switcher->Setup(true, dusk);
    engine::Camera* other = world.Create("Other").AddComponent<engine::Camera>();
    RenderSettings& settings = RenderSettings::Current();

    struct Case {
        engine::Camera* camera;
        bool enabled;
        bool fog;
        Color ambient;
    };
    const Case cases[] = {
        {other, true, false, grey},      // not its camera
        {ownCamera, true, true, dusk},
        {ownCamera, false, false, grey}, // a disabled switcher no longer listens
    };
    for (const Case& c : cases) {
        // The settings are shared and keep what the last row left, so each row puts the plain
        // values back first.
        settings.fog = false;
        settings.ambientLight = grey;
        switcher->SetEnabled(c.enabled);
        settings.BeginCameraRendering(*c.camera);
        EXPECT_EQ(settings.fog, c.fog) << c.camera->GetName() << " " << c.enabled;
        EXPECT_EQ(settings.ambientLight, c.ambient) << c.camera->GetName() << " " << c.enabled;
    }

    // A frame drawn for real announces every camera before it is drawn.
    switcher->SetEnabled(true);
    // Fog goes back to false and the ambient light is still grey from the last row, so both checks
    // pass only if the frame itself brings the change.
    settings.fog = false;
    world.engine().GetSystem<engine::RenderSystem>().SetRenderer(std::make_unique<engine::SoftwareRenderer>());
    world.Step();
    EXPECT_TRUE(settings.fog);
    EXPECT_EQ(settings.ambientLight, dusk);
}
