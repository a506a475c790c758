/*
 * Steps a TestWorld by set amounts of time and checks what Animation and SpriteFrameAnimator
 * report afterwards. A test builds its own world, adds the component to a new object or gets it
 * from a template, and reads the state between steps. Time moves through StepSeconds, so the
 * expected positions follow from the clip lengths and the frame rate. Errors that a test provokes
 * are announced to LogCapture before the call that logs them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/anim/Animation.h"
#include "engine/anim/SpriteFrameAnimator.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using testsupport::LogCapture;
using testsupport::TestWorld;

TEST(Animation, PlaysAClipForItsLengthAndALoopUntilStopped) {
    // This error belongs to the last Play of the test, which asks for a clip that was not added.
    LogCapture::ExpectError("has no clip 'Selection_Shake'");
    TestWorld w;
    auto* anim = w.Create("Stump").AddComponent<Animation>();
    anim->AddClip({"Selection_Interact", 0.25f, false});
    anim->AddClip({"Sway", 1.f, true});
    EXPECT_FALSE(anim->isPlaying());

    ASSERT_TRUE(anim->Play("Selection_Interact"));
    // Half of the 0.25 s length. The second equal step lands exactly on the end, and that already
    // counts as finished.
    w.StepSeconds(0.125);
    EXPECT_TRUE(anim->IsPlaying("Selection_Interact"));
    EXPECT_NEAR(anim->time(), 0.125f, 1e-6f);
    w.StepSeconds(0.125);
    EXPECT_FALSE(anim->isPlaying()) << "a clip that does not loop ends with its length";
    EXPECT_EQ(anim->playingClip(), "");

    ASSERT_TRUE(anim->Play("Sway"));
    // Two full rounds of the 1 s clip and half of a third: time() gives the place within the
    // round, 0.5, not the 2.5 s played.
    w.StepSeconds(2.5);
    EXPECT_TRUE(anim->IsPlaying("Sway"));
    EXPECT_NEAR(anim->time(), 0.5f, 1e-5f);
    anim->Stop("Selection_Interact");
    EXPECT_TRUE(anim->isPlaying()) << "stopping another clip changes nothing";
    anim->Stop("Sway");
    EXPECT_FALSE(anim->isPlaying());

    EXPECT_FALSE(anim->Play("Selection_Shake"));
}

TEST(Animation, ATemplateSetsTheClipsAndPlaysTheDefaultOnWaking) {
    TestWorld w;
    auto asset = TemplateAsset::Parse(R"({
        "name": "Bush",
        "components": {"Animation": {"_clip": "Selection_Remove", "_playAutomatically": true,
                                     "_clips": [{"name": "Selection_Remove", "length": 0.5}]}}
    })",
                                      "Test/Bush", "test");
    ASSERT_TRUE(asset);
    GameObject* bush = Instantiate(*asset);
    ASSERT_TRUE(bush);
    auto* anim = bush->GetComponent<Animation>();
    // No step has run yet, so the default clip must have started while Instantiate woke the
    // object.
    EXPECT_TRUE(anim->IsPlaying("Selection_Remove"));
    w.StepSeconds(0.5);
    EXPECT_FALSE(anim->isPlaying());
}

TEST(SpriteFrameAnimator, FlipsTheSpriteOfAnImageOrASpriteRendererAtItsFrameRate) {
    // At 4 frames a second a sprite stays for 0.25 s, so the index is seconds times 4. At 0.75 s
    // that gives 3, one past the last sprite: a loop wraps to Fire0, a single run holds Fire2.
    const struct {
        const char* name;
        bool ui;
        bool loop;
        std::vector<std::pair<double, const char*>> timeline;  // seconds from the start, sprite shown
    } cases[] = {
        {"an image, looping", true, true, {{0.0, "Fx/Fire0"}, {0.25, "Fx/Fire1"}, {0.5, "Fx/Fire2"}, {0.75, "Fx/Fire0"}}},
        {"a sprite renderer, once", false, false,
         {{0.0, "Fx/Fire0"}, {0.5, "Fx/Fire2"}, {0.75, "Fx/Fire2"}, {3.0, "Fx/Fire2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        GameObject& o = c.ui ? w.scene().CreateGameObject("Fire", nullptr, std::make_unique<RectTransform>())
                             : w.Create("Fire");
        // Exactly one of image and sprite is set for a case, and the check below reads whichever
        // it is.
        Image* image = c.ui ? o.AddComponent<Image>() : nullptr;
        SpriteRenderer* sprite = c.ui ? nullptr : o.AddComponent<SpriteRenderer>();
        auto* frames = o.AddComponent<SpriteFrameAnimator>();
        frames->SetFrameRate(4.f);
        frames->SetLoop(c.loop);
        frames->SetFrames({SpriteRef("Fx/Fire0"), SpriteRef("Fx/Fire1"), SpriteRef("Fx/Fire2")});
        frames->Play();
        double now = 0.0;
        for (const auto& [at, shown] : c.timeline) {
            // The timeline holds times from the start, while StepSeconds takes a difference, so
            // the entries must be in rising order. The first step is 0 s and checks the sprite
            // shown straight after Play.
            w.StepSeconds(at - now);
            now = at;
            EXPECT_EQ(image ? image->sprite() : sprite->sprite(), shown) << "at " << at << " s";
        }
        // After the last entry a loop is still playing; the single run has stopped but keeps its
        // last sprite.
        EXPECT_EQ(frames->isPlaying(), c.loop);
    }
}

TEST(SpriteFrameAnimator, WithoutASpriteToFlipItSaysSo) {
    LogCapture::ExpectError("has no Image or SpriteRenderer");
    TestWorld w;
    w.Create("Nothing").AddComponent<SpriteFrameAnimator>();
    // The error is logged without a step or a Play, and once.
    EXPECT_EQ(LogCapture::Count(LogLevel::Error, "has no Image or SpriteRenderer"), 1);
}
