#pragma once

namespace game {

class DesignDataNode;
class LocationGeneration2Profile;

// Reads the generated location's settings from the root of LocationGenerator.json. Every error
// names the key; a scheme whose percentages do not add up to 100 is one, and so is a template
// that does not exist.
void ReadLocationGeneration2Profile(DesignDataNode& root, LocationGeneration2Profile& profile);

} // namespace game
