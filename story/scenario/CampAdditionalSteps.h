#pragma once
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"
#include "story/scenario/GameScenarioStepBase.h"

namespace engine {
class CanvasGroup;
} // namespace engine

namespace game {

class CameraController2;
class IGameController;
class ICampStage;
class IOrder2;
class IPlayerData;
class IPlayerLogic;
class IUISystem;

// The small jobs the story attaches to its steps in the camp: framing a cutscene, switching the
// camp's taps and camera off and on, hiding objects, moving or teaching the camera, placing the
// characters. Each does its work in the step's start hook, its end hook, or both.

// Switches the camp's tap selection and camera movement when its step starts.
class StepLocationInteractionStartEnabler : public GameScenarioAdditionalStepBase {
public:
    void OnStartStep(IGameScenarioStep& step) override;
    void Reflect(engine::Fields& f) override;

    bool _enable = false;
};

// The same switch when its step ends.
class StepLocationInteractionEndEnabler : public GameScenarioAdditionalStepBase {
public:
    void OnEndStep(IGameScenarioStep& step) override;
    void Reflect(engine::Fields& f) override;

    bool _enable = true;
};

// Deactivates the named active objects when its step starts.
class StepDisableObjects : public GameScenarioAdditionalStepBase {
public:
    void OnStartStep(IGameScenarioStep& step) override;
    void Reflect(engine::Fields& f) override;

    std::vector<std::string> objectNames;
};

// Frames a cutscene: hides the head-up display, opens the cutscene frame, and locks the camp's
// taps and camera until the matching StepEndCutscene.
class StepStartCutscene : public GameScenarioAdditionalStepBase {
public:
    void OnStartStep(IGameScenarioStep& step) override;
    void Reflect(engine::Fields& f) override;

    bool _hideUi = true;
    std::vector<engine::Ref<engine::CanvasGroup>> _additionalObjToHide;
};

// Ends the framing when its step ends: the display, the taps and the camera come back.
class StepEndCutscene : public GameScenarioAdditionalStepBase {
public:
    void OnEndStep(IGameScenarioStep& step) override;
    void Reflect(engine::Fields& f) override;

    bool _showUi = true;
    std::vector<engine::Ref<engine::CanvasGroup>> _additionalObjToShow;
};

// Puts the camera over the first active object carrying a tag, a second after its step starts.
class StepMoveCameraToEntityWithTag : public GameScenarioAdditionalStepBase {
public:
    static constexpr double kMoveDelay = 1.0;

    void OnStartStep(IGameScenarioStep& step) override;
    // A step that ended before the second was up leaves the camera where the player put it.
    void OnEndStep(IGameScenarioStep& step) override;
    void Reflect(engine::Fields& f) override;

    std::string entityTag;
    engine::Vector3 cameraOffset;
};

// Teaches the camera drag: at the step's second work order (or its first while the player holds
// more than one wood) the drag tutorial opens two seconds later, unless the player has dragged
// the camera meanwhile.
class StepMoveCameraTutorial : public GameScenarioAdditionalStepBase {
public:
    static constexpr double kWaitSeconds = 2.0;
    static constexpr const char* kWoodId = "id-item-wood1";

    void OnStartStep(IGameScenarioStep& step) override;
    // Stops watching; a tutorial still waiting to open does not open after its step.
    void OnEndStep(IGameScenarioStep& step) override;
    void Reflect(engine::Fields& f) override;
    void OnDestroyed() override;

    int ordersCounter = 0;
    bool showPopup = false;
    bool waiting2Seconds = false;
    bool cameraDragged = false;

private:
    void OnStartOrder(IOrder2* order);
    void OnCameraDrag() { cameraDragged = true; }
    void ShowTutorial();
    void Unsubscribe();

    IPlayerLogic* _playerLogic = nullptr;
    IPlayerData* _playerData = nullptr;
    IUISystem* _uiSystem = nullptr;
    engine::Ref<CameraController2> _camera;
    bool _watching = false;
};

// Where a character stands once a step ends.
struct ReposInfo {
    std::string CharId;
    engine::Vector3 NewPos;
    engine::Vector3 NewRot;  // Euler angles in degrees
    void Reflect(engine::Fields& f);
};

// Moves the named camp characters when its step ends, keeps their places in the profile, and saves.
class StepReposUnits : public GameScenarioAdditionalStepBase {
public:
    void OnEndStep(IGameScenarioStep& step) override;
    void Reflect(engine::Fields& f) override;

    std::vector<ReposInfo> reposInfos;
};

namespace scenario_steps {
// The running stage when it is the camp (it has the camp's head-up display); null otherwise.
ICampStage* CampStageOf(IGameController* controller);
} // namespace scenario_steps

} // namespace game
