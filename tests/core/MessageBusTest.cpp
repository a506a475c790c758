/*
 * Checks the message bus through which parts of the game talk by numeric id. A test subscribes
 * through CommonHelper::ListenEvent, publishes records through the default broker and looks at
 * what the handlers noted. Delivery is immediate, so the notes are complete when Publish returns
 * and no frame step is needed in between. The later tests cover the end of a subscription: by
 * hand, from inside a handler, and together with a component.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/CommonHelper.h"
#include "core/MessageBase.h"
#include "engine/math/Vector.h"
#include "engine/rx/MessageBroker.h"

using game::CommonHelper;
using game::ConstantMessages;
using game::MessageBase;
using game::SystemMessagesConstants;
using testsupport::TestWorld;
using Heard = std::vector<std::string>;

namespace {

// The sender may be null, and without data the record carries an empty std::any. The payload is
// moved into the record.
void Publish(engine::Component* sender, int32_t id, std::any data = {}) {
    engine::MessageBroker::Default().Publish(MessageBase::Create(sender, id, std::move(data)));
}

} // namespace

TEST(MessageBus, ListenersHearOnlyTheirIdInSubscriptionOrderInsideThePublish) {
    TestWorld world;
    Heard heard;
    // Notes who heard which id, such as "a:10001". The name is captured as a pointer, which holds
    // because the callers pass string literals.
    auto listen = [&](const char* who, int32_t id) {
        return CommonHelper::ListenEvent(id, [&heard, who](const MessageBase& m) {
            heard.push_back(std::string(who) + ":" + std::to_string(m.id));
        });
    };
    engine::Disposable a = listen("a", ConstantMessages::MSG_UI_POPUP_OPEN);
    engine::Disposable b = listen("b", SystemMessagesConstants::MSG_NEED_SAVE_NOW);
    engine::Disposable c = listen("c", ConstantMessages::MSG_UI_POPUP_OPEN);

    Publish(nullptr, ConstantMessages::MSG_UI_POPUP_OPEN);
    EXPECT_EQ(heard, (Heard{"a:10001", "c:10001"})) << "delivered before Publish returns, in subscription order";
    Publish(nullptr, SystemMessagesConstants::MSG_NEED_SAVE_NOW);
    Publish(nullptr, ConstantMessages::MSG_UI_POPUP_CLOSE);  // nobody listens: nothing happens
    // The save message has the id 0, so zero is an ordinary id here and not a mark for "none".
    EXPECT_EQ(heard, (Heard{"a:10001", "c:10001", "b:0"}));

    // Nothing is stored for later listeners.
    engine::Disposable late = listen("late", SystemMessagesConstants::MSG_NEED_SAVE_NOW);
    EXPECT_EQ(heard.size(), 3u);
    // A disposed listener hears no more.
    a.Dispose();
    Publish(nullptr, ConstantMessages::MSG_UI_POPUP_OPEN);
    EXPECT_EQ(heard.back(), "c:10001");
    EXPECT_EQ(heard.size(), 4u);
}

TEST(MessageBus, DisposingInsideAHandlerSparesTheOtherListenersOfThatPublish) {
    TestWorld world;
    Heard heard;
    // Declared ahead of the handlers, because the second one captures these variables by reference
    // and needs them when it runs, after they have been assigned.
    engine::Disposable first, second, third;
    const int32_t id = ConstantMessages::MSG_UI_UPDATE_ADVENTURE_MAP_UI;
    first = CommonHelper::ListenEvent(id, [&](const MessageBase&) { heard.push_back("first"); });
    second = CommonHelper::ListenEvent(id, [&](const MessageBase&) {
        heard.push_back("second");
        // Ends its own subscription while its handler is still running. The walk over the
        // listeners has to survive that and go on to the third.
        second.Dispose();
        first.Dispose();  // one that already heard this publish
    });
    third = CommonHelper::ListenEvent(id, [&](const MessageBase&) { heard.push_back("third"); });

    Publish(nullptr, id);
    EXPECT_EQ(heard, (Heard{"first", "second", "third"}));
    Publish(nullptr, id);
    // The second publish adds a single entry, as the first two listeners are gone for good.
    EXPECT_EQ(heard, (Heard{"first", "second", "third", "third"}));
}

TEST(MessageBus, TheRecordCarriesItsSenderAndPayload) {
    TestWorld world;
    auto& watch = world.Create("SystemChangesEventSender");
    engine::Component* sender = &watch.transform();
    std::vector<MessageBase> got;
    // The handler receives a reference, so the record is copied to be examined after the publish.
    engine::Disposable d = CommonHelper::ListenEvent(SystemMessagesConstants::MSG_SCREEN_CHANGE_RESOLUTION,
                                                     [&](const MessageBase& m) { got.push_back(m); });
    Publish(sender, SystemMessagesConstants::MSG_SCREEN_CHANGE_RESOLUTION, engine::Vector2Int{1920, 1080});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].sender.Get(), sender);
    // The pointer form of any_cast gives null on a different type instead of throwing, so the
    // assertion below can report it.
    const auto* size = std::any_cast<engine::Vector2Int>(&got[0].data);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->x, 1920);
    EXPECT_EQ(size->y, 1080);
}

TEST(MessageBus, ASubscriptionTiedToAComponentEndsWithIt) {
    TestWorld world;
    auto& placeable = world.Create("PlaceableObject");
    int heard = 0;
    // The handle is not kept here: AddTo hands the subscription's end over to the component.
    CommonHelper::ListenEvent(ConstantMessages::MSG_LOCATION_TAKE_RESOURCE, [&](const MessageBase&) { ++heard; })
        .AddTo(placeable.transform());
    Publish(nullptr, ConstantMessages::MSG_LOCATION_TAKE_RESOURCE);
    world.scene().Destroy(placeable);
    // Steps a frame so that the destruction is carried through before the second publish, which
    // must then find no listener.
    world.Step();
    Publish(nullptr, ConstantMessages::MSG_LOCATION_TAKE_RESOURCE);
    EXPECT_EQ(heard, 1);
}
