#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class BuildingProfile;
class IGameController;
class IGameData;
class IGameFactory;
class IPlayerData;

// One card of the build menu: the building's icon, name and description, what it costs (held /
// needed, red where the storage is short), how long it takes to build and how many the camp
// has. A card the player's level does not open yet is greyed and names the level that opens it.
class BuildingMenuItemView : public engine::Component {
public:
    // raised with the card's profile when an open card is tapped
    engine::Event<const BuildingProfile*> OnClick;

    // set-up
    void SetBuilding(const BuildingProfile* buildingProfile);
    void UpdatePrice();
    void SetLevelLocked(int level, bool isLocked);
    const BuildingProfile* GetBuildingProfile() const { return _buildingProfile; }
    // The lock is there and shown.
    bool IsLocked() const;
    int NeededLevel() const { return _neededLevel; }

    // looks
    // Lit for the hint system: the card draws and takes taps above the hint's dimming layer.
    void SetHighlightActive(bool isActive);
    bool IsHighlightActive() const { return _highlightCanvasAdded; }
    // An inactive card is faded and takes no taps.
    void SetActive(bool isActive);

    // The card's button.
    void OnClicked();

    // "hh:mm:ss" under a day, "Dd hh:mm:ss" from one day on.
    static std::string DurationText(int seconds);

    // services; tests hand their own
    void SetServices(IGameData* gameData, IPlayerData* playerData, IGameController* gameController, IGameFactory* gameFactory);

    // engine
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    void Inject();
    int CountBuilt() const;

    engine::Ref<engine::Image> _itemIcon;
    engine::Ref<engine::Text> _nameText;
    engine::Ref<engine::Text> _descriptionText;
    engine::Ref<engine::Text> _builtCountText;
    engine::Ref<engine::Text> _timeText;
    std::vector<engine::Ref<engine::Text>> _resourcesText;        // each with its icon image as a child
    std::vector<engine::Ref<engine::GameObject>> _resourcesTextsRows;
    engine::Ref<engine::GameObject> _lockObject;
    engine::Ref<engine::GameObject> _highlight;
    engine::Color _enoughResourceTextColor{0.23f, 0.18f, 0.13f, 1.f};
    engine::Color _notEnoughResourceTextColor{0.78f, 0.2f, 0.16f, 1.f};
    engine::Ref<engine::GameObject> _infoStatsGroup;
    engine::Ref<engine::GameObject> _timerGroup;
    engine::Ref<engine::Text> _youNeedLevelText;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::GameObject> _fader;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    std::vector<engine::Ref<engine::Image>> _imagesToFade;
    engine::UIMaterial _inactiveMaterial = engine::UIMaterial::Greyed;

    engine::Ref<IGameData> _gameData;
    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IGameController> _gameController;
    engine::Ref<IGameFactory> _gameFactory;
    bool _servicesGiven = false;

    const BuildingProfile* _buildingProfile = nullptr;
    int _neededLevel = 0;
    bool _highlightCanvasAdded = false;   // the card's own canvas came with the highlight
    engine::Disposable _itemAdded;
};

} // namespace game
