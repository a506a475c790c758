/*
 * Checks which reminders the player service leaves pending with the engine's notification manager,
 * and when they are sent, replaced or withdrawn. Calls go to the player service, which reaches the
 * notifications service through the composition root; the tests then read the manager's pending
 * list and the captured log. The world's clock moves only when a test steps or advances it, so
 * delays can be compared exactly. Each kind of reminder has at most one notification pending, and
 * that is what most of the counts rest on.
 */
#include <gtest/gtest.h>

#include <functional>

#include "LogCapture.h"
#include "ProfileFixture.h"
#include "app/compose/GameCompositionRoot.h"
#include "core/GameContextRoot.h"
#include "core/notifications/NotificationsController.h"
#include "data/items/IGameData.h"
#include "engine/platform/Notifications.h"

using namespace game;
using testsupport::LogCapture;
using Kind = PlayerLogic::NotificationType;

namespace {

// The player service beside a started notifications service, both reached through the
// composition root the way the game reaches them.
struct PlayerNotifications : ::testing::Test {
    // The order matters: the expected errors are announced before the steps that can log them, the
    // three services are bound before Inject looks them up, and the frames are stepped before a
    // test sends anything, or the start-up cancel would remove it.
    PlayerNotifications() {
        manager().SetDesktopPopups(false);
        notifications = &profile.world.CreateWith<NotificationsController>("NotificationsManager");
        // Only the services these tests use are in the scene.
        LogCapture::ExpectError("Cannot bind ");
        LogCapture::ExpectError("Nothing is bound to game::IGameFactory");
        LogCapture::ExpectError("Nothing is bound to game::IUISystem");
        auto& root = profile.world.CreateWith<GameCompositionRoot>("GameContextRoot");
        root.container().BindInstance<NotificationsController>(*notifications);
        root.container().BindInstance<IRepository<ServerPlayer>>(*profile.repo);
        root.container().BindInstance<IGameData>(*profile.gameData);
        profile.logic->Inject();  // as the service's start-up does
        profile.world.Step(3);    // past the notifications service's start-up cancel-all
    }

    engine::NotificationManager& manager() { return profile.world.engine().GetSystem<engine::NotificationManager>(); }
    PlayerLogic& logic() { return *profile.logic; }
    std::vector<engine::PendingNotification> pending() { return manager().pending(); }
    // Seconds from now to the delivery of the pending notification with that title.
    int64_t DelayOf(const std::string& title) {
        // pending() returns a copy, so the list can be walked without regard to later changes in
        // the manager.
        for (const auto& p : pending()) {
            if (p.Notification.Title == title) return (*p.Notification.DeliveryTime - profile.world.nowMs) / 1000;
        }
        // ADD_FAILURE marks the test as failed but lets it run on; -1 matches none of the delays
        // expected here.
        ADD_FAILURE() << "nothing pending is titled " << title;
        return -1;
    }
    // Expected texts go through the same localisation lookup, so the tests hold no wording of
    // their own.
    static std::string Text(const std::string& id) { return LocalizationManager::instance()->GetText(id); }

    profiletest::ProfileWorld profile;
    NotificationsController* notifications = nullptr;
};

const std::string kHealedTitle = "text-id-push-notification-character-healed-title";
const std::string kFreeItemTitle = "text-id-push-notification-free-item-unlocked-title";

} // namespace

TEST_F(PlayerNotifications, ReminderDelaysNeverComeBeforeTheEventTheyAnnounce) {
    struct Case {
        const char* what;
        std::function<void(PlayerLogic&, int)> send;
        std::string title;  // a text id, or "" for the kinds with five variants
        int afterSeconds;
        int64_t delay;
    };
    // The wrappers give the differently shaped senders one signature, so a single table can drive
    // them.
    auto healed = [](PlayerLogic& l, int s) { l.SendCharacterHealedNotification(s); };
    auto freeItem = [](PlayerLogic& l, int s) { l.SendFreeItemUnlockedNotification(s); };
    auto orders = [](PlayerLogic& l, int s) { l.SendOrderCompleteNotification(s); };
    // This reminder has a fixed delay, so the seconds of its case are ignored.
    auto tomorrow = [](PlayerLogic& l, int) { l.SendReturnTomorrowNotification(); };
    // The delay is the time to the event, but at least 2057 s: 50 and 1000 both give 2057, while
    // 3600 and 7000 stay as they are. The orders follow the same rule.
    const Case cases[] = {
        {"healed in 50 s", healed, kHealedTitle, 50, 2057},
        {"healed in 1000 s", healed, kHealedTitle, 1000, 2057},
        {"healed in 3600 s", healed, kHealedTitle, 3600, 3600},
        {"healed in 7000 s", healed, kHealedTitle, 7000, 7000},
        {"free item in 8 h", freeItem, kFreeItemTitle, 28800, 28800},
        {"orders done in 7000 s", orders, "", 7000, 7000},
        {"orders done in 10 s", orders, "", 10, 2057},
        {"a day later", tomorrow, "", 0, 49371},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.send(logic(), c.afterSeconds);
        // Stops here when nothing was sent, because back() on an empty vector is undefined.
        ASSERT_FALSE(pending().empty());
        // Held by value: pending() returns a temporary, and a reference into it would dangle after
        // this line.
        const engine::PendingNotification last = pending().back();
        EXPECT_EQ((*last.Notification.DeliveryTime - profile.world.nowMs) / 1000, c.delay);
        EXPECT_EQ(last.Notification.Group, "default_channel");
        EXPECT_FALSE(last.Notification.BadgeNumber);
        EXPECT_EQ(last.Notification.SmallIcon, "");
        if (!c.title.empty()) {
            EXPECT_EQ(last.Notification.Title, Text(c.title));
        }
        // Empties the list, so that the last entry in the next round can only come from that
        // round's case.
        manager().CancelAllNotifications();
    }
}

TEST_F(PlayerNotifications, AVariantsTitleAndBodyAreTheSameVariantLocalised) {
    // Sending repeatedly gives the choice of variant room to vary, and shows that each send
    // replaces the one before: 24 sends leave two pending.
    for (int i = 0; i < 12; ++i) {
        logic().SendOrderCompleteNotification(600);
        logic().SendReturnTomorrowNotification();
    }
    // One of each kind is left, and each is one variant n in 1..5 throughout.
    ASSERT_EQ(pending().size(), 2u);
    for (const auto& p : pending()) {
        bool matched = false;
        for (const char* prefix : {"text-id-push-notification-order-done-", "text-id-push-notification-one-day-later-"}) {
            for (int n = 1; n <= 5; ++n) {
                const std::string id = prefix + std::to_string(n);
                // Title and body are compared under the same n, so a title of variant 2 above the
                // body of variant 3 matches nothing.
                if (p.Notification.Title == Text(id + "-title") && p.Notification.Body == Text(id)) matched = true;
            }
        }
        EXPECT_TRUE(matched) << p.Notification.Title << " / " << p.Notification.Body;
        // If the texts were missing and looked up as empty, the comparison above would match them
        // by accident; a title with text in it rules that out.
        EXPECT_NE(p.Notification.Title, "");
    }
}

TEST_F(PlayerNotifications, SendingAKindAgainReplacesOnlyThatKindAndCancellingAnUnsentKindCallsNothing) {
    logic().SendCharacterHealedNotification(5000);
    logic().SendFreeItemUnlockedNotification(28800);
    ASSERT_EQ(pending().size(), 2u);
    // The healing notice was sent first and is therefore at the front. Its id is kept to find its
    // cancellation in the log once it has been replaced.
    const int firstHealed = pending()[0].Notification.Id;
    logic().SendCharacterHealedNotification(9000);

    ASSERT_EQ(pending().size(), 2u);
    EXPECT_EQ(DelayOf(Text(kHealedTitle)), 9000);
    // Still the full 28800 s: the free-item reminder was neither moved nor sent anew.
    EXPECT_EQ(DelayOf(Text(kFreeItemTitle)), 28800);
    EXPECT_TRUE(LogCapture::Contains("Cancel event with ID \"" + std::to_string(firstHealed) + "\"."));

    // Drops the cancellation logged by the replacement above, so that the checks from here on
    // count only what follows.
    LogCapture::Clear();
    logic().CancelTomorrowRememberNotification();
    logic().RemoveOrdersCompletedNotification();
    EXPECT_FALSE(LogCapture::Contains("Cancel event"));

    logic().CancelCharacterHealedNotification();
    logic().CancelFreeItemUnlockedNotification();
    EXPECT_TRUE(pending().empty());
    // One cancellation for each of the two kinds that were pending; the two unsent kinds above
    // added none.
    EXPECT_EQ(LogCapture::Count(engine::LogLevel::Info, "Cancel event"), 2);
    // The ids were cleared: a second cancel calls nothing.
    logic().CancelCharacterHealedNotification();
    EXPECT_EQ(LogCapture::Count(engine::LogLevel::Info, "Cancel event"), 2);

    // A character at full health starts no healing: there is nothing to announce.
    logic().SendCharacterHealedNotification(0);
    EXPECT_TRUE(pending().empty());
}

TEST_F(PlayerNotifications, ATentHealingAnnouncesItsEndAndAnInstantHealWithdrawsTheNotice) {
    logic().ResetPlayerProfile();
    // The damage gives the tent something to heal; with no healing time there would be no notice,
    // as the zero-second case above shows.
    logic().DoCharacterDamage("id-character-wren", 300.f);
    logic().StartHealingCharacter("id-character-wren", "id-building-medical-tent");
    ASSERT_EQ(pending().size(), 1u);
    EXPECT_EQ(DelayOf(Text(kHealedTitle)), 2057);  // 30 s of healing, but never sooner than 2057 s

    logic().InstantHealCharacter("id-character-wren");
    EXPECT_TRUE(pending().empty());
}

// The healing runs out while the game is open: the recalculation that finds nobody healing any
// more withdraws the notice, which would otherwise come long after.
TEST_F(PlayerNotifications, AHealingThatRunsOutWithdrawsItsNotice) {
    logic().ResetPlayerProfile();
    logic().DoCharacterDamage("id-character-wren", 300.f);
    logic().StartHealingCharacter("id-character-wren", "id-building-medical-tent");
    // A recalculation right after the start finds the character still healing and must leave the
    // notice alone.
    logic().HealingCharactersRecalcHP();
    ASSERT_EQ(pending().size(), 1u);
    // Advancing the clock heals nobody by itself here; the test calls the recalculation by hand
    // after each move. Ten seconds are still within the 30 s of healing.
    profile.world.AdvanceClock(10.0);
    logic().HealingCharactersRecalcHP();
    EXPECT_EQ(pending().size(), 1u) << "still healing";
    // Now 70 s have passed, beyond the 30 s of healing but far short of the notice's 2057 s. An
    // empty list therefore means the notice was withdrawn, not that it was delivered.
    profile.world.AdvanceClock(60.0);
    logic().HealingCharactersRecalcHP();
    EXPECT_TRUE(pending().empty());
}
