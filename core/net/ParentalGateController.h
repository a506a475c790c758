#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

namespace game {

class LocalizeText;

// A full-screen question an adult answers before the game leaves for an outside link: the
// product of two one-digit numbers, picked among several answer buttons. A wrong answer shakes
// the gate and asks a new question.
class ParentalGateController : public engine::Component {
public:
    static constexpr double kShakeSeconds = 1.0;
    static constexpr float kShakeAmplitude = 4.f;  // UI units
    static constexpr float kShakeSpeed = 500.f;    // radians a second
    // Wrong answers are drawn this far around the right one.
    static constexpr int kDistractorSpread = 12;

    // showing (the gate of the scene, found once): every answer reports to the handler whether
    // it was right; closing reports nothing. False when the scene has no gate.
    static bool Show(std::function<void(bool)> handler);
    static void Hide();

    // buttons
    void OnPressedAnswer(int index);
    void OnPressClose();

    virtual std::string GetQuestionText(int val1, int val2) const;
    int RightAnswerIndex() const { return rightAnswerIndex; }

    // engine
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    void ShowGate(std::function<void(bool)> handler);
    void PrepareQuestion();
    void StopShake();

    engine::Ref<engine::GameObject> myRoot;
    engine::Ref<engine::Text> mathQuestion;
    std::vector<engine::Ref<engine::Text>> buttonAnswers;  // button i reports index i
    engine::Ref<engine::Text> tryAgain;
    std::vector<engine::Ref<LocalizeText>> localizeTexts;

    std::function<void(bool)> OnHandler;
    int rightAnswerIndex = 0;
    bool _shaking = false;
    double _shakeTime = 0.0;
    float _restX = 0.f;  // where the gate sits when it is not shaking
};

} // namespace game
