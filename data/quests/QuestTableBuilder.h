#pragma once
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {
class GameObject;
} // namespace engine

namespace game {

class IGameData;
struct DesignDataReport;

// The story's quest table ("Quests.json") as the design data loads it: the design data names the
// file and reads it, the story's own reader (QuestTable) makes the episode objects from it. The
// reader lies above the design data, so the composition hands it over at start-up.
class QuestTableBuilder {
public:
    static constexpr const char* kFileName = "Quests.json";

    // QuestTable::Build: the episodes of `text` under `parent`, every problem in the report.
    using Build = std::vector<engine::GameObject*> (*)(std::string_view text, const std::string& fileName,
                                                       const IGameData& data, engine::GameObject& parent,
                                                       DesignDataReport& report,
                                                       const std::unordered_set<std::string>* textIds);
    // Set once at start-up (RegisterGameComponents does it).
    static void Set(Build build) { _build = build; }
    // Null until set.
    static Build Get() { return _build; }

private:
    inline static Build _build = nullptr;
};

} // namespace game
