#pragma once
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

// One tab of a tabbed popup: its look when selected and when not, its button, a highlight the
// hints switch on, and a localised title and icon shown on its labels and images.
class TabView : public engine::Component {
public:
    engine::Button* Button() const { return _button.Get(); }
    // The owning popup selects one tab and deselects the others.
    void SetActive(bool active);
    void HighlightActive(bool active);

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::GameObject> _activeObject;
    engine::Ref<engine::GameObject> _passiveObject;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::GameObject> _buttonHighlight;
    std::string titleTextId;
    std::vector<engine::Ref<engine::Text>> titleTextFields;
    engine::SpriteRef tabIcon;
    std::vector<engine::Ref<engine::Image>> tabIconImages;
};

} // namespace game
