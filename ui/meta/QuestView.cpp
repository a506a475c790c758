/*
 * Shows the targets of the current quest as lines that slide in, follow their progress and slide
 * out. QuestsController listens to the player's episode and quest pair; a new pair sends the old
 * lines away and makes a copy of the line template for each target of the new quest. A line
 * recomposes its text when the target's value changes, and also polls the counts of task targets.
 * The controller polls too, to dismiss the lines once the quest counts as completed. A dismissed
 * line animates out and destroys its own object, so the controller can drop its references at
 * once.
 */
#include "ui/meta/QuestView.h"

#include "core/CommonEvent.h"
#include "core/GameContextRoot.h"
#include "core/LocalizationManager.h"
#include "core/LocalizeText.h"
#include "data/hints/IHintSystem.h"
#include "data/items/IGameData.h"
#include "data/items/ItemProfile.h"
#include "data/quests/QuestInfo.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/assets/Instantiate.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/text/Format.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

// These keys name delayed and repeating calls; CancelCalls must be given the same key the call was
// scheduled with.
constexpr std::string_view kGlowCall = "ShowActivityGlow";
constexpr std::string_view kQuestScanCall = "ScanCompletedCurrentQuest";
constexpr std::string_view kRemoveCall = "RemoveLine";
constexpr std::string_view kTasksPollCall = "UpdateIfChanged";

std::string Green(const std::string& text) { return QuestView::kMetColorOpen + text + QuestView::kMetColorClose; }

// Animates x only. The y position is read again at every step, so a vertical move made during the
// slide is kept. The Ref is tested in both functions because the rect may be destroyed before the
// tween ends.
engine::Tween AnchoredX(engine::RectTransform& rect, float to, float duration) {
    engine::Ref<engine::RectTransform> ref(&rect);
    return engine::Tween::To<float>(
        engine::Ref<engine::Object>(&rect), [ref] { return ref ? ref->anchoredPosition().x : 0.f; },
        [ref](float x) {
            if (ref) ref->SetAnchoredPosition({x, ref->anchoredPosition().y});
        },
        to, duration);
}

} // namespace

// --- one line ---------------------------------------------------------------------------------

std::string QuestView::Compose(const std::string& title, const std::vector<Count>& parts, int current, int target) {
    // With no parts there is one total, such as 3/5, and the text turns green when it is met. With
    // parts, each met one is green by itself: for wood 5/5 and stone 2/4 only the wood line is.
    // Once stone reaches 4/4, met equals lines and the whole text, title included, is wrapped as
    // well.
    std::string text = title;
    int met = 0;
    int lines = 0;
    if (parts.empty()) {
        text += kPreSpace + engine::Format("{0}/{1}", current, target);
        lines = 1;
        met = current >= target ? 1 : 0;
    } else {
        for (const Count& part : parts) {
            std::string line = kPreSpace + engine::Format("{0}:   {1}/{2}", part.name, part.current, part.total);
            if (part.current >= part.total) {
                line = Green(line);
                ++met;
            }
            text += "\n" + line;
            ++lines;
        }
    }
    return met >= lines ? Green(text) : text;
}

std::vector<QuestView::Count> QuestView::PartsOf(IQuestTarget& target) {
    std::vector<Count> parts;
    if (auto* items = dynamic_cast<IQuestTargetTakeResources*>(&target)) {
        const std::vector<int> held = items->TakedItems();
        // A single resource is listed as a part only if the target asks for it; otherwise the list
        // usually stays empty and Compose shows the plain total.
        if (held.size() > 1 || items->ShowListItemsFor1Item()) {
            const std::vector<ItemPtr> needed = items->NeedItems();
            const LocalizationManager* texts = LocalizationManager::instance();
            for (size_t i = 0; i < needed.size(); ++i) {
                const ItemProfile* profile = needed[i] ? needed[i]->ItemProfile() : nullptr;
                const std::string nameId = profile ? profile->Name() : std::string();
                // The needed items set the number of parts. Should the list of held amounts be
                // shorter, the missing ones read as 0 instead of running past its end.
                parts.push_back({texts ? texts->GetText(nameId) : nameId, i < held.size() ? held[i] : 0,
                                 needed[i] ? needed[i]->Amount() : 0});
            }
            return parts;
        }
    }
    if (auto* tasks = dynamic_cast<IQuestTargetDoTasks*>(&target)) {
        const std::vector<std::string> names = tasks->TaskNames();
        const std::vector<int> current = tasks->TaskCountsCurrent();
        const std::vector<int> total = tasks->TaskCountsTotal();
        for (size_t i = 0; i < names.size(); ++i) {
            // The task names lead here, with the same fallback to 0 for a missing count.
            parts.push_back({names[i], i < current.size() ? current[i] : 0, i < total.size() ? total[i] : 0});
        }
    }
    return parts;
}

void QuestView::Setup(IQuestTarget* questTarget) {
    // Must come before _questTarget is replaced, since Unbind takes the handler off the target
    // stored there. This is what lets a line be given another target.
    Unbind();
    const engine::Container& services = GameContextRoot::Services();
    if (!_hintSystem && services.IsBound<IHintSystem>()) _hintSystem = services.Resolve<IHintSystem>();
    _questTarget = questTarget;
    if (!questTarget) return;

    _disp = questTarget->CurrentValue().Subscribe([this](const int&) { UpdateCounts(); });
    // Makes the first poll for this target only record its counts, without comparing them with
    // those of an earlier target.
    _taskCountsRead = false;
    CancelCalls(kTasksPollCall);
    // The subscription above follows only the overall value, so the counts of the separate tasks
    // are compared once a second.
    CallRepeating(kTasksPollCall, 1.0, 1.0, [this] { UpdateIfChanged(); });
    questTarget->OnChangeActivity().Add(this, &QuestView::OnChangeActivityHandler);

    // The line's background slides in from the right.
    if (engine::RectTransform* back = _backTransform.Get()) {
        back->SetAnchoredPosition({back->rect().width, back->anchoredPosition().y});
        _slide.Kill();
        _slide = AnchoredX(*back, 0.f, static_cast<float>(kSlideInSeconds));
    }
    _needActivityHint = questTarget->HintMode() == QuestTargetHintMode::MoveCameraAndHideScreen;
    UpdateShowActivityHintIfNeed();
}

void QuestView::UpdateCounts() {
    IQuestTarget* target = _questTarget.Get();
    if (!target) return;
    if (engine::Text* text = _questDescriptionMultiline.Get()) {
        // Composed anew in the language of the moment (the item names too), from the target as it
        // stands then.
        engine::Ref<IQuestTarget> ref(target);
        LocalizeComposedText::Show(*text, [ref] {
            // The function may run again after the target is destroyed, so it holds a Ref and then
            // gives an empty text.
            IQuestTarget* t = ref.Get();
            if (!t) return std::string();
            const LocalizationManager* texts = LocalizationManager::instance();
            return Compose(texts ? texts->GetText(t->TitleId()) : t->TitleId(), PartsOf(*t), t->CurrentValue().Value(),
                           t->TargetValue());
        });
    }
    UpdateShowActivityHintIfNeed();
}

void QuestView::UpdateIfChanged() {
    auto* tasks = dynamic_cast<IQuestTargetDoTasks*>(_questTarget.Get());
    if (!tasks) return;
    std::vector<int> counts = tasks->TaskCountsCurrent();
    // Counts going from {1, 0} to {1, 1} refresh the text, while equal counts leave it and the
    // pending glow alone.
    if (_taskCountsRead && counts != _prevTaskCounts) UpdateCounts();
    _prevTaskCounts = std::move(counts);
    _taskCountsRead = true;
}

void QuestView::UpdateShowActivityHintIfNeed() {
    // A line that is not visible in the hierarchy neither changes its glow nor schedules one.
    if (!gameObject().activeInHierarchy()) return;
    if (!_needActivityHint) {
        if (engine::GameObject* glow = backGlow.Get()) glow->SetActive(false);
        return;
    }
    // The glow lights when the counts have stood still for a while, and goes out when the player
    // closes a hint pointer.
    CancelCalls(kGlowCall);
    CallLater(kGlowCall, kGlowDelaySeconds, [this] {
        if (engine::GameObject* glow = backGlow.Get()) glow->SetActive(true);
    });
    if (_hintSystem) {
        // This runs on every change of the counts, so the handler is removed before it is added to
        // keep a single subscription.
        _hintSystem->OnHintPointerClosed().Remove(this, &QuestView::ResetNeedActivityEffect);
        _hintSystem->OnHintPointerClosed().Add(this, &QuestView::ResetNeedActivityEffect);
    }
}

// _needActivityHint stays as it was, so the next change of the counts starts the wait for the glow
// again.
void QuestView::ResetNeedActivityEffect() {
    if (engine::GameObject* glow = backGlow.Get()) glow->SetActive(false);
    CancelCalls(kGlowCall);
}

void QuestView::OnClick() {
    CommonEvent::SendEvent("UITap", {"button_name", "quest_info_panel"});
    if (IQuestTarget* target = _questTarget.Get()) target->ShowHintByUser();
}

void QuestView::OnQuestCompleted() {
    // A line leaves once; a repeated call would restart the slide and schedule a second removal.
    if (_leaving) return;
    _leaving = true;
    CancelCalls(kGlowCall);
    if (engine::RectTransform* back = _backTransform.Get()) {
        _slide.Kill();
        // Counted from where the line stands now, so it also works in the middle of sliding in.
        // From x = 0 with a width of 300 the goal is 364.
        const float off = back->anchoredPosition().x + back->rect().width + 64.f;
        _slide = AnchoredX(*back, off, static_cast<float>(kLeaveSeconds));
    }
    // The wait equals the length of the slide, so the object lasts until the line is out.
    CallLater(kRemoveCall, kLeaveSeconds, [this] { scene().Destroy(gameObject()); });
}

// Undoes what Setup and the glow code attach. A subscription or repeating call added there needs
// its removal here, or it would outlive the binding.
void QuestView::Unbind() {
    if (IQuestTarget* target = _questTarget.Get()) target->OnChangeActivity().Remove(this, &QuestView::OnChangeActivityHandler);
    if (_hintSystem) _hintSystem->OnHintPointerClosed().Remove(this, &QuestView::ResetNeedActivityEffect);
    _disp.Dispose();
    CancelCalls(kGlowCall);
    CancelCalls(kTasksPollCall);
}

void QuestView::OnDestroyed() {
    Unbind();
    // Stops a slide still running when the line is destroyed.
    _slide.Kill();
}

void QuestView::Reflect(engine::Fields& f) {
    f("_questDescriptionMultiline", _questDescriptionMultiline);
    f("_backTransform", _backTransform);
    f("backGlow", backGlow);
    f.Method("OnClick", &QuestView::OnClick);
}

// --- the panel --------------------------------------------------------------------------------

void QuestsController::OnStart() {
    // The template stays hidden as the source of the lines and also tells which parent they go
    // under.
    if (QuestView* line = questViewTemplate.Get()) line->gameObject().SetActive(false);
    const engine::Container& services = GameContextRoot::Services();
    if (services.IsBound<IPlayerData>()) {
        if (IPlayerData* player = services.Resolve<IPlayerData>()) {
            _episodeQuest = player->EpisodeQuest().Subscribe([this](const IPlayerData::EpisodeQuestPair& value) { UpdateQuestsList(value); });
        }
    }
    CallRepeating(kQuestScanCall, kScanSeconds, kScanSeconds, [this] { ScanCompletedCurrentQuest(); });
}

void QuestsController::UpdateQuestsList(std::pair<int, int> value) {
    // The same pair again is ignored, so the lines are not rebuilt and do not slide in anew.
    if (value == _prevValue) return;
    _prevValue = value;
    // Comes before the quest is looked up, so a pair without a quest still clears the old lines.
    // They remain under the same parent while they slide out, next to the new ones.
    ClearList();
    const engine::Container& services = GameContextRoot::Services();
    const IGameData* gameData = services.TryResolve<IGameData>();
    const QuestInfo* quest = gameData ? gameData->GetQuest(value) : nullptr;
    QuestView* lineTemplate = questViewTemplate.Get();
    if (!quest || !lineTemplate) return;
    engine::Transform* list = lineTemplate->transform().parent();
    for (const engine::Ref<IQuestTarget>& target : quest->Targets()) {
        if (!target) continue;
        engine::GameObject* line = engine::Instantiate(lineTemplate->gameObject(), list ? &list->gameObject() : nullptr);
        if (!line) continue;
        // Named after its target, so a script or a bug report can name the line it means (the
        // template keeps the plain name).
        if (auto* targetComponent = dynamic_cast<engine::Component*>(target.Get())) {
            line->SetName(lineTemplate->gameObject().GetName() + "_" + targetComponent->gameObject().GetName());
        }
        // Must precede Setup, which schedules the glow only for a line that is active in the
        // hierarchy.
        line->SetActive(true);
        auto* view = line->GetComponent<QuestView>();
        if (!view) continue;
        view->Setup(target.Get());
        _actualQuests.emplace_back(view);
    }
}

void QuestsController::ScanCompletedCurrentQuest() {
    if (_actualQuests.empty()) return;
    const engine::Container& services = GameContextRoot::Services();
    IPlayerLogic* logic = services.TryResolve<IPlayerLogic>();
    IPlayerData* player = services.TryResolve<IPlayerData>();
    if (!logic || !player) return;
    const auto [episode, quest] = player->EpisodeQuest().Value();
    // Clearing the list also ends the scan's work: later runs stop at the empty check until a new
    // pair fills it.
    if (logic->QuestCompleted(episode, quest)) ClearList();
}

void QuestsController::ClearList() {
    for (const engine::Ref<QuestView>& line : _actualQuests) {
        // A line may have been destroyed already, so its Ref is tested. Clearing the list only
        // drops references; each line removes its own object after its slide.
        if (line) line->OnQuestCompleted();
    }
    _actualQuests.clear();
}

void QuestsController::OnDestroyed() {
    _episodeQuest.Dispose();
    // The lines are only forgotten here, with no slide out.
    _actualQuests.clear();
}

void QuestsController::Reflect(engine::Fields& f) { f("questViewTemplate", questViewTemplate); }

} // namespace game
