/*
 * Components that ride on a story step and act on the adventure map when that step starts or ends.
 * The map is looked up through the game controller each time it is needed, so no pointer to it is
 * kept between calls and a missing map simply reads null. Work that needs the map polls for it: a
 * coroutine looks once a frame for the interaction switch, a named repeating call looks for the
 * map point. Both stop when the step ends, but handlers already given to a point's dialogue stay
 * there.
 */
#include "story/scenario/MapAdditionalSteps.h"

#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "core/LocalizationManager.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "map/AdventureMapController.h"
#include "map/MapPointOfInterestKinds.h"

namespace game {

namespace {
constexpr const char* kScanForPoi = "ScanForPoi";

// A missing controller, a missing map object and an object without the component all come out as
// null, so callers need a single check.
AdventureMapController* MapControllerOf(IGameController* gameController) {
    engine::GameObject* object = gameController ? gameController->AdventureMapController() : nullptr;
    return object ? object->GetComponent<AdventureMapController>() : nullptr;
}

AdventureMapController* TheMapController() {
    return MapControllerOf(GameContextRoot::Services().TryResolve<IGameController>());
}
} // namespace

// --- the map's interactions --------------------------------------------------------------------------

void StepAdvMapInteractionStartEnabler::OnStartStep(IGameScenarioStep& step) {
    (void)step;
    // Ends a wait left from an earlier start, so that two of them cannot switch the map one after
    // the other.
    StopRoutine(_wait);
    _wait = StartRoutine(WaitForTheMap());
}

engine::Task<> StepAdvMapInteractionStartEnabler::WaitForTheMap() {
    for (;;) {
        // Asked for again after each frame, since the map may appear or be replaced while the
        // routine sleeps.
        AdventureMapController* map = TheMapController();
        if (map && map->Active()) {
            map->SetInteractionsEnabled(_enable);
            co_return;
        }
        co_await engine::NextFrame();
    }
}

void StepAdvMapInteractionStartEnabler::OnEndStep(IGameScenarioStep& step) {
    (void)step;
    StopRoutine(_wait);
}

void StepAdvMapInteractionStartEnabler::Reflect(engine::Fields& f) { f("_enable", _enable); }

void StepAdvMapInteractionEndEnabler::OnEndStep(IGameScenarioStep& step) {
    (void)step;
    if (AdventureMapController* map = TheMapController()) map->SetInteractionsEnabled(_enable);
}

void StepAdvMapInteractionEndEnabler::Reflect(engine::Fields& f) { f("_enable", _enable); }

// --- a map point's answers ---------------------------------------------------------------------------

void StepInjectMapPoiDialogueChoices::OnStartStep(IGameScenarioStep& step) {
    (void)step;
    // Drops a search left from an earlier start, so one repeating call runs under this name.
    CancelCalls(kScanForPoi);
    CallRepeating(kScanForPoi, 1.0, 1.0, [this] { Scan(); });
}

void StepInjectMapPoiDialogueChoices::OnEndStep(IGameScenarioStep& step) {
    (void)step;
    CancelCalls(kScanForPoi);
}

void StepInjectMapPoiDialogueChoices::Scan() {
    AdventureMapController* map = TheMapController();
    MapPointOfInterest* point = map ? map->GetPointOfInterest(_poiId) : nullptr;
    if (!point) return;
    // The search ends once the point exists, even if it has no dialogue info; such a point is not
    // looked at again during this step.
    CancelCalls(kScanForPoi);
    MapPointOfInterestDialogueInfo* info = point->DialogueBeforeInfo();
    if (!info) return;
    // The handlers are stored in the point's info and can outlast this component, so they hold a
    // reference that reads null once it is destroyed.
    engine::Ref<StepInjectMapPoiDialogueChoices> self(this);
    info->OnChoice1 = [self] {
        if (self) self->RunChoiceAction(0);
    };
    info->OnChoice2 = [self] {
        if (self) self->RunChoiceAction(1);
    };
}

void StepInjectMapPoiDialogueChoices::RunChoiceAction(size_t index) {
    // With a list of one entry, answer 0 runs it and answer 1 does nothing.
    if (index >= _choiceActions.size()) return;
    const engine::Container& services = GameContextRoot::Services();
    IGameController* gameController = services.TryResolve<IGameController>();
    switch (_choiceActions[index]) {
        case DialogueChoiceAction::None: return;
        case DialogueChoiceAction::OpenAdventureMap:
            if (gameController) gameController->OpenAdventureMap();
            return;
        case DialogueChoiceAction::OpenLocation:
            if (gameController) gameController->OpenLocation(locationIndex, {});
            return;
        case DialogueChoiceAction::OpenBattle: {
            // Only a character alive and out of the medical tent can fight.
            int fit = 0;
            // Without player data the count stays 0 and the popup shows. With one character at 0
            // health, one with a healing building and one at 5 health without, the count is 1 and
            // the battle opens.
            if (IPlayerData* playerData = services.TryResolve<IPlayerData>()) {
                for (const CharacterData* character : playerData->Characters()) {
                    if (character && character->Hp().Value() > 0.f && character->HealingBuildingId().Value().empty()) ++fit;
                }
            }
            if (fit == 0) {
                if (IGameFactory* factory = services.TryResolve<IGameFactory>()) {
                    // Without a localization manager the popup shows the text's key itself.
                    const LocalizationManager* texts = LocalizationManager::instance();
                    factory->CreateInfoPopup(texts ? texts->GetText("text-id-no-living-characters") : "text-id-no-living-characters");
                }
                return;
            }
            AdventureMapController* map = MapControllerOf(gameController);
            // The cast also gives null for a point that is no enemy, and OpenBattle then receives
            // null.
            auto* enemy = dynamic_cast<MapPointOfInterestEnemy*>(map ? map->GetPointOfInterest(_poiId) : nullptr);
            if (gameController) gameController->OpenBattle(enemy);
            return;
        }
    }
}

void StepInjectMapPoiDialogueChoices::Reflect(engine::Fields& f) {
    f("_poiId", _poiId);
    f("_choiceActions", _choiceActions);
    f("locationIndex", locationIndex);
}

} // namespace game
