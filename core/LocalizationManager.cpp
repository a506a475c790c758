/*
 * Picks the language the game starts in, looks texts up in it and has the labels redraw when it
 * changes. Init parses the table first, because the choice depends on which languages have texts;
 * each branch then ends in SetCurrentLanguage, which saves the choice and refreshes the labels.
 * Those labels call back into GetText, so currentLang and the table must be in place before a
 * refresh. Without a loaded table the lookups answer kNotDefined.
 */
#include "core/LocalizationManager.h"

#include <optional>

#include "core/LocalizeText.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"

namespace game {

using engine::SystemLanguage;

void LocalizationManager::Reflect(engine::Fields& f) {
    f("currentLang", currentLang);
    f("languagesData", languagesData);
    f("autoDetectMode", autoDetectMode);
    f("langsToLangSchemes", langsToLangSchemes);
    f("defaultLanguage", defaultLanguage);
}

// --- texts --------------------------------------------------------------------------------

std::string LocalizationManager::GetText(std::string_view id) const {
    // A stored empty text is returned as it is; only a language or an id the table lacks gives
    // kNotDefined.
    const LanguageTexts* texts = _table.Find(currentLang);
    if (!texts) return kNotDefined;
    auto it = texts->texts.find(std::string(id));
    return it == texts->texts.end() ? std::string(kNotDefined) : it->second;
}

std::string LocalizationManager::GetComment(std::string_view id) const {
    auto it = _table.comments.find(std::string(id));
    return it == _table.comments.end() ? std::string(kNotDefined) : it->second;
}

// --- languages ----------------------------------------------------------------------------

void LocalizationManager::SetCurrentLanguage(SystemLanguage language) {
    // Set before the labels refresh, as GetText reads it. Setting the same language again still
    // saves and refreshes.
    currentLang = language;
    engine::Prefs::SetInt(kCurLangKey, static_cast<int>(language));
    // The labels' refresh is the only notice of a change: every plain label, then every rich one.
    engine::Scene& scene = this->scene();
    for (LocalizeText* label : scene.FindAll<LocalizeText>()) {
        if (dynamic_cast<LocalizeRichText*>(label)) continue;   // a rich label is one too: it waits its turn
        if (label->isActiveAndEnabled()) label->Refresh();
    }
    for (LocalizeRichText* label : scene.FindAll<LocalizeRichText>()) {
        if (label->isActiveAndEnabled()) label->Refresh();
    }
    // Then the texts the code puts together from the table's texts.
    for (LocalizeComposedText* label : scene.FindAll<LocalizeComposedText>()) {
        if (label->isActiveAndEnabled()) label->Refresh();
    }
}

SystemLanguage LocalizationManager::GetSystemLanguage() const { return engine::Application::systemLanguage(); }

bool LocalizationManager::HasTexts(SystemLanguage language) const {
    const LanguageTexts* texts = _table.Find(language);
    return texts && texts->CountTexts() != 0;
}

SystemLanguage LocalizationManager::WithTextsOrDefault(SystemLanguage language) const {
    // The default passes unchecked, so the result lacks texts only when it is the default itself.
    if (HasTexts(language) || language == defaultLanguage) return language;
    engine::Log::Warning("The localisation table has no texts in " + std::string(engine::SystemLanguageName(language)) +
                         "; using " + std::string(engine::SystemLanguageName(defaultLanguage)));
    return defaultLanguage;
}

// --- set-up -------------------------------------------------------------------------------

void LocalizationManager::ParseTexts() {
    if (_alreadyParsed) return;
    // Set before loading, so a failed load is not tried again on a later call and the table stays
    // empty.
    _alreadyParsed = true;
    if (languagesData.empty()) {
        // A temporary instance has none, and has said so already.
        if (!isTemporaryInstance()) engine::Log::Error("LocalizationManager on '" + gameObject().GetName() + "' has no languagesData table");
        return;
    }
    std::optional<std::string> text = languagesData.Load();
    if (!text) {
        engine::Log::Error("Cannot load the localisation table '" + languagesData.path + "'");
        return;
    }
    _table = LocalizationTable::Parse(*text);
}

void LocalizationManager::Init() {
    ParseTexts();
    const int firstDetectDone = engine::Prefs::GetInt(kFirstAutoDetectCompletedKey, 0);
    // OnceFirst with no key reads 0, detects and stores 1; the next start reads 1 and goes on to
    // the saved language below.
    if (autoDetectMode == AutoDetectMode::Always || (autoDetectMode == AutoDetectMode::OnceFirst && firstDetectDone != 1)) {
        std::vector<SystemLanguage> available;
        for (const auto& [language, texts] : _table.languages) {
            // A column of empty cells still has an entry in the table, so the count decides.
            if (texts.CountTexts() != 0) available.push_back(language);
        }
        AutoDetectLanguage(available, defaultLanguage);
        engine::Prefs::SetInt(kFirstAutoDetectCompletedKey, 1);
    } else if (autoDetectMode == AutoDetectMode::None) {
        SetCurrentLanguage(defaultLanguage);
    } else if (engine::Prefs::HasKey(kCurLangKey)) {
        // If the table has no texts in the saved language, the default is used and also overwrites
        // the saved choice.
        SetCurrentLanguage(WithTextsOrDefault(static_cast<SystemLanguage>(engine::Prefs::GetInt(kCurLangKey, 0))));
    } else {
        DetectLanguage();
    }
    // This mode always ends on the default language, whatever was saved.
    if (autoDetectMode == AutoDetectMode::DefaultOnly) SetCurrentLanguage(defaultLanguage);
}

// The first scheme that lists the device language wins, even if the table has texts in that
// language itself. With ChineseTraditional folded onto ChineseSimplified, a ChineseTraditional
// device gets ChineseSimplified, or defaultLang when that is not available; the device language is
// not tried again.
void LocalizationManager::AutoDetectLanguage(const std::vector<SystemLanguage>& available, SystemLanguage defaultLang) {
    const SystemLanguage device = GetSystemLanguage();
    SystemLanguage candidate = device;
    bool folded = false;
    for (const LangsToLang& scheme : langsToLangSchemes) {
        for (SystemLanguage from : scheme.fromLangs) {
            if (from == device) {
                candidate = scheme.toLang;
                folded = true;
                break;
            }
        }
        if (folded) break;
    }
    bool isAvailable = false;
    for (SystemLanguage language : available) isAvailable = isAvailable || language == candidate;
    SetCurrentLanguage(isAvailable ? candidate : defaultLang);
}

void LocalizationManager::DetectLanguage() {
    // The folding schemes play no part here. An Unknown device counts as English, which must
    // itself have texts or be the default.
    const SystemLanguage device = GetSystemLanguage();
    SetCurrentLanguage(WithTextsOrDefault(device == SystemLanguage::Unknown ? SystemLanguage::English : device));
}

} // namespace game
