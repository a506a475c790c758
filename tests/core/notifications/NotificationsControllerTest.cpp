/*
 * Runs the notification service against a clock and a data folder that the tests control, and
 * checks what it schedules, cancels and logs. GameRun is one launch of the game: it sets the clock
 * and folders, loads the scene and finds the controller in it. The fixture owns the folder, so a
 * later launch sees what an earlier one wrote there. The service cancels everything pending a few
 * frames after it starts, so a test that needs its schedule to last first steps past that point.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "LogCapture.h"
#include "TestWorld.h"
#include "core/notifications/NotificationsController.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Application.h"
#include "engine/platform/Notifications.h"
#include "engine/scene/Scene.h"

using namespace game;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

// The order of the channels matters: a notification sent with an empty channel id goes to the
// first one.
constexpr const char* kScene = R"({"roots": [
    {"name": "NotificationsManager", "components": {"NotificationsController": {"channels": [
        {"Id": "default_channel", "Name": "Camp", "Description": "Work done, characters healed"},
        {"Id": "offers", "Name": "Offers", "Description": "The shop"}
    ]}}}
]})";

// Turns the world's millisecond clock into a time point, so At(world, 600) is ten minutes ahead of
// the game's time and not of the real clock.
std::chrono::system_clock::time_point At(const TestWorld& world, int seconds) {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(world.nowMs) + std::chrono::seconds(seconds));
}

// One run of the game over a data folder that the runs share.
struct GameRun {
    GameRun(const std::string& home, int64_t nowMs) {
        // The clock, the folders and the popup switch are set before LoadScene, because the
        // controller comes to life with the scene and must not start on other values.
        world.nowMs = nowMs;
        world.engine().GetSystem<engine::ApplicationState>().SetFolders({home + "/data", home + "/cache"});
        manager().SetDesktopPopups(false);
        EXPECT_TRUE(engine::SceneLoader::LoadScene(world.engine(), "Notifications"));
        controller = world.scene().FindFirst<NotificationsController>(true);
    }
    engine::NotificationManager& manager() { return world.engine().GetSystem<engine::NotificationManager>(); }

    TestWorld world;
    NotificationsController* controller = nullptr;
};

struct NotificationsTest : ::testing::Test {
    NotificationsTest() : assets(home.TempDir() + "/assets") {
        std::filesystem::create_directories(home.TempDir() + "/assets/scenes");
        std::ofstream(home.TempDir() + "/assets/scenes/Notifications.json") << kScene;
    }
    // The cache outlives a test while the temporary folder does not, so it is emptied for the next
    // test.
    ~NotificationsTest() override { engine::Assets::ClearCache(); }
    std::unique_ptr<GameRun> Start(int64_t nowMs = TestWorld::kStartUnixMs) {
        return std::make_unique<GameRun>(home.TempDir(), nowMs);
    }

    // Must stay declared before `assets`, whose initialiser calls home.TempDir(); members are
    // built in the order of declaration.
    TestWorld home;  // owns the folder only
    engine::ScopedAssetRoot assets;
};

} // namespace

TEST_F(NotificationsTest, ANotificationCarriesWhatItWasSentWithAndAnEmptyChannelIsTheFirst) {
    auto run = Start();
    run->world.Step(3);  // past the start-up's cancel-all
    struct Case {
        const char* channel;
        const char* group;
        std::optional<int> badge;
    };
    for (Case c : {Case{"", "default_channel", std::nullopt}, Case{"offers", "offers", 3}}) {
        SCOPED_TRACE(c.channel);
        auto sent = run->controller->SendNotification("Done", "The wood is cut", At(run->world, 600), c.badge, true,
                                                      c.channel, "icon_small", "icon_large");
        ASSERT_TRUE(sent);
        EXPECT_GT(sent->Id, 0);
        EXPECT_EQ(sent->Group, c.group);
        EXPECT_EQ(sent->BadgeNumber, c.badge);
        EXPECT_EQ(sent->DeliveryTime, run->world.nowMs + 600 * 1000);
        // The newest notification is expected at the back of the list; the id check below confirms
        // that it is the one just sent.
        auto pending = run->manager().pending();
        ASSERT_FALSE(pending.empty());
        const engine::PendingNotification& kept = pending.back();
        EXPECT_EQ(kept.Notification.Id, sent->Id);
        EXPECT_EQ(kept.Notification.Title, "Done");
        EXPECT_EQ(kept.Notification.Body, "The wood is cut");
        EXPECT_EQ(kept.Notification.SmallIcon, "icon_small");
        EXPECT_EQ(kept.Notification.LargeIcon, "icon_large");
        EXPECT_TRUE(kept.Reschedule);
    }
    EXPECT_EQ(run->manager().channels().size(), 2u);
    EXPECT_EQ(run->manager().channels()[1].Name, "Offers");

    // Both cases are still pending here, so cancelling the front one must leave exactly one.
    const int first = run->manager().pending().front().Notification.Id;
    run->controller->CancelNotification(first);
    EXPECT_EQ(run->manager().pending().size(), 1u);
    EXPECT_TRUE(LogCapture::Contains("Cancel event with ID \"" + std::to_string(first) + "\"."));
}

TEST_F(NotificationsTest, NothingScheduledBeforeTheStartUpsCancelAllSurvivesIt) {
    auto run = Start();
    // One frame is enough for sending to work but comes before the cancel-all. The two further
    // steps below reach it, which is why other tests begin with Step(3).
    run->world.Step();  // the service has started: its channels exist
    ASSERT_TRUE(run->controller->SendNotification("Early", "", At(run->world, 600)));
    run->world.Step(2);
    EXPECT_TRUE(run->manager().pending().empty());
    EXPECT_TRUE(LogCapture::Contains("Cancel all events."));

    ASSERT_TRUE(run->controller->SendNotification("Later", "", At(run->world, 600)));
    run->world.Step(5);
    ASSERT_EQ(run->manager().pending().size(), 1u);
    EXPECT_EQ(run->manager().pending()[0].Notification.Title, "Later");
}

TEST_F(NotificationsTest, DeliveriesAreLoggedAFrameLaterAndWhatCameDueWhileClosedAsExpired) {
    {
        // The inner scope ends the first launch before the second begins, so only the data folder
        // carries the notification over. It was due after 60 seconds and the next start comes at
        // 120.
        auto first = Start();
        first->world.Step(3);
        ASSERT_TRUE(first->controller->SendNotification("While closed", "", At(first->world, 60)));
        first->world.Step();  // written to the data folder
    }
    // The next start comes after the notification was due: it was never shown.
    auto run = Start(TestWorld::kStartUnixMs + 120 * 1000);
    run->world.Step();
    EXPECT_TRUE(LogCapture::Contains("Notification with title \"While closed\" expired and was not displayed."));

    run->world.Step(3);
    auto sent = run->controller->SendNotification("Shown", "", At(run->world, 10));
    ASSERT_TRUE(sent);
    const std::string shown = "Notification with ID \"" + std::to_string(sent->Id) + "\" shown in foreground.";
    run->world.AdvanceClock(11);
    // Waits for the delivery to leave the pending list, with a limit of 200 frames so that a
    // missing delivery fails the test and does not hang it. The loop stops on that very frame, so
    // the log line must still be absent, and one more step must bring it.
    for (int i = 0; i < 200 && run->manager().pending().size() == 1; ++i) run->world.Step();
    ASSERT_TRUE(run->manager().pending().empty());
    EXPECT_FALSE(LogCapture::Contains(shown));
    run->world.Step();
    EXPECT_TRUE(LogCapture::Contains(shown));

    // An inactive service does not listen.
    run->controller->gameObject().SetActive(false);
    run->world.Step();
    engine::Notification due;
    due.Title = "Unheard";
    due.DeliveryTime = run->world.nowMs;
    // Goes straight to the manager, which still delivers while the controller is inactive.
    auto unheard = run->manager().ScheduleNotification(due);
    ASSERT_TRUE(unheard);
    for (int i = 0; i < 200 && !run->manager().pending().empty(); ++i) run->world.Step();
    run->world.Step(2);
    // The text stops after the quoted id, so a log line about this notification is caught whatever
    // its ending, and id 1 is not mistaken for 12.
    EXPECT_FALSE(LogCapture::Contains("Notification with ID \"" + std::to_string(unheard->Notification.Id) + "\""));
}
