#pragma once
#include <memory>
#include <vector>

namespace game {

class Item;

// A list of items inside the design data: a price, a reward, the resources a repair needs, a
// shop queue. Each is a plain item of a profile and an amount, shared by every copy of its record
// and never changed; an item that enters the player's stock is made anew from it.
using DesignItems = std::vector<std::shared_ptr<const Item>>;

} // namespace game
