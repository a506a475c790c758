#pragma once
#include <vector>

#include "data/items/IItem.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

class IPlayerData;

// One row of the list of what a repair needs: the item's icon and its amount, which reads
// "held/needed" in the first colour while the stock falls short, and just the amount in the
// second colour once it is there.
class NeedResourceItem : public engine::Component {
public:
    // services (the composition root's; tests may set their own)
    void Inject();
    void SetPlayerData(const IPlayerData* playerData) { _playerData = playerData; }
    const IPlayerData* PlayerData() const { return _playerData; }

    void Setup(const ItemPtr& item);

    // engine
    void Reflect(engine::Fields& f) override;

private:
    const IPlayerData* _playerData = nullptr;
    engine::Ref<engine::Image> img;
    engine::Ref<engine::Text> count;
    std::vector<engine::Color> disableEnableColors;  // short, held
};

} // namespace game
