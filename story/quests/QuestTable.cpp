/*
 * Turns the text of the quest table into the scene objects and components that the story runs on.
 * Three lookup maps tie a "kind" string to a function that adds the matching component; MakePart
 * does the lookup and creates the object, and the Make methods then let the new part read its own
 * fields. Build walks episodes, quests and targets from the outside in, closing a node after its
 * children are read. Problems gather in the report while the walk goes on, and the error count at
 * the end decides whether the built tree stays or is destroyed as a whole.
 */
#include "story/quests/QuestTable.h"

#include <functional>
#include <map>
#include <vector>

#include "data/quests/EpisodeInfo.h"
#include "data/quests/QuestInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "story/quests/QuestDataReader.h"
#include "story/quests/QuestHintBehaviours.h"
#include "story/quests/QuestSubtargets.h"
#include "story/quests/QuestTargetTakeResources.h"
#include "story/quests/QuestTargetsCamp.h"
#include "story/quests/QuestTargetsMap.h"
#include "story/quests/QuestTargetsTaskList.h"

namespace game {

namespace {

// Adds one concrete component to the given object and hands it back as its base type, so parts of
// different classes can share one map.
template <class Base> using Maker = std::function<Base*(engine::GameObject&)>;

// Pairs the table's spelling of a kind with its maker. The string is separate from the class name,
// so a renamed class can still be reached by tables that use the old string. T has to derive from
// Base for the returned pointer to convert.
template <class Base, class T> std::pair<const std::string, Maker<Base>> Kind(const char* name) {
    return {name, [](engine::GameObject& object) -> Base* { return object.AddComponent<T>(); }};
}

// Built on the first call and kept for the run. A new target class needs a line here before a
// table can name it; without one its entries end in MakePart's "is not a kind of" error.
const std::map<std::string, Maker<QuestTargetBase>>& TargetKinds() {
    static const std::map<std::string, Maker<QuestTargetBase>> kinds{
        Kind<QuestTargetBase, QuestTargetTakeResources>("QuestTargetTakeResources"),
        Kind<QuestTargetBase, QuestTargetTakeResourcesForBuilding>("QuestTargetTakeResourcesForBuilding"),
        Kind<QuestTargetBase, QuestTargetTakeResourcesForCrafting>("QuestTargetTakeResourcesForCrafting"),
        Kind<QuestTargetBase, QuestTargetTakeResourcesForCraftingAlt>("QuestTargetTakeResourcesForCraftingAlt"),
        Kind<QuestTargetBase, QuestTargetTakeResourcesForCustomObject>("QuestTargetTakeResourcesForCustomObject"),
        Kind<QuestTargetBase, QuestTargetUpgradeBuilding>("QuestTargetUpgradeBuilding"),
        Kind<QuestTargetBase, QuestTargetCommonParameterValues>("QuestTargetCommonParameterValues"),
        Kind<QuestTargetBase, QuestTargetCreateBuilding>("QuestTargetCreateBuilding"),
        Kind<QuestTargetBase, QuestTargetEquipItems>("QuestTargetEquipItems"),
        Kind<QuestTargetBase, QuestTargetFeedCharacter>("QuestTargetFeedCharacter"),
        Kind<QuestTargetBase, QuestTargetSubtargetsList>("QuestTargetSubtargetsList"),
        Kind<QuestTargetBase, QuestTargetContactWithFarm>("QuestTargetContactWithFarm"),
        Kind<QuestTargetBase, QuestTargetCustomObject>("QuestTargetCustomObject"),
        Kind<QuestTargetBase, QuestTargetDestroyMilitantStumps>("QuestTargetDestroyMilitantStumps"),
        Kind<QuestTargetBase, QuestTargetHealingStartCharacter>("QuestTargetHealingStartCharacter"),
        Kind<QuestTargetBase, QuestTargetHealingEndCharacter>("QuestTargetHealingEndCharacter"),
        Kind<QuestTargetBase, QuestTargetVisitMapEnemyPoi>("QuestTargetVisitMapEnemyPoi"),
        Kind<QuestTargetBase, QuestTargetVisitMapPoi>("QuestTargetVisitMapPoi"),
        Kind<QuestTargetBase, QuestTargetVisitMapPoiSet>("QuestTargetVisitMapPoiSet"),
        Kind<QuestTargetBase, QuestTargetInteractWithMapPoi>("QuestTargetInteractWithMapPoi"),
        Kind<QuestTargetBase, QuestTargetFindMapPoi>("QuestTargetFindMapPoi"),
        Kind<QuestTargetBase, QuestTargetFindMapResourceTile>("QuestTargetFindMapResourceTile"),
        Kind<QuestTargetBase, QuestTargetFindMapTaggedTile>("QuestTargetFindMapTaggedTile"),
        Kind<QuestTargetBase, QuestTargetGoToLocation>("QuestTargetGoToLocation"),
        Kind<QuestTargetBase, QuestTargetGoToLocationNearResource>("QuestTargetGoToLocationNearResource"),
        Kind<QuestTargetBase, QuestTargetGoToAdventureMap>("QuestTargetGoToAdventureMap"),
        Kind<QuestTargetBase, QuestTargetGoToAdvMapWithIndex>("QuestTargetGoToAdvMapWithIndex"),
        Kind<QuestTargetBase, QuestTargetGoToNearestTileMap>("QuestTargetGoToNearestTileMap"),
    };
    return kinds;
}

// Kept apart from the target map, so a subtarget's name written as the kind of a target is
// reported as unknown instead of making a component of the wrong base.
const std::map<std::string, Maker<QuestSubtargetBase>>& SubtargetKinds() {
    static const std::map<std::string, Maker<QuestSubtargetBase>> kinds{
        Kind<QuestSubtargetBase, QuestSubtargetCommonParameterValue>("QuestSubtargetCommonParameterValue"),
        Kind<QuestSubtargetBase, QuestSubtargetCommonParameterValueAsOneTarget>("QuestSubtargetCommonParameterValueAsOneTarget"),
        Kind<QuestSubtargetBase, QuestSubtargetDoBattles>("QuestSubtargetDoBattles"),
        Kind<QuestSubtargetBase, QuestSubtargetEquipCharacter>("QuestSubtargetEquipCharacter"),
        Kind<QuestSubtargetBase, QuestSubtargetEquipCharacterByType>("QuestSubtargetEquipCharacterByType"),
        Kind<QuestSubtargetBase, QuestSubtargetFeedAnyFromCharacters>("QuestSubtargetFeedAnyFromCharacters"),
        Kind<QuestSubtargetBase, QuestSubtargetHealingCharacter>("QuestSubtargetHealingCharacter"),
        Kind<QuestSubtargetBase, QuestSubtargetMoveTheVanToHintableTaggedMapTile>("QuestSubtargetMoveTheVanToHintableTaggedMapTile"),
        Kind<QuestSubtargetBase, QuestSubtargetMoveTheVanToOffsetPoint>("QuestSubtargetMoveTheVanToOffsetPoint"),
        Kind<QuestSubtargetBase, QuestSubtargetMoveToNearestPOI>("QuestSubtargetMoveToNearestPOI"),
        Kind<QuestSubtargetBase, QuestSubtargetOpenAdvMap>("QuestSubtargetOpenAdvMap"),
        Kind<QuestSubtargetBase, QuestSubtargetTakedItem>("QuestSubtargetTakedItem"),
        Kind<QuestSubtargetBase, QuestSubtargetTakedItemType>("QuestSubtargetTakedItemType"),
        Kind<QuestSubtargetBase, QuestSubtargetVanLevel>("QuestSubtargetVanLevel"),
        Kind<QuestSubtargetBase, QuestSubtargetVisitMapPOIs>("QuestSubtargetVisitMapPOIs"),
        Kind<QuestSubtargetBase, QuestSubtargetWinEnemies>("QuestSubtargetWinEnemies"),
    };
    return kinds;
}

// The same lookup for hint behaviours. Each name may stand once in a map: of two entries with one
// key, a std::map keeps a single one.
const std::map<std::string, Maker<QuestHintBehaviourBase>>& HintKinds() {
    static const std::map<std::string, Maker<QuestHintBehaviourBase>> kinds{
        Kind<QuestHintBehaviourBase, QuestHintAdvMapShowNearestEnemy>("QuestHintAdvMapShowNearestEnemy"),
        Kind<QuestHintBehaviourBase, QuestHintAdvMapShowPOI>("QuestHintAdvMapShowPOI"),
        Kind<QuestHintBehaviourBase, QuestHintCraftAnyInBuilding>("QuestHintCraftAnyInBuilding"),
        Kind<QuestHintBehaviourBase, QuestHintEquipCharacter>("QuestHintEquipCharacter"),
        Kind<QuestHintBehaviourBase, QuestHintFeedCharacters>("QuestHintFeedCharacters"),
        Kind<QuestHintBehaviourBase, QuestHintFinishOrderForFree>("QuestHintFinishOrderForFree"),
        Kind<QuestHintBehaviourBase, QuestHintHealCharacter>("QuestHintHealCharacter"),
        Kind<QuestHintBehaviourBase, QuestHintShowResourcesMiningType>("QuestHintShowResourcesMiningType"),
        Kind<QuestHintBehaviourBase, QuestHintUsingSpeedup>("QuestHintUsingSpeedup"),
    };
    return kinds;
}

// The object a part is made on: its "name", or the kind's when it has none.
template <class Base>
Base* MakePart(DesignDataNode& entry, const std::map<std::string, Maker<Base>>& kinds, std::string_view what,
               engine::GameObject& owner) {
    const std::string kind = entry.RequiredString("kind");
    std::string name;
    entry.Read("name", name);
    auto it = kinds.find(kind);
    if (it == kinds.end()) {
        // An empty kind adds no message here; only a name that was given and not found does. Both
        // cases return null.
        if (!kind.empty()) entry.Error("kind", "'" + kind + "' is not a kind of " + std::string(what));
        return nullptr;
    }
    // Created after the kind is known, so an unknown one leaves no empty object under the owner.
    // An entry of kind "QuestTargetGoToLocation" with no name gets an object called
    // "QuestTargetGoToLocation"; with the name "ToFarm" it is called "ToFarm".
    engine::GameObject& object = owner.scene().CreateGameObject(name.empty() ? kind : name, &owner);
    return it->second(object);
}

} // namespace

// Reads the fields shared by all targets first, then lets the kind read its own from the same
// entry. For an unknown kind it returns before any further field is read, so the entry yields the
// error about its kind alone.
QuestTargetBase* QuestTable::MakeTarget(DesignDataNode& entry, const IGameData& data, engine::GameObject& quest) {
    QuestTargetBase* target = MakePart(entry, TargetKinds(), "quest target", quest);
    if (!target) return nullptr;
    std::string titleId;
    // The mode an entry without "hintMode" keeps. With Default, a hint asked for by the player
    // leaves the camera where it is.
    QuestTargetHintMode hintMode = QuestTargetHintMode::Default;
    entry.Read("titleId", titleId);
    entry.Read("hintMode", hintMode);
    target->SetTitle(std::move(titleId), hintMode);
    QuestDataReader reader(entry, data);
    target->ReadData(reader);
    // Has to stay after the last read of the entry, the kind's own fields included.
    entry.Finish();
    return target;
}

// ReadCommon comes before the kind's ReadData, so a kind can count on the title, total and hint
// behaviour being read when its own fields are.
QuestSubtargetBase* QuestTable::MakeSubtarget(DesignDataNode& entry, const IGameData& data, engine::GameObject& owner) {
    QuestSubtargetBase* subtarget = MakePart(entry, SubtargetKinds(), "quest subtarget", owner);
    if (!subtarget) return nullptr;
    QuestDataReader reader(entry, data);
    subtarget->ReadCommon(reader);
    subtarget->ReadData(reader);
    entry.Finish();
    return subtarget;
}

// Hint behaviours have no shared fields, so after the lookup the kind's ReadData does all the
// reading.
QuestHintBehaviourBase* QuestTable::MakeHintBehaviour(DesignDataNode& entry, const IGameData& data, engine::GameObject& owner) {
    QuestHintBehaviourBase* behaviour = MakePart(entry, HintKinds(), "quest hint behaviour", owner);
    if (!behaviour) return nullptr;
    QuestDataReader reader(entry, data);
    behaviour->ReadData(reader);
    entry.Finish();
    return behaviour;
}

std::vector<engine::GameObject*> QuestTable::Build(std::string_view text, const std::string& fileName, const IGameData& data,
                                                   engine::GameObject& parent, DesignDataReport& report,
                                                   const std::unordered_set<std::string>* textIds) {
    // The report may arrive with errors from other tables, so the growth is what counts. With 2
    // errors before, ending at 2 keeps the episodes and ending at 3 destroys them.
    const size_t errorsBefore = report.errors.size();
    DesignDataFile file(fileName, report);
    // Text that does not parse ends here, before any object is made, so there is nothing to take
    // down.
    if (!file.Parse(text)) return {};
    DesignDataNode root = file.Root();
    std::vector<engine::GameObject*> built;
    for (DesignDataNode& episodeNode : root.Array("Episodes")) {
        // The nesting matters beyond tidiness: a target's QuestId reads its parent as the quest
        // and its grandparent as the episode. An extra level between them would change the
        // analytics ids.
        engine::GameObject& episode = parent.scene().CreateGameObject(episodeNode.RequiredString("name"), &parent);
        episode.AddComponent<EpisodeInfo>();
        // Remembered as soon as it exists, so an error found later in this episode or a following
        // one can still remove it.
        built.push_back(&episode);
        for (DesignDataNode& questNode : episodeNode.Array("quests")) {
            engine::GameObject& quest = parent.scene().CreateGameObject(questNode.RequiredString("name"), &episode);
            questNode.Read("RewardExperience", quest.AddComponent<QuestInfo>()->RewardExperience);
            for (DesignDataNode& targetNode : questNode.Array("targets")) {
                // Null for an unknown kind, and the loop simply goes on, so one run reports the
                // problems of the whole table and not just the first.
                QuestTargetBase* target = MakeTarget(targetNode, data, quest);
                // A title without text is a warning and does not add to the error count, so the
                // story still runs. Untitled targets are skipped, and without a list of text ids
                // the check is off.
                if (target && textIds && !target->TitleId().empty() && !textIds->contains(target->TitleId())) {
                    targetNode.Warning("titleId", "'" + target->TitleId() + "' has no text in the localisation table");
                }
            }
            questNode.Finish();
        }
        episodeNode.Finish();
    }
    root.Finish();
    if (report.errors.size() == errorsBefore) return built;
    // A half-read story must not run: no episode of a broken table is left for the steps to find.
    for (engine::GameObject* episode : built) parent.scene().DestroyNow(*episode);
    // The same empty answer as for a table without episodes; a caller tells the two apart by the
    // report.
    return {};
}

} // namespace game
