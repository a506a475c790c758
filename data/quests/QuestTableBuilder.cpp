/*
 * Holds the program's one quest table reader as a plain function pointer; Get returns null until
 * Set has run.
 */
#include "data/quests/QuestTableBuilder.h"

namespace game {
namespace {

QuestTableBuilder::Build& CurrentBuild() {
    static QuestTableBuilder::Build build = nullptr;
    return build;
}

} // namespace

void QuestTableBuilder::Set(Build build) { CurrentBuild() = build; }

QuestTableBuilder::Build QuestTableBuilder::Get() { return CurrentBuild(); }

} // namespace game
