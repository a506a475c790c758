/*
 * Asks a multiplication question and reports each answer to a handler. Show finds the scene's gate
 * and opens it with a fresh question; the buttons then call OnPressedAnswer with their index. A
 * right answer hides the gate, while a wrong one starts a shake that OnUpdate runs, and a new
 * question follows when the shake ends. rightAnswerIndex ties the question shown to the button
 * that counts as right, so both change together in PrepareQuestion.
 */
#include "core/net/ParentalGateController.h"

#include <algorithm>
#include <cmath>

#include "core/LocalizeText.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"

namespace game {
namespace {

// The gate the static operations use, per engine: found once, kept while it is hidden.
struct ParentalGateInstance final : engine::EngineSystem {
    engine::Ref<ParentalGateController> instance;
};

ParentalGateInstance& Instance() { return engine::Engine::Current().GetSystem<ParentalGateInstance>(); }

} // namespace

bool ParentalGateController::Show(std::function<void(bool)> handler) {
    ParentalGateInstance& gate = Instance();
    // The search runs only while the cached reference is empty. If it finds nothing, Show returns
    // false and the handler is never called.
    if (!gate.instance) gate.instance = engine::Engine::Current().scene().FindFirst<ParentalGateController>(false);
    if (!gate.instance) return false;
    gate.instance->ShowGate(std::move(handler));
    return true;
}

void ParentalGateController::Hide() {
    if (ParentalGateController* gate = Instance().instance.Get()) gate->OnPressClose();
}

void ParentalGateController::ShowGate(std::function<void(bool)> handler) {
    // Puts back the resting place if the gate was still swinging from earlier use.
    StopShake();
    gameObject().SetActive(true);
    if (myRoot) myRoot->SetActive(true);
    for (auto& label : localizeTexts) {
        if (label) label->Refresh();
    }
    // Replaces the handler of an earlier Show, which then hears nothing more.
    OnHandler = std::move(handler);
    PrepareQuestion();
    if (tryAgain) tryAgain->gameObject().SetActive(false);
}

std::string ParentalGateController::GetQuestionText(int val1, int val2) const {
    return std::to_string(val1) + " x " + std::to_string(val2) + " = ?";
}

void ParentalGateController::PrepareQuestion() {
    engine::Random& random = engine::Random::Shared();
    // The upper bound is excluded, so factors run from 2 to 9 and products from 4 to 81.
    const int val1 = random.Range(2, 10);
    const int val2 = random.Range(2, 10);
    const int answer = val1 * val2;
    if (mathQuestion) mathQuestion->SetText(GetQuestionText(val1, val2));
    const int buttons = static_cast<int>(buttonAnswers.size());
    // Must return here: buttons - 1 would be -1, which as a size_t is a huge count the loop below
    // could not reach.
    if (buttons == 0) {
        engine::Log::Error("The parental gate '" + gameObject().GetName() + "' has no answer buttons");
        rightAnswerIndex = 0;
        return;
    }
    rightAnswerIndex = random.Range(0, buttons);

    // Wrong answers are distinct positive numbers on both sides of the right one, in random
    // order, so the right answer is not given away by being the smallest (or largest) shown.
    std::vector<int> candidates;
    // Walks the whole spread and goes on upwards only if there are still too few candidates. For
    // answer 4 the offsets from -12 to -4 are dropped as not positive, leaving 1 to 3 and 5 to 16,
    // which is 15 candidates.
    for (int d = -kDistractorSpread; candidates.size() < static_cast<size_t>(buttons - 1) || d <= kDistractorSpread; ++d) {
        if (d != 0 && answer + d > 0) candidates.push_back(answer + d);
    }
    // Fisher-Yates shuffle: each step swaps the last open place with a random one from 0 to i - 1.
    for (size_t i = candidates.size(); i > 1; --i) {
        std::swap(candidates[i - 1], candidates[static_cast<size_t>(random.Range(0, static_cast<int>(i)))]);
    }
    size_t next = 0;
    for (int i = 0; i < buttons; ++i) {
        // next moves only on wrong buttons, so at most buttons - 1 candidates are used, the number
        // the loop above guarantees.
        const int shown = i == rightAnswerIndex ? answer : candidates[next++];
        if (buttonAnswers[static_cast<size_t>(i)]) buttonAnswers[static_cast<size_t>(i)]->SetText(std::to_string(shown));
    }
}

void ParentalGateController::OnPressedAnswer(int index) {
    const bool right = index == rightAnswerIndex;
    if (OnHandler) OnHandler(right);
    if (right) {
        StopShake();
        gameObject().SetActive(false);
        return;
    }
    if (tryAgain) tryAgain->gameObject().SetActive(true);
    // A second wrong answer during a shake must not record the displaced position as the resting
    // one; it only restarts the timer.
    if (!_shaking) _restX = transform().localPosition().x;
    _shaking = true;
    _shakeTime = 0.0;
}

void ParentalGateController::OnPressClose() {
    StopShake();
    gameObject().SetActive(false);
}

void ParentalGateController::OnUpdate() {
    if (!_shaking) return;
    _shakeTime += engine::Time::deltaTime();
    if (_shakeTime >= kShakeSeconds) {
        StopShake();
        // The old question stays up, and its buttons keep working, until the shake is over.
        PrepareQuestion();
        return;
    }
    engine::Vector3 p = transform().localPosition();
    // The swing stays within 4 units of _restX. At 60 frames a second the phase moves about 8.3
    // radians a frame, more than a full turn, so it shows as a jitter rather than a smooth wave.
    p.x = _restX + kShakeAmplitude * std::sin(kShakeSpeed * static_cast<float>(_shakeTime));
    transform().SetLocalPosition(p);
}

void ParentalGateController::StopShake() {
    if (!_shaking) return;
    _shaking = false;
    engine::Vector3 p = transform().localPosition();
    p.x = _restX;  // the gate ends where it began, not wherever the last frame's swing left it
    transform().SetLocalPosition(p);
}

void ParentalGateController::Reflect(engine::Fields& f) {
    f("myRoot", myRoot);
    f("mathQuestion", mathQuestion);
    f("buttonAnswers", buttonAnswers);
    f("tryAgain", tryAgain);
    f("localizeTexts", localizeTexts);
    f.Method("OnPressedAnswer", &ParentalGateController::OnPressedAnswer);
    f.Method("OnPressClose", &ParentalGateController::OnPressClose);
}

} // namespace game
