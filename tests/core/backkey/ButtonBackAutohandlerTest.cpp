#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "TestWorld.h"
#include "core/backkey/ButtonBackAutohandler.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/reflect/Fields.h"

using game::ButtonBackAutohandler;
using game::ButtonBackStack;
using testsupport::LogCapture;
using testsupport::TestWorld;
using Pressed = ButtonBackAutohandler::ButtonBackPressedAction;
using Deactivate = ButtonBackAutohandler::ButtonBackDeactivateAction;
using Activate = ButtonBackAutohandler::ButtonBackActivateAction;

namespace {

// A screen that a back key closes by a method of its own.
class BackTarget : public engine::Component {
public:
    int closes = 0;
    void Close() { ++closes; }
    void Reflect(engine::Fields& f) override { f.Method("Close", &BackTarget::Close); }
};

struct BackScene {
    TestWorld world;

    // A handler on its own object, hiding `panel` (a new object of its own) when it acts.
    ButtonBackAutohandler& Add(const std::string& name, Deactivate deactivate = Deactivate::Disable,
                               Activate activate = Activate::Start) {
        auto& object = world.Create(name);
        object.SetActive(false);  // set up before it wakes, as a template does
        auto* h = object.AddComponent<ButtonBackAutohandler>();
        h->activate = activate;
        h->deactivate = deactivate;
        h->pressedAction = Pressed::Disable;
        h->actionParameterObj = &world.Create(name + "Panel");
        object.SetActive(true);
        world.Step();  // started: pushed
        return *h;
    }
    void Back() {
        auto& input = world.engine().GetSystem<engine::InputSystem>();
        input.Inject(engine::InputEvent::KeyDown(engine::kBackKey));
        world.Step();
        input.Inject(engine::InputEvent::KeyUp(engine::kBackKey));
        world.Step();
    }
    static bool PanelShown(ButtonBackAutohandler& h) { return h.actionParameterObj->activeSelf(); }
};

} // namespace

TEST(ButtonBackAutohandler, OnlyTheNewestHandlerAnswersTheBackKey) {
    BackScene s;
    auto& a = s.Add("A");
    auto& b = s.Add("B");
    s.Back();
    EXPECT_TRUE(BackScene::PanelShown(a));
    EXPECT_FALSE(BackScene::PanelShown(b));

    b.gameObject().SetActive(false);  // leaves the stack from the top
    EXPECT_EQ(ButtonBackStack::Get().Top(), &a);
    s.Back();
    EXPECT_FALSE(BackScene::PanelShown(a));
}

TEST(ButtonBackAutohandler, OneBackPressRunsOneActionEvenWhenItUncoversAnother) {
    BackScene s;
    auto& a = s.Add("A");
    auto& b = s.Add("B");
    // B hides its own object, which takes it off the stack during the same frame's updates.
    b.actionParameterObj = &b.gameObject();
    s.Back();
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_TRUE(BackScene::PanelShown(a)) << "A waits for the next press";
    s.Back();
    EXPECT_FALSE(BackScene::PanelShown(a));
}

TEST(ButtonBackAutohandler, AHandlerThatLeavesBelowTheTopDoesNotSwallowTheKeyLater) {
    BackScene s;
    auto& a = s.Add("A");
    auto& b = s.Add("B", Deactivate::Destroy);
    auto& c = s.Add("C");
    s.world.scene().Destroy(b.gameObject());
    s.world.Step();
    c.gameObject().SetActive(false);
    EXPECT_EQ(ButtonBackStack::Get().Handlers(), (std::vector<ButtonBackAutohandler*>{&a}));
    s.Back();
    EXPECT_FALSE(BackScene::PanelShown(a));

    // Disabled while not on top, a Disable handler stays (as it left the wrong way) but A answers.
    auto& d = s.Add("D");
    auto& e = s.Add("E");
    d.gameObject().SetActive(false);
    EXPECT_EQ(ButtonBackStack::Get().Top(), &e);
    EXPECT_EQ(ButtonBackStack::Get().Handlers().size(), 3u);
}

TEST(ButtonBackAutohandler, EnableModeHandlersPushOnEveryActivation) {
    BackScene s;
    auto& a = s.Add("A");
    auto& popup = s.Add("Popup", Deactivate::Disable, Activate::Enable);
    EXPECT_EQ(ButtonBackStack::Get().Top(), &popup);
    popup.gameObject().SetActive(false);
    EXPECT_EQ(ButtonBackStack::Get().Top(), &a);
    popup.gameObject().SetActive(true);
    EXPECT_EQ(ButtonBackStack::Get().Top(), &popup);
}

TEST(ButtonBackAutohandler, WhatTheBackKeyDoes) {
    BackScene s;
    auto& h = s.Add("H");
    auto& target = s.world.Create("Screen");
    auto* screen = target.AddComponent<BackTarget>();

    h.pressedAction = Pressed::Enable;
    h.actionParameterObj->SetActive(false);
    s.Back();
    EXPECT_TRUE(h.actionParameterObj->activeSelf());

    h.pressedAction = Pressed::RunCustomFunc;
    h.actionParameterObj = &target;
    h.actionParameterStr = "Close";
    s.Back();
    EXPECT_EQ(screen->closes, 1);
    h.actionParameterStr = "NoSuchMethod";
    s.Back();  // quietly nothing

    h.pressedAction = Pressed::Nothing;
    s.Back();
    EXPECT_FALSE(s.world.engine().quitRequested());

    // A scene load waits for the end of the frame; a scene that is not there keeps this one.
    h.pressedAction = Pressed::LoadScene;
    h.actionParameterStr = "NoSuchScene";
    LogCapture::ExpectError("NoSuchScene");
    s.Back();
    ASSERT_TRUE(engine::Ref<ButtonBackAutohandler>(&h));

    h.pressedAction = Pressed::Destroy;
    engine::Ref<engine::GameObject> own(&h.gameObject());
    s.Back();
    EXPECT_FALSE(own);
    EXPECT_EQ(ButtonBackStack::Get().Top(), nullptr);

    auto& last = s.Add("Last");
    last.pressedAction = Pressed::QuitFromGame;
    s.Back();
    EXPECT_TRUE(s.world.engine().quitRequested());
}
