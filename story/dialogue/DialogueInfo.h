#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/items/Item.h"
#include "engine/assets/AssetRef.h"

namespace engine {
class Fields;
}

namespace game {

class IItemProfiles;

// A speaker of the dialogue sheet, set in the scene on the dialogue system.
class DialogueActorInfo {
public:
    const std::string& ActorId() const { return _actorId; }
    // Resource paths of the portraits, by emotion index.
    const std::vector<std::string>& CharacterEmotions() const { return _characterEmotions; }
    // The small picture of a choice button that names this actor.
    const engine::SpriteRef& Icon() const { return _icon; }

    void Reflect(engine::Fields& f);

    std::string _actorId;
    std::vector<std::string> _characterEmotions;
    engine::SpriteRef _icon;
};

// One answer button of a line: the actor whose icon it shows and the text id of its label.
struct DialogueChoiceInfo {
    std::string ActorName;
    std::string Text;
};

// One line of a dialogue. Its text is localised once, when the sheet is read.
class DialogueLineInfo {
public:
    DialogueLineInfo(std::string actorId, std::string text, int actorPos);

    // The speaker, also the text id of the speaker's name.
    const std::string& ActorId() const { return _actorId; }
    const std::string& Text() const { return _text; }
    // Null when the actor list has no such speaker.
    const DialogueActorInfo* ActorInfo() const { return _actorInfo; }
    // 0 puts the portrait on the left, 1 on the right; any other value shows none.
    int ActorPos() const { return _actorPos; }
    int EmotionIndex() const { return _emotionIndex; }
    // Null unless the line asks for at least one choice.
    const std::vector<DialogueChoiceInfo>* ChoiceButtonsIds() const { return _hasChoices ? &_choices : nullptr; }
    // Null unless the line shows at least one reward.
    const std::vector<Item>* Rewards() const { return _hasRewards ? &_rewards : nullptr; }

    // The first actor of `actors` with this line's actor id (none when there is no such actor).
    void SetActors(const std::vector<DialogueActorInfo>& actors);
    void SetChoiceButtons(std::vector<DialogueChoiceInfo> choices);
    void SetCRewards(std::vector<Item> rewards);
    void SetEmotion(int emoIndex) { _emotionIndex = emoIndex; }

private:
    std::string _actorId;
    std::string _text;
    const DialogueActorInfo* _actorInfo = nullptr;  // points into the service's actor list
    int _actorPos = 0;
    int _emotionIndex = 0;
    std::vector<DialogueChoiceInfo> _choices;
    bool _hasChoices = false;
    std::vector<Item> _rewards;
    bool _hasRewards = false;
};

// One dialogue of the sheet: its id and its lines in sheet order.
class DialogueInfo {
public:
    const std::string& DialogueId() const { return _dialogueId; }
    void SetId(std::string id) { _dialogueId = std::move(id); }
    const std::vector<DialogueLineInfo>& Lines() const { return _lines; }
    std::vector<DialogueLineInfo>& Lines() { return _lines; }

    DialogueLineInfo& AddLine(std::string actorId, std::string text, int actorPos);
    // The distinct speakers, in order of first appearance.
    std::vector<std::string> GetActors() const;

private:
    std::string _dialogueId;
    std::vector<DialogueLineInfo> _lines;
};

// The columns of the dialogue sheet.
enum class DialogSheetColumn { DialogId = 0, ActorId = 1, TextId = 2, CharacterPosition = 3, Choice = 4, Rewards = 5, Emotion = 6 };

// Reads the dialogue sheet: a header row, then rows that either start a dialogue (an id in the
// first column) or add a line to the current one. `localize` turns a text id into the line's text;
// `items` finds the reward items (may be null: then no line has rewards). The lines point into
// `actors`, which must outlive the result. A cell that cannot be read is logged with its row and
// column and left out; the rest of the sheet still loads.
std::vector<DialogueInfo> ParseDialogueSheet(std::string_view sheet, const std::vector<DialogueActorInfo>& actors,
                                             const std::function<std::string(std::string_view)>& localize,
                                             const IItemProfiles* items);

} // namespace game
