/*
 * Runs the notification service in a real engine and checks what stays pending, what is delivered
 * or expired, and what reaches the desktop. A restart is played by destroying one GameRun and
 * building another on the same folder, so the saved file is what links the two runs. Time has two
 * sources: the wall clock is the fixture's `now`, which moves only when a test adds to it, while
 * Step runs frames. A notification therefore falls due by changing `now`, and the service notices
 * it in the frames stepped afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/Process.h"
#include "engine/rx/Owner.h"

using namespace engine;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

// One run of the game on a data folder that outlives it, with a wall clock the test moves and
// a desktop whose notify-send only records what it was asked to show.
class GameRun : public Trackable {
public:
    // Folders, launcher and clock are set before Initialize, so the service never starts on the
    // real ones. The lambdas and listeners keep `this` and a reference to `nowMs`: the object must
    // stay where it was built, and the caller's variable must outlive it.
    GameRun(const std::string& folder, int64_t& nowMs) : _engine(std::make_unique<Engine>()) {
        _engine->clock().SetSource([&nowMs] { return nowMs; });
        _engine->CreateEmptyScene("Test");
        _engine->GetSystem<ApplicationState>().SetFolders({folder + "/data", folder + "/cache"});
        auto& launcher = _engine->GetSystem<ProcessLauncher>();
        launcher.SetProgramExistsCheck([](std::string_view name) { return name == "notify-send"; });
        launcher.SetLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
        manager().Initialize({{"default_channel", "Camp", "News from the camp"}});
        // Listening starts only after Initialize, yet the expiry test still receives its event, so
        // an item that expired between runs must be announced later than Initialize.
        manager().LocalNotificationDelivered.Add(this, &GameRun::OnDelivered);
        manager().LocalNotificationExpired.Add(this, &GameRun::OnExpired);
    }

    NotificationManager& manager() { return _engine->GetSystem<NotificationManager>(); }
    void Step(int frames = 1) { _engine->RunFrames(frames, TestWorld::kDt); }

    // Both results are dereferenced unchecked, which is valid because the constructor has already
    // initialised the manager. An id of 0 leaves the choice to the manager: the first one
    // scheduled that way in an empty folder gets 1. `at` is wall-clock time in milliseconds.
    PendingNotification Schedule(std::string title, int64_t at, int id = 0) {
        Notification n = *manager().CreateNotification();
        n.Id = id;
        n.Title = std::move(title);
        n.Body = "The wood is stacked.";
        n.Group = "default_channel";
        n.DeliveryTime = at;
        return *manager().ScheduleNotification(n);
    }

    std::vector<int> PendingIds() {
        std::vector<int> ids;
        for (const auto& p : manager().pending()) ids.push_back(p.Notification.Id);
        return ids;
    }

    std::vector<PendingNotification> delivered, expired;
    std::vector<std::vector<std::string>> launched;

private:
    void OnDelivered(const PendingNotification& p) { delivered.push_back(p); }
    void OnExpired(const PendingNotification& p) { expired.push_back(p); }

    // Declared last and so destroyed first: the vectors above, which the launcher and the
    // listeners write to, are still alive while the engine shuts down.
    std::unique_ptr<Engine> _engine;
};

struct NotificationsTest : ::testing::Test {
    TestWorld world;  // only for its temporary folder
    int64_t now = TestWorld::kStartUnixMs;
    std::string folder() { return world.TempDir(); }
};

} // namespace

TEST_F(NotificationsTest, ScheduledNotificationsSurviveARestart) {
    {
        GameRun run(folder(), now);
        PendingNotification first = run.Schedule("Orders done", now + 60'000);
        Notification n = *run.manager().CreateNotification();
        n.Id = 42;
        n.Title = "Healed";
        n.Group = "default_channel";
        n.DeliveryTime = now + 120'000;
        n.BadgeNumber = 3;
        n.SmallIcon = "icon_small";
        // The second argument comes back as Reschedule in the next run.
        run.manager().ScheduleNotification(n, true);
        EXPECT_EQ(first.Notification.Id, 1);
        run.Step();
    }
    // The first run ended with its block. No frame is stepped here, so the saved list must already
    // be loaded when the constructor returns.
    GameRun second(folder(), now);
    auto pending = second.manager().pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].Notification.Id, 1);
    EXPECT_EQ(pending[0].Notification.Title, "Orders done");
    EXPECT_EQ(pending[0].Notification.Body, "The wood is stacked.");
    EXPECT_EQ(pending[0].Notification.DeliveryTime, now + 60'000);
    // A badge that was never set must come back unset, not as 0.
    EXPECT_FALSE(pending[0].Notification.BadgeNumber.has_value());
    EXPECT_EQ(pending[1].Notification.Id, 42);
    EXPECT_EQ(pending[1].Notification.BadgeNumber, 3);
    EXPECT_EQ(pending[1].Notification.SmallIcon, "icon_small");
    EXPECT_TRUE(pending[1].Reschedule);
    // Ids keep growing across runs: a new one never takes an id from the last run.
    EXPECT_EQ(second.Schedule("Free item", now + 30'000).Notification.Id, 43);
}

TEST_F(NotificationsTest, CancelledByIdAndAllAtOnceAlsoAfterARestart) {
    {
        GameRun run(folder(), now);
        run.Schedule("a", now + 10'000, 5);
        run.Schedule("b", now + 20'000, 6);
        run.Schedule("c", now + 30'000, 7);
        EXPECT_TRUE(run.manager().CancelNotification(6));
        // The first call already removed id 6, so there is nothing left to cancel and the result
        // is false.
        EXPECT_FALSE(run.manager().CancelNotification(6));
    }
    {
        // The first run stepped no frame, so its changes must have been saved by the calls
        // themselves or at shutdown.
        GameRun run(folder(), now);
        EXPECT_EQ(run.PendingIds(), (std::vector<int>{5, 7}));
        run.manager().CancelAllNotifications();
        EXPECT_TRUE(run.PendingIds().empty());
    }
    GameRun last(folder(), now);
    EXPECT_TRUE(last.PendingIds().empty());
    // A minute passes the latest delivery time, 30'000, so a notification that had wrongly stayed
    // in the file would be due by now.
    now += 60'000;
    last.Step(20);
    EXPECT_TRUE(last.delivered.empty());
}

TEST_F(NotificationsTest, ADueNotificationIsDeliveredOnceAndShownOnTheDesktop) {
    GameRun run(folder(), now);
    run.Schedule("-rf orders", now + 1'000);
    // Twenty frames pass but the wall clock stands still, so nothing may be delivered yet.
    run.Step(20);
    EXPECT_TRUE(run.delivered.empty());
    now += 1'000;
    // `now` equals the delivery time exactly, which already counts as due. Several frames are
    // allowed, so delivery need not come on the very next one.
    run.Step(20);
    ASSERT_EQ(run.delivered.size(), 1u);
    EXPECT_EQ(run.delivered[0].Notification.Title, "-rf orders");
    EXPECT_TRUE(run.PendingIds().empty());
    EXPECT_TRUE(LogCapture::Contains("-rf orders"));
    ASSERT_EQ(run.launched.size(), 1u);
    // A title that looks like an option stays a title: "--" ends the options.
    EXPECT_EQ(run.launched[0], (std::vector<std::string>{"notify-send", "--app-name=Brambleholt", "--", "-rf orders",
                                                         "The wood is stacked."}));
    // More frames with the item still past its time: a second delivery would show up here.
    run.Step(40);
    EXPECT_EQ(run.delivered.size(), 1u);
}

TEST_F(NotificationsTest, TheBodyReachesTheDesktopAsPlainText) {
    Notification n;
    n.Title = "Ann <3";
    n.Body = "<b>Bob</b> & co";
    // The body is the last argument. An ampersand from the text becomes `&amp;`, but those of the
    // new entities must not be escaped again, or `<` would end up as `&amp;lt;`.
    EXPECT_EQ(NotificationManager::DesktopCommand(n).back(), "&lt;b&gt;Bob&lt;/b&gt; &amp; co");
}

TEST_F(NotificationsTest, OneThatCameDueWhileTheGameWasClosedExpires) {
    {
        GameRun run(folder(), now);
        run.Schedule("missed", now + 10'000);
        run.Schedule("later", now + 7'200'000);
    }
    // One hour on, "missed" is 3'590'000 ms late and "later" still has 3'600'000 ms to go. They
    // got ids 1 and 2 in the order of scheduling, so only 2 remains.
    now += 3'600'000;
    GameRun run(folder(), now);
    EXPECT_EQ(run.PendingIds(), (std::vector<int>{2}));
    run.Step();
    ASSERT_EQ(run.expired.size(), 1u);
    EXPECT_EQ(run.expired[0].Notification.Title, "missed");
    EXPECT_TRUE(run.delivered.empty());
    EXPECT_TRUE(run.launched.empty());
}

TEST_F(NotificationsTest, NothingIsScheduledBeforeTheChannelsAreKnown) {
    // A bare Engine is used because GameRun's constructor would call Initialize.
    Engine engine;
    engine.GetSystem<ApplicationState>().SetFolders({folder() + "/data", folder() + "/cache"});
    auto& manager = engine.GetSystem<NotificationManager>();
    EXPECT_FALSE(manager.CreateNotification().has_value());
    LogCapture::ExpectError("not initialised");
    EXPECT_FALSE(manager.ScheduleNotification(Notification{}).has_value());
}

TEST_F(NotificationsTest, ADamagedFileIsKeptAsideAndTheServiceStartsEmpty) {
    const std::string data = folder() + "/data";
    ASSERT_TRUE(MakeDirectories(data));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the run reads it.
    std::ofstream(data + "/" + NotificationManager::kFileName) << "{ not json";
    LogCapture::ExpectError("cannot be read");
    {
        GameRun run(folder(), now);
        EXPECT_TRUE(run.PendingIds().empty());
        run.Schedule("fresh", now + 60'000);
    }
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        // Only the start of the kept file's name is fixed, so the folder is searched instead of
        // opening a known path.
        if (entry.path().filename().string().starts_with(std::string(NotificationManager::kFileName) + ".corrupt-")) {
            kept = true;
            std::ifstream in(entry.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(text, "{ not json");
        }
    }
    EXPECT_TRUE(kept);
    // "fresh" must come back, which shows that a new, readable file took the damaged one's place.
    GameRun again(folder(), now);
    EXPECT_EQ(again.PendingIds().size(), 1u);
}

TEST_F(NotificationsTest, AFileThatCannotBeWrittenIsTriedAgainLessAndLessOftenAndReportedOnce) {
    LogCapture::ExpectError("Cannot save the scheduled notifications");
    GameRun run(folder(), now);
    run.Step();
    const std::string file = run.manager().filePath();
    ASSERT_TRUE(MakeDirectories(file + ".tmp"));   // the temporary file cannot be made: every write fails
    int told = 0;
    auto sub = run.manager().SaveFailing.Subscribe([&](const std::string&) { ++told; });
    // Due in an hour of wall time, which never passes here, so the notification stays pending and
    // there is always something to save.
    run.Schedule("the wood", now + 3'600'000);

    run.Step(60 * 10);   // ten seconds of frames
    EXPECT_TRUE(run.manager().saveFailing());
    // The listener and the log each hear of the failure once, however many tries were made in
    // those 600 frames.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(LogCapture::Count(LogLevel::Error, "Cannot save the scheduled notifications"), 1);

    // The disk has room again: the next try comes after its wait, not on the next frame.
    std::filesystem::remove(file + ".tmp");
    run.Step();
    EXPECT_TRUE(run.manager().saveFailing());
    // A minute of frames outlasts the wait that had built up, so a retry falls inside it and
    // succeeds. The wall clock has not moved, so the wait is counted in frames or their time.
    run.Step(60 * 60);
    EXPECT_FALSE(run.manager().saveFailing());
    EXPECT_NE(ReadFile(file).bytes.find("the wood"), std::string::npos);
    EXPECT_EQ(told, 1);
}
