#pragma once
#include <map>
#include <memory>
#include <vector>

#include "core/popups/BasePopup.h"
#include "core/popups/IPopupMustBeHideForDialog.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "ui/orders/WatchedPtr.h"

namespace engine {
class Button;
class GameObject;
class Image;
class ScrollRect;
class Slider;
class Text;
} // namespace engine

namespace game {

class CharacterData;
class IOrder2;
class IPlayerData;
class ItemSpeedup;
class OrderProgressViewController;

// One kind of speed-up item in the speed-up popup: its icon, the seconds one item saves and how
// many the player has. A tap chooses it.
class SpeedupItemView : public engine::Component {
public:
    engine::Event<SpeedupItemView*> OnSelect;

    void Setup(std::shared_ptr<ItemSpeedup> item);
    void OnPressedMe();
    void Select(bool flag);
    const std::shared_ptr<ItemSpeedup>& Item() const { return _item; }

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Text> time;
    engine::Ref<engine::Text> amount;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::GameObject> selected;
    std::shared_ptr<ItemSpeedup> _item;
};

// Spends speed-up items on an order (from its actions popup) or on a character's healing (from
// the medical tent). It preselects the kind and count that cover the time left with the least to
// spare; the owner applies each use at once and the popup stays open with what is left. Its
// argument is the order (IOrder2*) or the character's record (CharacterData*).
class OrderSpeedupPopup : public BasePopup, public IPopupMustBeHideForDialog {
public:
    enum class ReturnCode { Close = 0, SpeedupOrQuickUse = 1, FinishNow = 2 };

    static constexpr int kFinishPrice = 50;
    static constexpr int kFreeSeconds = 30;
    static constexpr double kScanSeconds = 0.5;
    static constexpr float kFirstBestExcess = 10'000'000.f;

    // events: a use (the owner reads SelectedSpeedups and SelectedTotalSeconds during it), and the
    // close with its code (not raised when the owner destroys the popup)
    engine::Event<> OnUsingSpeedups;
    engine::Event<ReturnCode>& OnCloseWithCode() { return _onCloseWithCode; }

    void Setup(const PopupArgs& args) override;

    // buttons and the slider (bound in the template)
    void OnButtonPressedSpeedup();
    void OnButtonPressedFinishNow();
    void OnButtonPressedIncSelectedSpeedup();
    void OnButtonPressedDecSelectedSpeedup();
    void OnSliderChangeValue();
    void OnPressedClosePopup() override;
    void ActivateHighlightForUseButton(bool active);

    // what the owner and the hints read
    const std::map<std::shared_ptr<ItemSpeedup>, int>& SelectedSpeedups() const { return _selectedSpeedups; }
    int SelectedTotalSeconds() const { return _selectedTotalSeconds; }
    int SelectedCount() const { return selectedCount; }
    bool FinishFree() const { return finishFree; }
    engine::Button* ButtonSpeedup() const { return buttonSpeedup.Get(); }
    const std::vector<engine::Ref<SpeedupItemView>>& ItemViews() const { return playerSpeedups; }
    SpeedupItemView* SelectedItemView() const { return selectedItemView.Get(); }
    int GetNeedSeconds() const;

    // The seconds one item of the kind saves, as a use grants them: whole seconds.
    static int SecondsPerItem(const ItemSpeedup& item);

    // services
    void Inject();

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void CreateAllSpeedupItems();
    void SetupProgressView();
    void AutoSetup();
    void ScanLastActionTime();
    void UpdateFinishButton();
    void OnSelectItem(SpeedupItemView* sel);
    void ClearItemViews();
    void ShowCount();
    int SelectedAmount() const;

    engine::Ref<IPlayerData> _playerData;
    engine::Event<ReturnCode> _onCloseWithCode;

    engine::Ref<OrderProgressViewController> orderProgressView;
    engine::Ref<SpeedupItemView> speedupItemViewTemplate;
    engine::Ref<engine::Text> selectedSpeedupsCount;
    engine::Ref<engine::Text> selectedSpeedupsDuration;
    engine::Ref<engine::Text> finishNowPriceTitle;
    engine::Ref<engine::GameObject> finishNowPriceGoldIcon;
    engine::Ref<engine::Slider> countSpeedupsSlider;
    engine::Ref<engine::ScrollRect> speedupsScrollRect;
    engine::Ref<engine::Button> buttonSpeedup;
    engine::Ref<engine::GameObject> buttonSpeedupHighlight;

    WatchedPtr<IOrder2> order;
    CharacterData* charData = nullptr;
    ReturnCode retCode = ReturnCode::Close;
    std::map<std::shared_ptr<ItemSpeedup>, int> _selectedSpeedups;
    int _selectedTotalSeconds = 0;
    std::vector<std::shared_ptr<ItemSpeedup>> playerSpeedupsItems;
    std::vector<engine::Ref<SpeedupItemView>> playerSpeedups;
    engine::Ref<SpeedupItemView> selectedItemView;
    int selectedCount = 0;
    bool finishFree = false;
    bool _finishShownOnce = false;  // the label is written at the first scan whatever it finds
};

} // namespace game
