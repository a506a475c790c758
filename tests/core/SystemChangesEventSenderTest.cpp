/*
 * Checks when the component that watches the screen size sends its message: once at the start,
 * then after a change, and not while its flag is off or it is disabled. The fixture creates the
 * component from a template, so the flag arrives as scene data, and records each matching broker
 * message with its time, size and sender. The tests change the screen size, step the clock and
 * compare the recorded list.
 */
#include <any>

#include "ShellTestScene.h"
#include "core/MessageBase.h"
#include "core/SystemChangesEventSender.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Screen.h"
#include "engine/rx/MessageBroker.h"

using namespace game;
using shelltest::ShellTest;

namespace {

struct Announced {
    double at;
    engine::Vector2Int size;
    bool fromWatch;
};

class ScreenSizeWatch : public ShellTest {
protected:
    // Starts a watch (its flag as given) and collects every message 1 from then on.
    engine::GameObject& StartWatch(bool watch) {
        // Templates are cached, and one test starts both kinds of watch, so each flag value needs
        // a path of its own.
        const std::string path = watch ? "Watching" : "NotWatching";
        WriteTemplate(path, std::string(R"({"components": {"SystemChangesEventSender": {"eventChangeScreenResolution": )") +
                                   (watch ? "true" : "false") + "}}}");
        engine::GameObject* o = engine::Instantiate(engine::Assets::LoadTemplate(path));
        sender = o->GetComponent<SystemChangesEventSender>();
        // Subscribed after the object is created but before the step below, in which the watch
        // sends its first size. Subscribing after that step would miss it.
        subscription = engine::MessageBroker::Default().Receive<MessageBase>().Subscribe([this](const MessageBase& m) {
            if (m.id != SystemMessagesConstants::MSG_SCREEN_CHANGE_RESOLUTION) return;
            const auto* size = std::any_cast<engine::Vector2Int>(&m.data);
            // A payload of another type is recorded as {-1, -1}, so it shows up as a wrong size
            // and is not silently dropped.
            messages.push_back({engine::Time::time(), size ? *size : engine::Vector2Int{-1, -1}, m.sender.Get() == sender});
        });
        world.Step();
        return *o;
    }

    SystemChangesEventSender* sender = nullptr;
    engine::Disposable subscription;
    std::vector<Announced> messages;
};

} // namespace

TEST_F(ScreenSizeWatch, AnnouncesTheSizeAtStartAndThenEachChangeWithinASecond) {
    engine::Screen::SetSize(1920, 1080);
    StartWatch(true);
    ASSERT_EQ(messages.size(), 1u);
    const double started = messages[0].at;
    EXPECT_EQ(messages[0].size, (engine::Vector2Int{1920, 1080}));
    EXPECT_TRUE(messages[0].fromWatch);

    world.StepSeconds(2.5);  // nothing changed: nothing more
    EXPECT_EQ(messages.size(), 1u);
    // The change comes 2.5 seconds after the start, past the scans at 1 and 2, so the scan at 3.0
    // reports it halfway through the next step.
    engine::Screen::SetSize(1080, 1920);
    world.StepSeconds(1.0);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].size, (engine::Vector2Int{1080, 1920}));
    EXPECT_DOUBLE_EQ(messages[1].at, started + 3.0);  // the scan of the next whole second
    world.StepSeconds(3.0);
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(ScreenSizeWatch, SaysNothingWhenSwitchedOffInTheSceneOrDisabled) {
    StartWatch(false);
    engine::Screen::SetSize(800, 600);
    world.StepSeconds(2.0);
    EXPECT_TRUE(messages.empty());

    // The switched-off watch is still in the world, so the count of one below also shows that it
    // stays silent.
    messages.clear();
    StartWatch(true);
    ASSERT_EQ(messages.size(), 1u);
    sender->SetEnabled(false);
    engine::Screen::SetSize(600, 800);
    world.StepSeconds(2.0);
    EXPECT_EQ(messages.size(), 1u);
    sender->SetEnabled(true);  // the next scan sees the change it missed
    world.StepSeconds(1.0);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].size, (engine::Vector2Int{600, 800}));
}
