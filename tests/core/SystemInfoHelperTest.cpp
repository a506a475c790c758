/*
 * Checks a helper's answers about screen shape, connection type and device identity. The shape
 * test passes width and height directly and needs no world. The other two open a TestWorld because
 * the answers depend on engine state: an override of the network status and the application's
 * folders.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "core/SystemInfoHelper.h"
#include "engine/platform/Application.h"
#include "engine/text/Uuid.h"

using game::SystemInfoHelper;
using testsupport::TestWorld;

namespace {

TEST(SystemInfoHelper, ScreenShapes) {
    struct Case {
        int width, height;
        // The tablet shape holds in landscape only: 1536 by 2048 gives 0.75, far from 1.34. The
        // tall shape holds both ways round, but 2160 by 1080, at 2.0, does not reach it. A square
        // screen does not count as horizontal.
        bool horizontal, tablet, tall;
    } cases[] = {
        {1920, 1080, true, false, false},
        {1080, 1080, false, false, false},
        {2048, 1536, true, true, false},   // 4:3 landscape: 1.3333 is within 0.02 of 1.34
        {1536, 2048, false, false, false},
        {2340, 1080, true, false, true},   // 2.1667
        {1080, 2340, false, false, true},  // tall either way round
        {2160, 1080, true, false, false},  // 2.0
        {0, 0, false, false, false},       // a minimised window
        {1280, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(SystemInfoHelper::IsHorizontalOrientation(c.width, c.height), c.horizontal);
        EXPECT_EQ(SystemInfoHelper::IsIPadAspectRatio(c.width, c.height), c.tablet);
        EXPECT_EQ(SystemInfoHelper::IsIPhoneXAspectRatio(c.width, c.height), c.tall);
    }
    EXPECT_FLOAT_EQ(SystemInfoHelper::ScreenAspectRatio(1920, 1080), 1920.f / 1080.f);
    // A height of zero gives a ratio of 0 and no division, so such a window matches neither shape.
    EXPECT_EQ(SystemInfoHelper::ScreenAspectRatio(1280, 0), 0.f);
    EXPECT_FALSE(SystemInfoHelper::IsIPhoneXGeneration());
}

TEST(SystemInfoHelper, InternetModeFollowsReachability) {
    TestWorld world;
    using engine::NetworkReachability;
    struct Case {
        NetworkReachability reachability;
        // The last row casts 7, which is none of the three states above it, to reach the fallback
        // text.
        const char* mode;
    } cases[] = {
        {NetworkReachability::NotReachable, "none"},
        {NetworkReachability::ReachableViaCarrierDataNetwork, "mobile"},
        {NetworkReachability::ReachableViaLocalAreaNetwork, "wifi"},
        {static_cast<NetworkReachability>(7), "unknown"},
    };
    for (const Case& c : cases) {
        engine::Engine::Current().GetSystem<engine::NetworkStatus>().SetOverride(c.reachability);
        EXPECT_EQ(SystemInfoHelper::GetInternetMode(), c.mode);
    }
    // Without an override the machine's interfaces answer: never "mobile" on a desktop.
    engine::Engine::Current().GetSystem<engine::NetworkStatus>().SetOverride(std::nullopt);
    std::string mode = SystemInfoHelper::GetInternetMode();
    // Both answers are accepted because the result depends on the machine that runs the test.
    EXPECT_TRUE(mode == "none" || mode == "wifi") << mode;
}

TEST(SystemInfoHelper, DeviceIdIsTheStoredPlayerId) {
    TestWorld world;
    // The folders are redirected before the first read, so that what the application stores goes
    // to the test's temporary folder.
    engine::Application::SetFolders({world.TempDir(), world.TempDir() + "/cache"});
    std::string id = SystemInfoHelper::GetMyDeviceUniqueIdentifier();
    EXPECT_TRUE(engine::IsUuid(id)) << id;
    EXPECT_EQ(SystemInfoHelper::GetMyDeviceUniqueIdentifier(true), id);
    EXPECT_EQ(SystemInfoHelper::GetMyPlatform(), "android");
}

} // namespace
