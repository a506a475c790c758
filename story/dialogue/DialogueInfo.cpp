/*
 * Turns a dialogue sheet into a list of dialogues with their lines, choices and rewards.
 * ParseDialogueSheet goes through the rows in order: a row with a dialogue id opens a dialogue,
 * and the rows after it add lines to the latest one. Choice and reward cells hold JSON, which is
 * unescaped from the sheet's format before it is read. Bad input is logged in most cases and costs
 * as little as possible: an entry, a line or a portrait, not the whole sheet.
 */
#include "story/dialogue/DialogueInfo.h"

#include <charconv>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/Converter.h"
#include "data/items/IItemProfiles.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"

namespace game {

void DialogueActorInfo::Reflect(engine::Fields& f) {
    f("_actorId", _actorId);
    f("_characterEmotions", _characterEmotions);
    f("_icon", _icon);
}

DialogueLineInfo::DialogueLineInfo(std::string actorId, std::string text, int actorPos)
    : _actorId(std::move(actorId)), _text(std::move(text)), _actorPos(actorPos) {}

// Keeps a pointer into the caller's vector, so that vector must outlive the line and must not
// reallocate. An actor id not found leaves null, also when an earlier call had found one.
void DialogueLineInfo::SetActors(const std::vector<DialogueActorInfo>& actors) {
    _actorInfo = nullptr;
    for (const auto& actor : actors) {
        if (actor.ActorId() == _actorId) {
            _actorInfo = &actor;
            return;
        }
    }
}

void DialogueLineInfo::SetChoiceButtons(std::vector<DialogueChoiceInfo> choices) {
    _choices = std::move(choices);
    // Set even for an empty list, so a caller with no choices should not call this; the parser
    // checks first. SetCRewards works the same way.
    _hasChoices = true;
}

void DialogueLineInfo::SetCRewards(std::vector<Item> rewards) {
    _rewards = std::move(rewards);
    _hasRewards = true;
}

DialogueLineInfo& DialogueInfo::AddLine(std::string actorId, std::string text, int actorPos) {
    return _lines.emplace_back(std::move(actorId), std::move(text), actorPos);
}

// Each speaker once, in the order of their first lines: lines by A, B, A give A, B.
std::vector<std::string> DialogueInfo::GetActors() const {
    std::vector<std::string> actors;
    for (const auto& line : _lines) {
        bool known = false;
        for (const auto& a : actors) known = known || a == line.ActorId();
        if (!known) actors.push_back(line.ActorId());
    }
    return actors;
}

namespace {

std::optional<int> ParseWholeNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "12a" stops at the a and fails, as do a leading space or
    // plus sign, an empty text and a value too large for int. "-1" passes.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// Only CR LF ends a row of the sheet; a sheet saved with bare line feeds would read as one row and
// silently lose every dialogue, so such a sheet is cut at its line feeds instead.
std::vector<std::string> SheetRows(std::string_view sheet) {
    // A single CR LF anywhere is enough to keep the normal split; a sheet with no line feed at all
    // goes that way too.
    if (sheet.find("\r\n") != std::string_view::npos || sheet.find('\n') == std::string_view::npos) {
        return Converter::SplitByLines(sheet);
    }
    std::vector<std::string> rows;
    size_t start = 0;
    // Blank rows are kept, so row numbers in the log still match the sheet, but a closing line
    // feed adds no empty row: "a", feed, "b", feed gives two.
    while (start < sheet.size()) {
        size_t end = sheet.find('\n', start);
        if (end == std::string_view::npos) end = sheet.size();
        rows.emplace_back(sheet.substr(start, end - start));
        start = end + 1;
    }
    return rows;
}

// Rows are counted from 1 in messages, so index 1, the first after the header, is logged as row 2.
// The column is the enumerator's own number.
std::string Where(size_t row, DialogSheetColumn column) {
    return "dialogue sheet row " + std::to_string(row + 1) + ", column " + std::to_string(static_cast<int>(column));
}

std::optional<nlohmann::json> CellArray(const std::string& cell, const char* key, size_t row, DialogSheetColumn column) {
    // The cell is the inside of an array: it is read as the value of its key, as the sheet's
    // authors write it.
    const std::string text = std::string("{\"") + key + "\":" + cell + "}";
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
    // catches. The cell has to bring its own square brackets, since anything but an array is
    // refused.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json[key].is_array()) {
        engine::Log::Error("Cannot read the " + std::string(key) + " of " + Where(row, column) + ": " + cell);
        return std::nullopt;
    }
    return json[key];
}

// A missing field and one that is not a string both read as empty text, so callers cannot tell
// them apart.
std::string TextField(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<DialogueChoiceInfo> ReadChoices(const std::string& cell, size_t row) {
    std::vector<DialogueChoiceInfo> choices;
    auto array = CellArray(cell, "Choises", row, DialogSheetColumn::Choice);
    if (!array) return choices;
    for (const auto& entry : *array) {
        if (!entry.is_object()) {
            engine::Log::Error("A choice of " + Where(row, DialogSheetColumn::Choice) + " is not an object");
            continue;
        }
        // A choice lacking a name or text is still added, with that part empty.
        choices.push_back({TextField(entry, "ActorName"), TextField(entry, "Text")});
    }
    return choices;
}

std::vector<Item> ReadRewards(const std::string& cell, size_t row, const IItemProfiles* items) {
    std::vector<Item> rewards;
    auto array = CellArray(cell, "Rewards", row, DialogSheetColumn::Rewards);
    if (!array) return rewards;
    for (const auto& entry : *array) {
        const std::string id = entry.is_object() ? TextField(entry, "Id") : std::string();
        // The amount must be a quoted string in the JSON: "5" is read as 5, while a bare 5 comes
        // out of TextField empty and the reward is dropped.
        const std::optional<int> amount = entry.is_object() ? ParseWholeNumber(TextField(entry, "Amount")) : std::nullopt;
        // With no item profiles given, no reward can be resolved and each one is logged and left
        // out.
        const ItemProfile* profile = items ? items->GetItemProfile(id) : nullptr;
        // An item without a profile has nothing to show; the reward is left out rather than
        // shown as a blank cell.
        if (!profile || !amount) {
            engine::Log::Error("Reward '" + id + "' of " + Where(row, DialogSheetColumn::Rewards) +
                               (profile ? " has no whole-number amount" : " names no item"));
            continue;
        }
        rewards.emplace_back(profile, *amount);
    }
    return rewards;
}

} // namespace

std::vector<DialogueInfo> ParseDialogueSheet(std::string_view sheet, const std::vector<DialogueActorInfo>& actors,
                                             const std::function<std::string(std::string_view)>& localize,
                                             const IItemProfiles* items) {
    std::vector<DialogueInfo> dialogs;
    const std::vector<std::string> rows = SheetRows(sheet);
    // Starts at 1 because row 0 is the header.
    for (size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string> cells = Converter::SplitByCells(rows[r]);
        // Null both for a cell that is empty and for one beyond the end of a short row, so the
        // optional columns need no length check of their own.
        auto cell = [&](DialogSheetColumn c) -> const std::string* {
            const auto i = static_cast<size_t>(c);
            return i < cells.size() && !cells[i].empty() ? &cells[i] : nullptr;
        };
        // An id takes the whole row: anything else in it is ignored, and its first line has to
        // come in a later row.
        if (const std::string* id = cell(DialogSheetColumn::DialogId)) {
            dialogs.emplace_back().SetId(*id);
            continue;
        }
        if (rows[r].empty()) continue;  // a blank row between dialogues carries nothing
        if (dialogs.empty()) {
            engine::Log::Error("The " + Where(r, DialogSheetColumn::DialogId) + " has a line before any dialogue id; skipped");
            continue;
        }
        // The cells at 1, 2 and 3 are read by index below, so a shorter row has to be turned away
        // here.
        if (cells.size() < 4) {
            engine::Log::Error("The " + Where(r, DialogSheetColumn::CharacterPosition) + " is missing; the line is skipped");
            continue;
        }
        std::optional<int> position = ParseWholeNumber(cells[3]);
        if (!position) {
            // The line is still said, only without a portrait.
            engine::Log::Error("The position of " + Where(r, DialogSheetColumn::CharacterPosition) +
                               " is not a whole number: '" + cells[3] + "'");
            position = -1;
        }
        std::vector<DialogueChoiceInfo> choices;
        std::vector<Item> rewards;
        int emotion = 0;
        if (const std::string* c = cell(DialogSheetColumn::Choice)) choices = ReadChoices(Converter::UnescapeCsvCell(*c), r);
        if (const std::string* c = cell(DialogSheetColumn::Rewards)) rewards = ReadRewards(Converter::UnescapeCsvCell(*c), r, items);
        // Unlike the position, an unreadable emotion is not logged; it becomes 0, the same as an
        // empty cell.
        if (const std::string* c = cell(DialogSheetColumn::Emotion)) emotion = ParseWholeNumber(Converter::UnescapeCsvCell(*c)).value_or(0);

        // Without a localize function the text cell is used as it stands.
        DialogueLineInfo& line = dialogs.back().AddLine(cells[1], localize ? localize(cells[2]) : cells[2], *position);
        line.SetActors(actors);
        // Called only when something was read, so a cell whose entries were all refused leaves the
        // line marked as having no choices; rewards likewise.
        if (!choices.empty()) line.SetChoiceButtons(std::move(choices));
        if (!rewards.empty()) line.SetCRewards(std::move(rewards));
        line.SetEmotion(emotion);
    }
    // A sheet with only its header row is accepted in silence; rows beyond it that open no
    // dialogue are reported.
    if (dialogs.empty() && !sheet.empty() && rows.size() > 1) {
        engine::Log::Error("The dialogue sheet has rows but no dialogue");
    }
    return dialogs;
}

} // namespace game
