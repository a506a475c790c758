#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/IBattleScene.h"
#include "engine/rx/Disposable.h"
#include "map/MapPointOfInterest.h"

namespace game {

class PvPDataOpponent;

// The camp of one generated opponent on the map. It lives while its opponent is listed on this
// map; a visit opens the player-versus-player battle once the van's first upgrade has opened
// that play, and until then says what is missing.
class MapPointOfInterestPvPOpponent : public MapPointOfInterest, public IMapPointOfInterestPvPOpponent {
public:
    static constexpr std::string_view kNeedVanUpgradeTextId = "text-id-pvp-poi-you-need-to-update-the-van";
    static constexpr float kShrinkSeconds = 0.5f;
    static constexpr double kDestroyAfterSeconds = 0.7;

    // Takes the opponent's point id as its own.
    void SetupFrom(const PvPDataOpponent& oppData);
    // The opponent this point stands for, while the data still lists it.
    std::shared_ptr<PvPDataOpponent> Opponent() const;
    // Stays while its opponent is listed for the saved map; otherwise shrinks away and goes.
    void UpdateMe();
    bool IsLeaving() const { return _leaving; }

    void Interact(std::function<void()> callback) override;
    BasePopup* OpenInteractionPopup() override { return nullptr; }
    void DoVisit() override;
    void DoVisited() override;
    // Recorded on the opponent's own map; an opponent already gone has nothing to record.
    void DoBattle(float bossHealth) override;

    // engine
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void ShowNeedVanUpgrade();

    engine::Disposable disp;
    bool _leaving = false;
};

} // namespace game
