/*
 * Exercises the UI controls the way a player would, by feeding pointer samples, text and edit keys
 * into the event system, and also from code through their setters. Tests place elements at fixed
 * rectangles in a UI scene, step the world so that layout and state are current, then tap and look
 * at values, events and visuals. Much of the checking concerns which changes raise an event and in
 * what order, because listeners act on those. The listener list behind the events has a test of
 * its own, and image filling is checked point by point.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "UITestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/TouchScreenKeyboard.h"
#include "engine/ui/UISystem.h"

using namespace engine;
using uitest::UIScene;
using Phase = EventSystem::PointerSample::Phase;

namespace {

// Press and release go in as two batches at the same point, with no world step between them.
// Element positions must therefore be up to date before the call.
void Tap(Vector2 at) {
    EventSystem::Get().ProcessPointers({{0, at, Phase::Began}});
    EventSystem::Get().ProcessPointers({{0, at, Phase::Ended}});
}

struct Listener : Component {
    int calls = 0;
    void OnClick() { ++calls; }
};

} // namespace

// After the first press b holds two registrations, and RemoveListener takes away one of them. With
// a destroyed, the second press reaches b once, raising it from 2 to 3, and one listener is left
// in the list.
TEST(ListenerList, ListenersEndWithTheirOwnersAndCompareByMethod) {
    UIScene ui;
    auto& button = *ui.ImageAt("Button", Rect(0, 0, 10, 10)).gameObject().AddComponent<Button>();
    auto& a = ui.world.CreateWith<Listener>("A");
    auto& b = ui.world.CreateWith<Listener>("B");
    button.onClick.AddListener(&a, &Listener::OnClick);
    button.onClick.AddListener(&b, &Listener::OnClick);
    button.onClick.AddListener(&b, &Listener::OnClick);  // twice on purpose: runs twice
    button.Press();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 2);
    EXPECT_TRUE(button.onClick.RemoveListener(&b, &Listener::OnClick));
    // Destroys at once instead of at a later step, so the very next press already has to skip the
    // dead owner.
    ui.world.scene().DestroyNow(a.gameObject());
    button.Press();
    EXPECT_EQ(b.calls, 3);
    EXPECT_EQ(button.onClick.GetListenerCount(), 1u);

    // A listener that throws is logged and stops alone; one added meanwhile waits a call.
    testsupport::LogCapture::ExpectError("boom");
    int later = 0;
    // The inner listener is added before the throw, so it is registered despite the exception but
    // must not run during the press that added it. The lists of listeners and the order matter
    // too: b's method comes first and still counts up to 4.
    button.onClick.AddListener(&b, [&] {
        button.onClick.AddListener(&b, [&] { ++later; });
        throw std::runtime_error("boom");
    });
    button.Press();
    EXPECT_EQ(b.calls, 4);
    EXPECT_EQ(later, 0);
    // Clears three registrations with one call: the remaining method, the throwing lambda and the
    // one it added.
    button.onClick.RemoveListeners(&b);
    EXPECT_EQ(button.onClick.GetListenerCount(), 0u);
}

TEST(Button, CanvasGroupThatIsNotInteractableStopsClicks) {
    UIScene ui;
    auto& image = ui.ImageAt("Button", Rect(0, 0, 100, 100));
    auto& button = *image.gameObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener(&button, [&] { ++clicks; });
    auto* group = ui.canvasObject->AddComponent<CanvasGroup>();
    group->interactable = false;
    // The group's flag is a plain field with no setter to pass the change on, so a frame is run
    // before the button's tint and clicks are checked.
    ui.world.Step();
    Tap({50, 50});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(image.tint(), button.colors.disabledColor);
    group->interactable = true;
    ui.world.Step();
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image.tint(), button.colors.normalColor);
}

// Raising the maximum to 10 leaves the value alone and raises no event. Of the calls that follow,
// 4 is reported once, 25 is reported as 10, and the silent 2 is not reported at all.
TEST(Slider, SettingTheValueFromCodeFiresItsEvent) {
    UIScene ui;
    auto& track = ui.ImageAt("Track", Rect(100, 100, 200, 20));
    auto& slider = *track.gameObject().AddComponent<Slider>();
    auto& fill = UIScene::RectOf(CreateUIObject(ui.world.scene(), "Fill", &track.gameObject()));
    // With no extra size the fill's rectangle is given by its anchors alone, which the slider
    // moves.
    fill.SetSizeDelta({0, 0});
    slider.SetFillRect(&fill);
    std::vector<float> seen;
    slider.onValueChanged.AddListener(&slider, [&](float v) { seen.push_back(v); });
    slider.SetMaxValue(10);
    slider.SetValue(4);
    slider.SetValue(4);          // unchanged: no event
    slider.SetValue(25);         // clamped to the maximum
    slider.SetValueWithoutNotify(2);
    EXPECT_EQ(seen, (std::vector<float>{4, 10}));
    EXPECT_FLOAT_EQ(slider.value(), 2);
    // 2 of 10 is 0.2, so the silent setter must still update the fill.
    EXPECT_FLOAT_EQ(fill.anchorMax().x, 0.2f);

    slider.SetWholeNumbers(true);
    slider.SetValue(6.6f);
    EXPECT_FLOAT_EQ(slider.value(), 7);
    slider.SetMaxValue(5);       // the value follows a smaller maximum, and says so
    EXPECT_EQ(seen.back(), 5);

    // A press at three quarters of the track.
    ui.world.Step();
    // The track runs from x = 100 to 300, so 250 is 150 / 200 = 0.75 along it, and 110 is the
    // middle of its height.
    Tap({250, 110});
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.8f);  // 3.75 rounds to 4 of 5
    EXPECT_FLOAT_EQ(slider.value(), 4);
}

TEST(Toggle, GroupKeepsOneOn) {
    UIScene ui;
    auto& group = *ui.canvasObject->AddComponent<ToggleGroup>();
    std::vector<std::string> log;
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        auto& image = ui.ImageAt("T" + std::to_string(i), Rect(i * 100.f, 0, 90, 90));
        auto* t = image.gameObject().AddComponent<Toggle>();
        // The first toggle is switched on silently, before it joins the group and gets its
        // listener, so the log starts empty.
        t->SetIsOnWithoutNotify(i == 0);
        t->SetGroup(&group);
        // The index is copied because it changes with the loop, while the log is shared by
        // reference and outlives the presses.
        t->onValueChanged.AddListener(t, [&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    ui.world.Step();
    Tap({150, 45});
    // The old toggle reports off before the new one reports on, so a listener does not hear of two
    // being on.
    EXPECT_EQ(log, (std::vector<std::string>{"0-", "1+"}));
    // The only one on cannot be switched off by a press...
    log.clear();
    Tap({150, 45});
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_TRUE(log.empty());
    // ...unless the group allows none.
    group.allowSwitchOff = true;
    Tap({150, 45});
    EXPECT_FALSE(group.AnyTogglesOn());
    EXPECT_EQ(log, (std::vector<std::string>{"1-"}));
}

// The limit counts code points, not bytes: the tag's three characters and two Cyrillic letters
// make five, though they take seven bytes. The three edits then end in different ways, by submit,
// cancel and loss of focus, and the keyboard's status has to tell them apart.
TEST(InputField, TypingFollowsTheLimitAndTypeAndEditsEndAsThePlayerMeans) {
    UIScene ui;
    auto& image = ui.ImageAt("Field", Rect(0, 0, 300, 40));
    auto& field = *image.gameObject().AddComponent<InputField>();
    auto& label = *ui.Element("Label", Rect(0, 0, 300, 40), &image.gameObject()).AddComponent<Text>();
    field.SetTextComponent(&label);
    field.characterLimit = 5;
    std::vector<std::string> changes, ends;
    field.onValueChanged.AddListener(&field, [&](std::string s) { changes.push_back(s); });
    field.onEndEdit.AddListener(&field, [&](std::string s) { ends.push_back(s); });
    ui.world.Step();
    EventSystem& events = EventSystem::Get();

    Tap({10, 10});
    // Typing reaches the field through focus, so nothing below would mean anything without it.
    ASSERT_TRUE(field.isFocused());
    EXPECT_TRUE(UISystem::Get().keyboard().active());
    events.ProcessTextInput("<b>Ёж");
    events.ProcessTextInput("xyz");
    EXPECT_EQ(field.text(), "<b>Ёж");  // five code points
    EXPECT_EQ(label.text(), "<b>Ёж|");  // shown as typed, with the caret
    // Rich text has to be off, or the typed <b> would be taken as markup instead of being shown.
    EXPECT_FALSE(label.supportRichText);
    // Removes one whole character, here a letter of two bytes.
    events.ProcessEditKey(EditKey::Backspace);
    EXPECT_EQ(field.text(), "<b>Ё");
    events.ProcessEditKey(EditKey::Submit);
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"<b>Ё"}));
    EXPECT_EQ(UISystem::Get().keyboard().status(), TouchScreenKeyboard::Status::Done);

    // Escape gives back the text it had when focused.
    Tap({10, 10});
    events.ProcessTextInput("!");
    events.ProcessEditKey(EditKey::Cancel);
    EXPECT_EQ(field.text(), "<b>Ё");
    EXPECT_EQ(UISystem::Get().keyboard().status(), TouchScreenKeyboard::Status::Canceled);

    // A press elsewhere ends the edit and keeps what was typed.
    Tap({10, 10});
    events.ProcessEditKey(EditKey::Backspace);
    // Lies outside the 300 by 40 field.
    Tap({600, 600});
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ends.back(), "<b>");
    EXPECT_EQ(UISystem::Get().keyboard().status(), TouchScreenKeyboard::Status::LostFocus);
    // The rejected xyz left the text as it was and raised no event. Cancelling did raise one,
    // because it changed the text back from the version with the exclamation mark.
    EXPECT_EQ(changes, (std::vector<std::string>{"<b>Ёж", "<b>Ё", "<b>Ё!", "<b>Ё", "<b>"}));

    // Content types filter typed and set text alike.
    field.contentType = InputField::ContentType::IntegerNumber;
    // The letter is dropped, and a minus is kept at the front but not at the end.
    field.SetText("-12a3-");
    EXPECT_EQ(field.text(), "-123");
}

// The content is 400 high in a view of 100, leaving 300 to scroll. Position 1 is the top and 0 the
// bottom, so the offset is (1 - position) * 300, and 0.5 gives 150.
TEST(ScrollRect, NormalisedPositionsInertiaAndBounds) {
    UIScene ui;
    auto& view = ui.ImageAt("View", Rect(0, 0, 100, 100)).gameObject();
    auto& scroll = *view.AddComponent<ScrollRect>();
    auto& content = UIScene::RectOf(ui.Element("Content", Rect(0, 0, 100, 400), &view));
    // Anchors and pivot at the top left make the anchored y equal to the distance the content has
    // moved up.
    content.SetAnchors({0, 1}, {0, 1});
    content.SetPivot({0, 1});
    content.SetAnchoredPosition({0, 0});  // top edges together: the top is shown
    scroll.SetContent(&content);
    scroll.horizontal = false;
    ui.world.Step();
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1.f);
    scroll.SetVerticalNormalizedPosition(0.f);  // the bottom: content moved up by 300
    EXPECT_FLOAT_EQ(content.anchoredPosition().y, 300.f);
    scroll.SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content.anchoredPosition().y, 150.f);

    // Flung, it slows down by itself and stops for StopMovement.
    scroll.movementType = ScrollRect::MovementType::Clamped;
    scroll.SetVelocity({0, 200});
    // At 200 units a second, an eighth of a second moves at most 25, well short of the end at 300,
    // so the slowdown cannot be the bounds at work.
    ui.world.Step(8);
    float moved = content.anchoredPosition().y - 150.f;
    EXPECT_GT(moved, 0.f);
    EXPECT_LT(scroll.velocity().y, 200.f);
    scroll.StopMovement();
    ui.world.Step();
    EXPECT_FLOAT_EQ(content.anchoredPosition().y, 150.f + moved);

    // Clamped at the bottom end, however fast it goes.
    scroll.SetVelocity({0, 100000});
    ui.world.Step(4);
    // One frame at this speed would cover over 1500 units. The position must stop at the end and
    // the speed drop to zero, or the content would keep pushing against the bound.
    EXPECT_FLOAT_EQ(content.anchoredPosition().y, 300.f);
    EXPECT_FLOAT_EQ(scroll.velocity().y, 0.f);

    // Elastic: past the end it springs back.
    scroll.movementType = ScrollRect::MovementType::Elastic;
    content.SetAnchoredPosition({0, 350});
    // Starts 50 past the end with no speed left from the clamped part, so the spring alone brings
    // it back. It closes in gradually, hence the tolerance.
    ui.world.StepSeconds(1.0);
    EXPECT_NEAR(content.anchoredPosition().y, 300.f, 0.5f);
}

TEST(Image, FillCoversTheFilledPart) {
    struct Case {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        Vector2 uv;
        bool covered;
    };
    // Points are in 0 to 1 with y upwards, and the origin picks the starting edge: for Horizontal,
    // origin 1 is the right side, so an amount of 0.3 covers u from 0.7 and includes 0.8. For
    // Radial360 the left side is a quarter turn clockwise from the bottom, 0.25, which 0.3 just
    // passes. For Radial90, (0.2, 0.8) is about 14 of 90 degrees from the top edge, inside the 45
    // that 0.5 covers, while (0.8, 0.2) is at about 76.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, true, 0.3f, {0.2f, 0.5f}, true},
        {Image::FillMethod::Horizontal, 0, true, 0.3f, {0.4f, 0.5f}, false},
        {Image::FillMethod::Horizontal, 1, true, 0.3f, {0.8f, 0.5f}, true},
        {Image::FillMethod::Vertical, 0, true, 0.5f, {0.5f, 0.4f}, true},
        {Image::FillMethod::Vertical, 1, true, 0.5f, {0.5f, 0.4f}, false},
        // 360 from the bottom, clockwise: a quarter reaches the left side, not the right.
        {Image::FillMethod::Radial360, 0, true, 0.3f, {0.1f, 0.5f}, true},
        {Image::FillMethod::Radial360, 0, true, 0.3f, {0.9f, 0.5f}, false},
        {Image::FillMethod::Radial360, 0, false, 0.3f, {0.9f, 0.5f}, true},
        {Image::FillMethod::Radial360, 2, true, 0.3f, {0.9f, 0.5f}, true},
        // 180 on the bottom edge, clockwise from the left.
        {Image::FillMethod::Radial180, 0, true, 0.4f, {0.1f, 0.3f}, true},
        {Image::FillMethod::Radial180, 0, true, 0.4f, {0.9f, 0.3f}, false},
        // 90 about the bottom-left corner, clockwise from the top edge.
        {Image::FillMethod::Radial90, 0, true, 0.5f, {0.2f, 0.8f}, true},
        {Image::FillMethod::Radial90, 0, true, 0.5f, {0.8f, 0.2f}, false},
    };
    UIScene ui;
    auto& image = ui.ImageAt("Fill", Rect(0, 0, 10, 10));
    image.type = Image::Type::Filled;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " origin " << c.origin << " uv " << c.uv.x << ","
                                        << c.uv.y);
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.SetFillAmount(c.amount);
        EXPECT_EQ(image.FillCovers(c.uv), c.covered);
    }
    image.SetFillAmount(0.f);
    EXPECT_FALSE(image.FillCovers({0.5f, 0.5f}));
    // The amount is still 0 here, so a simple image must ignore it and count as covered.
    image.type = Image::Type::Simple;
    EXPECT_TRUE(image.FillCovers({0.5f, 0.5f}));
}
