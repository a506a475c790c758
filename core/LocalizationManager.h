#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/LocalizationTable.h"
#include "core/SceneSingleton.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemLanguageNames.h"
#include "engine/reflect/Fields.h"

namespace game {

// Every text the player reads, by text id, in the current one of thirteen languages. The scene's
// instance parses its table once, picks the language at start-up (from the device, a saved
// choice or the default, as `autoDetectMode` says) and refreshes the scene's text labels when
// the language changes.
class LocalizationManager : public SceneSingleton<LocalizationManager> {
public:
    static constexpr std::string_view kFullTypeName = "game::LocalizationManager";
    // A temporary instance has no table: every text would read "<not defined>".
    static constexpr bool kNeedsSceneData = true;
    static constexpr const char* kNotDefined = "<not defined>";
    static constexpr const char* kCurLangKey = "cur_lang";
    static constexpr const char* kFirstAutoDetectCompletedKey = "FirstAutoDetectCompleted";

    using Fields = LocalizationFields;
    using LanguageTexts = game::LanguageTexts;
    enum class AutoDetectMode { None = 0, Always = 1, OnceFirst = 2, DefaultOnly = 3 };
    // Device languages folded onto one table language for auto-detection.
    struct LangsToLang {
        std::vector<engine::SystemLanguage> fromLangs;
        engine::SystemLanguage toLang = engine::SystemLanguage::English;
        void Reflect(engine::Fields& f) {
            f("fromLangs", fromLangs);
            f("toLang", toLang);
        }
    };

    // texts
    // The text of `id` in the current language, or "<not defined>".
    std::string GetText(std::string_view id) const;
    // The translator's comment of a row, or "<not defined>".
    std::string GetComment(std::string_view id) const;

    // languages
    // Stores the choice under "cur_lang" and refreshes every active plain, then rich, text label.
    void SetCurrentLanguage(engine::SystemLanguage language);
    engine::SystemLanguage GetCurrentLanguage() const { return currentLang; }
    engine::SystemLanguage GetSystemLanguage() const;
    static engine::SystemLanguage GetSystemLanguage(Fields f) { return LanguageOfColumn(f); }
    static Fields GetInsideLanguageIndex(engine::SystemLanguage language) { return ColumnOfLanguage(language); }
    // Whether the table has at least one non-empty text in `language`.
    bool HasTexts(engine::SystemLanguage language) const;

    // set-up
    void Init() override;
    void ParseTexts();
    void AutoDetectLanguage(const std::vector<engine::SystemLanguage>& available, engine::SystemLanguage defaultLang);
    void DetectLanguage();
    const std::vector<std::pair<engine::SystemLanguage, LanguageTexts>>& languages() const { return _table.languages; }
    const std::unordered_map<std::string, std::string>& comments() const { return _table.comments; }
    bool alreadyParsed() const { return _alreadyParsed; }

    // engine (defined with the names of AutoDetectMode in sight)
    void Reflect(engine::Fields& f) override;

    // scene data
    engine::SystemLanguage currentLang = engine::SystemLanguage::English;
    engine::TextAssetRef languagesData;
    AutoDetectMode autoDetectMode = AutoDetectMode::Always;
    std::vector<LangsToLang> langsToLangSchemes;
    engine::SystemLanguage defaultLanguage = engine::SystemLanguage::English;

private:
    // `language` when the table has texts in it, else the default: a saved or detected language
    // the table cannot serve would show "<not defined>" on every label.
    engine::SystemLanguage WithTextsOrDefault(engine::SystemLanguage language) const;

    LocalizationTable _table;
    bool _alreadyParsed = false;
};

} // namespace game

template <>
struct engine::EnumNames<game::LocalizationManager::AutoDetectMode> {
    using M = game::LocalizationManager::AutoDetectMode;
    static constexpr engine::EnumEntry<M> entries[] = {
        {M::None, "None"}, {M::Always, "Always"}, {M::OnceFirst, "OnceFirst"}, {M::DefaultOnly, "DefaultOnly"}};
};
