/*
 * Pairs SystemLanguage enumerators with texts of the same spelling by specializing the EnumNames
 * template for that enum.
 */
#pragma once
// The device languages by name, for fields that scenes and templates set ("defaultLanguage":
// "English"). Kept apart from Application.h so that header stays free of the reflection code.
#include "engine/platform/Application.h"
#include "engine/reflect/Fields.h"

// The specialization has to be visible before code first uses EnumNames for this enum, so a source
// file that reflects such a field includes this header first.
template <>
struct engine::EnumNames<engine::SystemLanguage> {
    using L = engine::SystemLanguage;
    // The texts are what data files contain, so changing one breaks files that use the old
    // spelling. Nothing here makes the compiler demand a row for a new enumerator; it has to be
    // added by hand. Unknown has a row as well, so it can be written by name.
    static constexpr engine::EnumEntry<L> entries[] = {
        {L::Afrikaans, "Afrikaans"}, {L::Arabic, "Arabic"}, {L::Basque, "Basque"},
        {L::Belarusian, "Belarusian"}, {L::Bulgarian, "Bulgarian"}, {L::Catalan, "Catalan"},
        {L::Chinese, "Chinese"}, {L::Czech, "Czech"}, {L::Danish, "Danish"}, {L::Dutch, "Dutch"},
        {L::English, "English"}, {L::Estonian, "Estonian"}, {L::Faroese, "Faroese"},
        {L::Finnish, "Finnish"}, {L::French, "French"}, {L::German, "German"}, {L::Greek, "Greek"},
        {L::Hebrew, "Hebrew"}, {L::Hungarian, "Hungarian"}, {L::Icelandic, "Icelandic"},
        {L::Indonesian, "Indonesian"}, {L::Italian, "Italian"}, {L::Japanese, "Japanese"},
        {L::Korean, "Korean"}, {L::Latvian, "Latvian"}, {L::Lithuanian, "Lithuanian"},
        {L::Norwegian, "Norwegian"}, {L::Polish, "Polish"}, {L::Portuguese, "Portuguese"},
        {L::Romanian, "Romanian"}, {L::Russian, "Russian"}, {L::SerboCroatian, "SerboCroatian"},
        {L::Slovak, "Slovak"}, {L::Slovenian, "Slovenian"}, {L::Spanish, "Spanish"},
        {L::Swedish, "Swedish"}, {L::Thai, "Thai"}, {L::Turkish, "Turkish"},
        {L::Ukrainian, "Ukrainian"}, {L::Vietnamese, "Vietnamese"},
        {L::ChineseSimplified, "ChineseSimplified"}, {L::ChineseTraditional, "ChineseTraditional"},
        {L::Hindi, "Hindi"}, {L::Unknown, "Unknown"},
    };
};
