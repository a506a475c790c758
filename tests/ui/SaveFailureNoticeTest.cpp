// The player is told, once a run, when the device stops keeping the game's saves.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "ShippedCamp.h"
#include "core/MessageBase.h"
#include "core/SaveFailureNotice.h"
#include "core/popups/InfoPopup.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/rx/MessageBroker.h"

using namespace game;
using testsupport::LogCapture;
using uitest::ShippedCamp;

TEST(SaveFailureNotice, AProfileThatCannotBeSavedIsToldOnceOnTheScreen) {
    ShippedCamp camp;
    const std::string profile = engine::JoinPath(engine::Application::persistentDataPath(), "profile.json");
    // The temporary file of the atomic write cannot be made: every save fails, as on a full disk.
    ASSERT_TRUE(engine::MakeDirectories(profile + ".tmp"));
    LogCapture::ExpectError("Cannot save the profile");

    auto saveNow = [&] {
        engine::MessageBroker::Default().Publish(MessageBase::Create(nullptr, SystemMessagesConstants::MSG_NEED_SAVE_NOW));
        camp.world.Step(3);
    };
    saveNow();
    const std::vector<InfoPopup*> shown = camp.world.scene().FindAll<InfoPopup>();
    ASSERT_EQ(shown.size(), 1u);
    engine::Transform* text = shown.front()->gameObject().transform().Find("Banner/Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(camp.TextOf(text->gameObject()),
              "The game cannot save right now (is the device full?). What you do from here may be lost.");
    EXPECT_TRUE(SaveFailureNotice::Told());

    // Later failures say nothing more on the screen.
    saveNow();
    saveNow();
    EXPECT_EQ(camp.world.scene().FindAll<InfoPopup>().size(), 1u);
}
