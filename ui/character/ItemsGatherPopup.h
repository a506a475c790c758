#pragma once
#include <string>
#include <vector>

#include "core/popups/BasePopup.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

// What the farm yields: a fixed row of item pictures with their names, set with the screen.
// Its arguments are ignored.
class ItemsGatherPopup : public BasePopup {
public:
    void Setup(const PopupArgs& args) override;

    // engine
    void Reflect(engine::Fields& f) override;

private:
    std::vector<std::string> items;   // item profile ids, shown in this order
    std::vector<engine::Ref<engine::Image>> itemImages;
    std::vector<engine::Ref<engine::Text>> itemTitles;
};

} // namespace game
