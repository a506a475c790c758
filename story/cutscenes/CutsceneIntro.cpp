/*
 * Plays the opening scene through a coroutine, named delayed calls and tween callbacks. Activation
 * locks the camera and polls until both characters exist; PlayCutscene then sets the stage behind
 * the fader, raises the storm and awaits PlayShowStumpsCutscene. There stumps appear and walk in
 * during the camera's glide, and the crystal's fall leads by callbacks through landing and flash
 * to the exchange of the vans. The coroutine does not wait for those callbacks but keeps to fixed
 * pauses, so the durations must fit each other. _stumps, _flash, _glow and _glowPosition carry
 * results from one part to the next.
 */
#include "story/cutscenes/CutsceneIntro.h"

#include <cmath>

#include "characters/CharacterAnimationController.h"
#include "characters/CharacterMovement.h"
#include "characters/CharacterPropActivator.h"
#include "characters/CharacterView.h"
#include "core/GameContextRoot.h"
#include "core/GameFader.h"
#include "core/IGameFactory.h"
#include "core/IUISystem.h"
#include "core/camera/CameraController2.h"
#include "data/items/ItemEnums.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "location/BuildingView.h"
#include "location/CustomObjectVan.h"
#include "location/animals/WarriorAnimationController.h"

namespace game {

namespace {
constexpr const char* kFindCharacters = "FindRizezevuCharacter";
constexpr double kIntroFinderPeriod = 0.1;
constexpr const char* kAttacking = "Attacking";
constexpr const char* kDie = "Die";
constexpr float kStumpSpeed = 1.f;
constexpr float kStumpEndDistance = 2.f;
constexpr float kCentreRadius = 2.5f;
constexpr float kCrystalHeight = 10.f;
constexpr float kCrystalLandHeight = 1.f;
constexpr float kCrystalFallSeconds = 0.75f;
constexpr float kFlashFadeSeconds = 0.2f;
constexpr float kCrystalFlashAlpha = 0.95f;
// Slightly longer than the 0.2 second fade, so the flash is destroyed only after it has faded out.
constexpr double kFlashGoneSeconds = 0.21;
constexpr engine::Vector3 kGlowLift{0.f, 1.2f, 0.f};
constexpr double kVanDamageSeconds = 1.5;
// Longer than the 1.4 seconds a felled stump stays, so the effect is still there for 0.35 seconds
// after the stump has gone.
constexpr double kTrunkHideSeconds = 1.75;
constexpr double kStumpGoneSeconds = 1.4;
constexpr double kBigWaveDelay = 2.0;
constexpr double kGlowGoneSeconds = 0.5;

engine::Animator* StumpAnimator(engine::GameObject* stump) {
    return stump ? stump->GetComponentInChildren<engine::Animator>() : nullptr;
}

engine::Animator* CharacterAnimator(CharacterView* character) {
    CharacterAnimationController* controller = character ? character->AnimationController() : nullptr;
    return controller ? controller->animator() : nullptr;
}

void TurnToward(engine::Transform& who, engine::Vector3 point) {
    engine::Vector3 direction = point - who.position();
    direction.y = 0.f;
    if (direction.sqrMagnitude() > 1e-6f) who.SetRotation(engine::Quaternion::LookRotation(direction));
}

// An image's alpha toward `alpha`, over the flash's fade.
engine::Tween FadeIntroImage(engine::Image& image, float alpha, float seconds) {
    // The tween can outlive the image, so both of its functions go through a Ref and do nothing to
    // an image that is gone.
    engine::Ref<engine::Image> ref(&image);
    return engine::Tween::To<float>(
        engine::Ref<engine::Object>(&image), [ref] { return ref ? ref->color().a : 0.f; },
        [ref](float a) {
            if (!ref) return;
            // The colour is read anew at each step and only its alpha replaced, which leaves the
            // other channels as they are.
            engine::Color c = ref->color();
            c.a = a;
            ref->SetColor(c);
        },
        alpha, seconds);
}

engine::Tween FadeIntroGroup(engine::CanvasGroup& group, float alpha, float seconds) {
    engine::Ref<engine::CanvasGroup> ref(&group);
    return engine::Tween::To<float>(
        engine::Ref<engine::Object>(&group), [ref] { return ref ? ref->alpha() : 0.f; },
        [ref](float a) {
            if (ref) ref->SetAlpha(a);
        },
        alpha, seconds);
}
} // namespace

// --- the glide's entries ------------------------------------------------------------------------

float IntroStumpEntries::EntryTime(int k) const {
    if (_count <= 0) return 0.f;
    // Each entry falls in the middle of its equal share of the glide. Four entries in 8 seconds
    // have slots of 2 seconds and come at 1, 3, 5 and 7.
    const float slot = _glideSeconds / static_cast<float>(_count);
    return slot * 0.5f + slot * static_cast<float>(k);
}

// Hands out each index once, in order, and -1 while none is due. With a first entry at 1 second, a
// timer of 1.0 still gives -1 and 1.1 gives 0. One call gives at most one index, so after a long
// frame a second due entry waits for the next call.
int IntroStumpEntries::Next(float timer) {
    if (_entered >= _count || timer <= EntryTime(_entered)) return -1;
    return _entered++;
}

// --- the intro ----------------------------------------------------------------------------------

float CutsceneIntro::StumpFallDelay(engine::Vector3 glowPosition, engine::Vector3 stumpPosition) {
    // The further a stump stands from the glow, the later it falls: at the glow after 1.2 seconds,
    // 5 units away after 1.7.
    return engine::Vector3::Distance(glowPosition, stumpPosition) / 10.f + 1.2f;
}

void CutsceneIntro::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    _playerData = services.TryResolve<IPlayerData>();
    _playerLogic = services.TryResolve<IPlayerLogic>();
    _gameFactory = services.TryResolve<IGameFactory>();
    _uiSystem = services.TryResolve<IUISystem>();
}

// Called at activation and again at every poll, since a van may turn up later. The camp van is
// looked up afresh each time, while the cinematic one is kept once found.
void CutsceneIntro::FindVans() {
    for (CustomObjectVan* van : scene().FindAll<CustomObjectVan>(true)) {
        if (van->gameObject().GetName() == _vanName) {
            _van = &van->gameObject();
            break;
        }
    }
    if (!_vanCinematic) _vanCinematic = cutscenes::FindObjectNamed(scene(), _vanCinematicName);
}

void CutsceneIntro::ActivateNow() {
    GameScenarioStepBase::ActivateNow();
    Inject();
    _cameraController = scene().FindFirst<CameraController2>();
    if (CameraController2* rig = _cameraController.Get()) {
        rig->SetCanMoveAndZoom(false);
        rig->SetCameraPosition(TRUNKS_CENTER_POSITION, true);
    }
    // The storage is not there yet: the next step builds it.
    for (BuildingView* building : scene().FindAll<BuildingView>()) {
        if (building->gameObject().GetName() == _storageName) {
            building->gameObject().SetActive(false);
            break;
        }
    }
    FindVans();
    // The cinematic van stands in for the camp's own until OnFlashShown exchanges them.
    if (engine::GameObject* van = _van.Get()) van->SetActive(false);
    if (engine::GameObject* cinematic = _vanCinematic.Get()) cinematic->SetActive(true);
    // The characters may not be in the scene yet, so they are looked for every 0.1 seconds, and
    // the cutscene starts from that call.
    CallRepeating(kFindCharacters, kIntroFinderPeriod, kIntroFinderPeriod, [this] { FindRizezevuCharacter(); });
}

void CutsceneIntro::FindRizezevuCharacter() {
    _charFabricia = cutscenes::FindCampCharacter(scene(), _fabriciaProfile);
    _charGustav = cutscenes::FindCampCharacter(scene(), _gustavProfile);
    FindVans();
    // Both must be there; with only one the polling goes on.
    if (!_charFabricia || !_charGustav) return;
    // Stops the polling before the routine starts, or the next call would start a second cutscene.
    CancelCalls(kFindCharacters);
    // Set again because FindVans may have found a van that was missing at activation.
    if (engine::GameObject* van = _van.Get()) van->SetActive(false);
    if (engine::GameObject* cinematic = _vanCinematic.Get()) cinematic->SetActive(true);
    _charFabricia->transform().SetLocalEulerAngles(_charStartRot);
    _charGustav->transform().SetLocalEulerAngles(_charStartRot);
    if (engine::GameObject* cinematic = _vanCinematic.Get()) cinematic->transform().SetLocalEulerAngles(_charStartRot);
    StartRoutine(PlayCutscene());
}

// Where the crystal and its effects go: the camp van's place even while that van is hidden, else
// the cinematic van's, else the configured end position.
engine::Vector3 CutsceneIntro::VanPosition() const {
    if (const engine::GameObject* van = _van.Get()) return van->transform().position();
    if (const engine::GameObject* cinematic = _vanCinematic.Get()) return cinematic->transform().position();
    return _vanEndPos2;
}

engine::Task<> CutsceneIntro::PlayCutscene() {
    cutscenes::SendCinematicStart(kAnalyticsId);
    CameraController2* rig = _cameraController.Get();
    const int height = engine::Screen::height();
    // The height is tested before the division, and the casts keep the fraction: 1920 by 1080
    // gives about 1.78, where whole numbers would give 1.
    if (rig && height > 0 && static_cast<float>(engine::Screen::width()) / static_cast<float>(height) >= kWideAspect) {
        rig->SetCurrentZoom(CameraController2::CameraZoom::Min, true);
    }
    if (rig) rig->SetCameraPosition(TRUNKS_CENTER_POSITION, true);
    // No wait lies between these jumps and the fader going up, so the player does not see them.
    if (CharacterView* fabricia = _charFabricia.Get()) fabricia->transform().SetPosition(_fabriciaEndPos2);
    if (CharacterView* gustav = _charGustav.Get()) gustav->transform().SetPosition(_gustavEndPos2);
    if (engine::GameObject* cinematic = _vanCinematic.Get()) cinematic->transform().SetPosition(_vanEndPos2);
    GameFader* fader = _uiSystem ? _uiSystem->Fader() : nullptr;
    if (fader) fader->InstaSetVisible(true);
    // The defaults are read before the storm is applied at full strength over them; the stump
    // scene ramps it out again at its end.
    _storm.ReadDefaults(scene(), _stormScene.terrainForestMat, _stormScene.envMat);
    _storm.CreatePostProcessing(_stormScene.colorPostProcessingTemplate, &gameObject());
    _storm.Apply(1.f);
    _storm.AttachRain(_stormScene.rainTemplate, rig ? &rig->transform() : nullptr);
    co_await engine::WaitSeconds(0.5);

    if (fader) fader->Hide(0.f);
    co_await engine::WaitSeconds(0.7);

    // Awaited to the end, so the positions are stored and the step finished only after the storm
    // has passed.
    co_await PlayShowStumpsCutscene();

    if (_playerLogic) {
        // The cutscene placed the characters directly, so their records have to be brought up to
        // date before the save.
        for (CharacterView* view : {_charFabricia.Get(), _charGustav.Get()}) {
            if (!view) continue;
            if (CharacterData* record = _playerLogic->GetCharacter(view->Id())) record->ApplyDataFrom(view->transform().position());
        }
    }
    if (_playerData) (void)_playerData->Save();
    co_await engine::WaitSeconds(1.0);

    // Frees movement only; the storage step's Unlock later gives back moving and zooming together.
    if (CameraController2* r = _cameraController.Get()) r->CanMove = true;
    SendFinishedStepEvent();
    cutscenes::SendCinematicFinish(kAnalyticsId);
}

// Gives null when there is no factory or it makes nothing, and callers go on without that stump.
// Each stump made joins _stumps, the list from which they are later felled.
engine::GameObject* CutsceneIntro::MakeStump(int index, engine::Vector3 position, int total, float radius) {
    engine::GameObject* stump = _gameFactory ? _gameFactory->CreateMilitantStump(index, position, total, radius) : nullptr;
    if (!stump) {
        engine::Log::Error("The intro could not make a militant stump");
        return nullptr;
    }
    _stumps.emplace_back(stump);
    // The movement gets its animation, speed and stopping distance here, before WalkStump gives it
    // a target.
    if (auto* movement = stump->GetComponent<CharacterMovement>()) {
        movement->Setup(stump->GetComponentInChildren<WarriorAnimationController>(), kStumpSpeed, kStumpEndDistance);
    }
    return stump;
}

// Sends a stump to the place where `toward` stands at this moment; the target is not updated if
// the character moves later. With `attackOnArrival` the stump starts its attack animation there,
// and `defender`, if given, answers with its own. A missing stump, movement or character means no
// walk.
void CutsceneIntro::WalkStump(engine::GameObject* stump, engine::Ref<CharacterView> toward, bool attackOnArrival,
                              engine::Ref<CharacterView> defender) {
    auto* movement = stump ? stump->GetComponent<CharacterMovement>() : nullptr;
    if (!movement || !toward) return;
    std::function<void()> onReached;
    if (attackOnArrival) {
        // The arrival comes later, when the stump may already be destroyed, so the callback keeps
        // a Ref and not the pointer.
        engine::Ref<engine::GameObject> self(stump);
        onReached = [self, defender] {
            if (engine::Animator* animator = StumpAnimator(self.Get())) animator->SetBool(kAttacking, true);
            if (engine::Animator* animator = CharacterAnimator(defender.Get())) animator->SetBool(kAttacking, true);
        };
    }
    movement->SetTarget(toward->transform().position(), std::move(onReached), false);
}

// Gives both characters their spears or takes them away, keeping the prop and the carrying
// animation in step.
void CutsceneIntro::SetSpears(bool on) {
    for (CharacterView* character : {_charGustav.Get(), _charFabricia.Get()}) {
        if (!character) continue;
        if (CharacterPropActivator* props = character->PropActivator()) {
            if (on) props->ActivateEquipment(static_cast<int>(EquipmentType::Spear));
            else props->DeactivateEquipment(static_cast<int>(EquipmentType::Spear));
        }
        if (CharacterAnimationController* animation = character->AnimationController()) animation->SetIsCarryingSpear(on);
        // The attack flag is raised by the arrival callback in WalkStump, not here, so handing out
        // spears starts no fight, but taking them away must end it.
        if (!on) {
            if (engine::Animator* animator = CharacterAnimator(character)) animator->SetBool(kAttacking, false);
        }
    }
}

engine::Task<> CutsceneIntro::PlayShowStumpsCutscene() {
    _cameraController = scene().FindFirst<CameraController2>();
    _stumps.clear();
    // The last two positions belong to the stumps that face the defenders, and those before them
    // to the glide. With six positions m is 4: indices 0 to 3 enter during the glide, 4 and 5
    // before it.
    const int n = static_cast<int>(_intermediateTrunksSpawnPoses.size());
    // Fewer than two positions: no defenders' stumps for the missing ones, no entries in the glide.
    const int m = n >= 2 ? n - 2 : 0;

    // These stumps share the centre, spread by the factory with a radius of 2.5, and come half a
    // second apart. They walk to Fabricia but do not attack.
    for (int i = 0; i < COUNT_MAGIC_WARRIORS; ++i) {
        engine::GameObject* stump = MakeStump(i, TRUNKS_CENTER_POSITION, COUNT_MAGIC_WARRIORS, kCentreRadius);
        WalkStump(stump, _charFabricia, false, {});
        cutscenes::StrikeLightning(scene(), _stormScene.lightningFlashTemplate, _stormScene.lightningTemplate, stump);
        co_await engine::WaitSeconds(0.5);
    }

    const engine::Vector3 start = TRUNKS_CENTER_POSITION;
    // Without Fabricia the end equals the start, and the camera simply stays there for the glide.
    const engine::Vector3 end = _charFabricia ? _charFabricia->transform().position() : start;
    IntroStumpEntries entries(m, kGlideSeconds);

    SetSpears(true);

    // The last position goes to Gustav and the one before it to Fabricia: of six, 5 is his and 4
    // hers. With a single position only Gustav gets an opponent.
    for (int index = m; index <= m + 1 && index < n; ++index) {
        engine::Ref<CharacterView> defender = index == n - 1 ? _charGustav : _charFabricia;
        engine::GameObject* stump = MakeStump(index, _intermediateTrunksSpawnPoses[static_cast<size_t>(index)], 2, 0.f);
        // The two are turned to face each other before the walk begins.
        if (stump && defender) {
            TurnToward(defender->transform(), stump->transform().position());
            TurnToward(stump->transform(), defender->transform().position());
        }
        WalkStump(stump, defender, true, defender);
        cutscenes::StrikeLightning(scene(), _stormScene.lightningFlashTemplate, _stormScene.lightningTemplate, stump);
    }

    float timer = 0.f;
    while (timer < kGlideSeconds) {
        // The camera moves evenly, by the share of time gone: after a quarter of the glide it has
        // covered a quarter of the way. The loop ends before that share can reach 1.
        if (CameraController2* rig = _cameraController.Get()) rig->SetCameraPosition(start + (end - start) * (timer / kGlideSeconds), true);
        // Asked once a frame, so at most one stump enters per frame; k is also the index of its
        // position.
        const int k = entries.Next(timer);
        if (k >= 0) {
            engine::GameObject* stump = MakeStump(k, _intermediateTrunksSpawnPoses[static_cast<size_t>(k)], m, 0.f);
            // No defender is passed, so only the stump goes into its attack animation on arrival.
            WalkStump(stump, _charFabricia, true, {});
            cutscenes::StrikeLightning(scene(), _stormScene.lightningFlashTemplate, _stormScene.lightningTemplate, stump);
        }
        timer += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    co_await engine::WaitSeconds(2.0);

    // Starts the chain of callbacks and returns. The fall of 0.75 seconds and the flash's 0.2 make
    // 0.95, just inside the 1 second waited next, so that OnFlashShown can set _glowPosition
    // before the falling delays are worked out from it.
    DropCrystal();
    co_await engine::WaitSeconds(1.0);

    if (engine::GameObject* flash = _flash.Get()) {
        if (auto* group = flash->GetComponent<engine::CanvasGroup>()) FadeIntroGroup(*group, 0.f, kFlashFadeSeconds);
        if (auto* image = flash->GetComponent<engine::Image>()) FadeIntroImage(*image, 0.f, kFlashFadeSeconds);
        scene().Destroy(*flash, kFlashGoneSeconds);
    }
    for (const engine::Ref<engine::GameObject>& stump : _stumps) {
        if (!stump) continue;
        const double delay = StumpFallDelay(_glowPosition, stump->transform().position());
        // A copy for the delayed call, because the loop's reference points into _stumps and must
        // not be kept.
        engine::Ref<engine::GameObject> target = stump;
        CallLater("FellStump", delay, [this, target] { FellStump(target); });
    }
    // The wave rises 2 seconds from now, the moment at which stumps 8 units from the glow begin to
    // fall (8 / 10 + 1.2). The van's position is read then, not now.
    CallLater("CrystalBigWave", kBigWaveDelay, [this] {
        const engine::Vector3 at = VanPosition() + kGlowLift;
        if (engine::GameObject* wave = cutscenes::Spawn(_crystalBigWave, nullptr)) {
            wave->transform().SetPosition(at);
            scene().Destroy(*wave, kVanDamageSeconds);
        }
        if (engine::GameObject* glow = _glow.Get()) scene().Destroy(*glow, kGlowGoneSeconds);
    });
    // The fight ends for the defenders at once, before the first stump falls 1.2 seconds from now
    // at the earliest.
    SetSpears(false);
    co_await engine::WaitSeconds(2.0);

    // From here the storm fades by one step a frame, until StepRampOut returns false.
    _storm.BeginEnd();
    while (_storm.StepRampOut(engine::Time::deltaTime())) co_await engine::NextFrame();
    co_await engine::WaitSeconds(1.0);
}

void CutsceneIntro::DropCrystal() {
    _glowPosition = {};
    const engine::Vector3 van = VanPosition();
    engine::GameObject* crystal = cutscenes::Spawn(_crystalTemplate, nullptr);
    _crystal = crystal;
    // Without a crystal the chain goes on as if it had landed; otherwise the vans would not be
    // exchanged.
    if (!crystal) {
        OnCrystalLanded();
        return;
    }
    // Only the van's x and z are used: the crystal falls from height 10 to height 1, whatever the
    // van's own height.
    crystal->transform().SetPositionAndRotation({van.x, kCrystalHeight, van.z}, engine::Quaternion::identity());
    // The easing starts slowly and ends at its fastest, so the crystal gathers speed as a falling
    // thing does.
    engine::Tween::Move(crystal->transform(), {van.x, kCrystalLandHeight, van.z}, kCrystalFallSeconds)
        .SetEase(engine::Ease::InCirc)
        .OnComplete(this, [this] { OnCrystalLanded(); });
}

void CutsceneIntro::OnCrystalLanded() {
    engine::GameObject* root = scene().Find(cutscenes::kCommonUi, true);
    engine::GameObject* flash = root ? cutscenes::Spawn(_stormScene.lightningFlashTemplate, root) : nullptr;
    _flash = flash;
    // Nothing to fade in, so the next stage runs at once.
    if (!flash) {
        OnFlashShown();
        return;
    }
    flash->transform().SetLocalPosition({});
    flash->SetActive(true);
    // The group and the image fade in together, but only the image's tween carries the callback,
    // so OnFlashShown runs once.
    if (auto* group = flash->GetComponent<engine::CanvasGroup>()) FadeIntroGroup(*group, 1.f, kFlashFadeSeconds);
    auto* image = flash->GetComponent<engine::Image>();
    if (!image) {
        OnFlashShown();
        return;
    }
    // Starts fully transparent white, so the fade begins from nothing whatever colour the template
    // has.
    image->SetColor({1.f, 1.f, 1.f, 0.f});
    FadeIntroImage(*image, kCrystalFlashAlpha, kFlashFadeSeconds).OnComplete(this, [this] { OnFlashShown(); });
}

// The exchange takes place here because the flash, when there is one with an image, is at its
// brightest, 0.95, and hides the change.
void CutsceneIntro::OnFlashShown() {
    const engine::Vector3 van = VanPosition();
    engine::GameObject* effectParent = nullptr;
    // Searches from the newest stump back for one that has a parent, and puts the damage effect
    // under that same parent; if none has, the effect gets no parent.
    for (auto it = _stumps.rbegin(); it != _stumps.rend() && !effectParent; ++it) {
        if (*it && (*it)->transform().parent()) effectParent = &(*it)->transform().parent()->gameObject();
    }
    if (engine::GameObject* damage = cutscenes::Spawn(_vanDamageEffectTemplate, effectParent)) {
        damage->transform().SetPositionAndRotation(van, engine::Quaternion::identity());
        scene().Destroy(*damage, kVanDamageSeconds);
    }
    if (engine::GameObject* cinematic = _vanCinematic.Get()) cinematic->SetActive(false);
    if (engine::GameObject* campVan = _van.Get()) campVan->SetActive(true);
    if (engine::GameObject* crystal = _crystal.Get()) {
        crystal->SetActive(false);
        scene().Destroy(*crystal);
    }
    // Set even when no glow can be made, since the stumps' falling delays are measured from this
    // point.
    _glowPosition = van + kGlowLift;
    if (engine::GameObject* glow = cutscenes::Spawn(_crystalGlow, nullptr)) {
        glow->transform().SetPosition(_glowPosition);
        _glow = glow;
    }
    if (CameraController2* rig = _cameraController.Get()) {
        if (auto* camera = rig->gameObject().GetComponentInChildren<engine::Camera>()) {
            engine::Tween::ShakePosition(camera->transform(), 2.f, 1.f, 10, 90.f, false, true);
        }
    }
}

// Runs from a delayed call, so the stump may have gone already. The walk and the attack are
// stopped before the death animation is triggered, and the object stays 1.4 seconds for it to
// play.
void CutsceneIntro::FellStump(engine::Ref<engine::GameObject> stump) {
    engine::GameObject* s = stump.Get();
    if (!s) return;
    if (auto* movement = s->GetComponent<CharacterMovement>()) movement->Stop(nullptr, nullptr);
    if (engine::Animator* animator = StumpAnimator(s)) {
        animator->SetBool(kAttacking, false);
        animator->SetTrigger(kDie);
    }
    // The effect goes under the stump's parent and not under the stump, or it would be destroyed
    // along with it.
    engine::GameObject* parent = s->transform().parent() ? &s->transform().parent()->gameObject() : nullptr;
    if (engine::GameObject* hide = cutscenes::Spawn(_trunkHideEffect, parent)) {
        hide->transform().SetPosition(s->transform().position());
        scene().Destroy(*hide, kTrunkHideSeconds);
    }
    scene().Destroy(*s, kStumpGoneSeconds);
}

// Lists the set-up values only; what a run finds or makes, such as _stumps and _glow, is left out.
void CutsceneIntro::Reflect(engine::Fields& f) {
    GameScenarioStepBase::Reflect(f);
    f("_fabriciaProfile", _fabriciaProfile);
    f("_gustavProfile", _gustavProfile);
    f("_fabriciaEndPos2", _fabriciaEndPos2);
    f("_gustavEndPos2", _gustavEndPos2);
    f("_vanEndPos2", _vanEndPos2);
    f("_charStartRot", _charStartRot);
    f("_intermediateTrunksSpawnPoses", _intermediateTrunksSpawnPoses);
    _stormScene.Reflect(f);
    f("_vanDamageEffectTemplate", _vanDamageEffectTemplate);
    f("_crystalTemplate", _crystalTemplate);
    f("_trunkHideEffect", _trunkHideEffect);
    f("_crystalGlow", _crystalGlow);
    f("_crystalBigWave", _crystalBigWave);
    f("_storageName", _storageName);
    f("_vanName", _vanName);
    f("_vanCinematicName", _vanCinematicName);
}

} // namespace game
