// The player service through the application's life: focus lost and regained, and quitting.
#include "core/DateTimeHelper.h"
#include "core/GameController.h"
#include "data/saves/LocalRepository.h"
#include "data/saves/PlayerLogic.h"

namespace game {

void PlayerLogic::SaveBeforeLeaving() {
    if (_level.Value() <= 0) return;   // nothing loaded or made yet: nothing to keep
    // The process may be gone before the next frame: the local file is written before returning.
    if (auto* local = dynamic_cast<LocalRepository*>(localRepo.Get())) {
        local->SaveNow(Serialize());
    } else {
        StartSave();
    }
}

void PlayerLogic::OnAppFocus(bool focused) {
    if (!lostFocusActionIsEnabled) return;
    const int now = DateTimeHelper::GetNowSeconds();
    if (!focused) {
        SaveBeforeLeaving();
        lostFocusTime = now;
        return;
    }
    // The reminder to come back tomorrow counts from the last time the player was here.
    CallLater("SendReturnTomorrowNotification", 1.0, [this] { SendReturnTomorrowNotification(); });
    // Time away from the camp is replayed on the work orders. A focus gained before any was
    // lost (the start) has nothing to measure from.
    const int away = now - lostFocusTime;
    if (lostFocusTime > 0 && away > kRefreshOrdersAfterSeconds && gameController &&
        gameController->CurrentState() == GameState::Location) {
        RunAsync(RefreshOrdersUnattended(engine::Ref<PlayerLogic>(this), away));
    }
}

void PlayerLogic::OnAppQuit() { SaveBeforeLeaving(); }

} // namespace game
