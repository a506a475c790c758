#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class BuildingDynamicTitleView;
class IGameFactory;

// Gives its building (or camp object) a floating title a little after it appears, and takes the
// title away when the object goes.
class BuildingDynamicTitleController : public engine::Component {
public:
    static constexpr double kCreateDelay = 2.0;

    // Cleared in a template: the object never gets a title.
    bool MeIsActive = true;

    BuildingDynamicTitleView* TitleView() const { return titleView.Get(); }
    // Cancels a title still to come and destroys the one there is.
    void DestroyMe();

    // services (the composition root's; tests hand their own)
    void Inject();
    void SetServices(IGameFactory* gameFactory) {
        _gameFactory = gameFactory;
        _servicesGiven = true;
    }

    // engine
    void OnActivate() override;
    void OnDeactivate() override { DestroyMe(); }
    void OnDestroyed() override { DestroyMe(); }
    void Reflect(engine::Fields& f) override;

private:
    void CreateTitle();

    IGameFactory* _gameFactory = nullptr;
    bool _servicesGiven = false;
    engine::Ref<BuildingDynamicTitleView> titleView;
};

} // namespace game
