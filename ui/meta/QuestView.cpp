#include "ui/meta/QuestView.h"

#include "core/CommonEvent.h"
#include "core/GameContextRoot.h"
#include "core/LocalizationManager.h"
#include "core/LocalizeText.h"
#include "data/hints/IHintSystem.h"
#include "data/items/IGameData.h"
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

constexpr std::string_view kGlowCall = "ShowActivityGlow";
constexpr std::string_view kQuestScanCall = "ScanCompletedCurrentQuest";
constexpr std::string_view kRemoveCall = "RemoveLine";

std::string Green(const std::string& text) { return QuestView::kMetColorOpen + text + QuestView::kMetColorClose; }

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

void QuestView::Setup(IQuestTarget* questTarget) {
    Unbind();
    const engine::Container& services = GameContextRoot::Services();
    if (!_hintSystem && services.IsBound<IHintSystem>()) _hintSystem = services.Resolve<IHintSystem>();
    _questTarget = questTarget;
    if (!questTarget) return;

    _disp = questTarget->CurrentValue().Subscribe([this](const int&) { UpdateCounts(); });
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
        LocalizeComposedText::Show(*text, [id = target->TitleId(), current = target->CurrentValue().Value(), total = target->TargetValue()] {
            const LocalizationManager* texts = LocalizationManager::instance();
            return Compose(texts ? texts->GetText(id) : id, {}, current, total);
        });
    }
    UpdateShowActivityHintIfNeed();
}

void QuestView::UpdateShowActivityHintIfNeed() {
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
        _hintSystem->OnHintPointerClosed().Remove(this, &QuestView::ResetNeedActivityEffect);
        _hintSystem->OnHintPointerClosed().Add(this, &QuestView::ResetNeedActivityEffect);
    }
}

void QuestView::ResetNeedActivityEffect() {
    if (engine::GameObject* glow = backGlow.Get()) glow->SetActive(false);
    CancelCalls(kGlowCall);
}

void QuestView::OnClick() {
    CommonEvent::SendEvent("UITap", {"button_name", "quest_info_panel"});
    if (IQuestTarget* target = _questTarget.Get()) target->ShowHintByUser();
}

void QuestView::OnQuestCompleted() {
    if (_leaving) return;
    _leaving = true;
    CancelCalls(kGlowCall);
    if (engine::RectTransform* back = _backTransform.Get()) {
        _slide.Kill();
        const float off = back->anchoredPosition().x + back->rect().width + 64.f;
        _slide = AnchoredX(*back, off, static_cast<float>(kLeaveSeconds));
    }
    CallLater(kRemoveCall, kLeaveSeconds, [this] { scene().Destroy(gameObject()); });
}

void QuestView::Unbind() {
    if (IQuestTarget* target = _questTarget.Get()) target->OnChangeActivity().Remove(this, &QuestView::OnChangeActivityHandler);
    if (_hintSystem) _hintSystem->OnHintPointerClosed().Remove(this, &QuestView::ResetNeedActivityEffect);
    _disp.Dispose();
    CancelCalls(kGlowCall);
}

void QuestView::OnDestroyed() {
    Unbind();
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
    if (value == _prevValue) return;
    _prevValue = value;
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
    if (logic->QuestCompleted(episode, quest)) ClearList();
}

void QuestsController::ClearList() {
    for (const engine::Ref<QuestView>& line : _actualQuests) {
        if (line) line->OnQuestCompleted();
    }
    _actualQuests.clear();
}

void QuestsController::OnDestroyed() {
    _episodeQuest.Dispose();
    _actualQuests.clear();
}

void QuestsController::Reflect(engine::Fields& f) { f("questViewTemplate", questViewTemplate); }

} // namespace game
