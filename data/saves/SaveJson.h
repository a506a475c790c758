#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/saves/ServerPlayer.h"

namespace game {

// The two JSON forms of the save records.
//   File: what the profile file holds. Pretty-printed, keys in field order, every key written; a
//     record that holds nothing is written as a record of defaults, so a file never lacks a key.
//   Network: the server protocol's bodies. Compact, keys in field order, a record that holds
//     nothing is null, maps are objects.
// Both are read the same lenient way: missing keys keep the record's defaults, unknown keys are
// ignored, null reads as the default, integers and decimals are taken for either kind of number,
// and a value of the wrong type keeps the default (with a warning naming its key). Floats are
// written so that they read back to the same 32-bit value. After a file is read no nested record
// is absent: one that holds nothing reads as a record of defaults, as the file writes it (the
// network form keeps such records absent).
enum class JsonForm { File, Network };

template <class T>
struct RecordReadResult {
    T record;
    bool success = false;   // false: the text is not a JSON object (record holds the defaults)
    std::string error;
    int warnings = 0;       // values that were of the wrong type or out of range
    int wrongTypes = 0;     // of those, the values of the wrong type: the text is not what a writer made
};

// Defined for every record type of the save tree and the analytics records (SaveJson.cpp).
template <class T> std::string WriteRecordJson(const T& record, JsonForm form);
template <class T> RecordReadResult<T> ReadRecordJson(std::string_view text, JsonForm form = JsonForm::File);

// The profile file's text.
inline std::string WriteProfileJson(const ServerPlayer& player) { return WriteRecordJson(player, JsonForm::File); }
inline RecordReadResult<ServerPlayer> ReadProfileJson(std::string_view text) {
    return ReadRecordJson<ServerPlayer>(text);
}

// The value of a "mining_infos" parameter: each info's compact file-form JSON, joined by "|".
// Reading splits only at bars outside JSON strings; a part that does not read is skipped with a
// warning.
std::string WriteMiningInfos(const std::vector<ServerMiningInfo>& infos);
std::vector<ServerMiningInfo> ReadMiningInfos(std::string_view text);

} // namespace game
