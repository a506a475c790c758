#pragma once

namespace game {

// The settings of the generated camp location. The design data only holds it and hands it out;
// the camp-location generator gives it its fields and reads them.
class LocationGeneration2Profile {
public:
    virtual ~LocationGeneration2Profile() = default;
};

} // namespace game
