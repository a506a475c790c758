#include "core/LoadingManager.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {
namespace {

// A few lines over the bar: the whole reason, however long (a parser's message), is in the log.
std::string ShortReason(const std::string& reason) {
    if (reason.size() <= LoadingManager::kErrorTextBytes) return reason;
    size_t cut = LoadingManager::kErrorTextBytes;
    while (cut > 0 && (static_cast<unsigned char>(reason[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return reason.substr(0, cut) + "\u2026";
}

} // namespace

std::shared_ptr<GameLoadingOperation> LoadingManager::LoadProcess(float startingProgress) {
    _fillTarget = startingProgress;
    if (_progressFill) _progressFill->SetFillAmount(startingProgress);
    if (_loadingCanvas) _loadingCanvas->SetActive(true);
    if (_operation) _operation->OnProgressChange.Remove(this, &LoadingManager::OnLoadingProgressChange);
    _operation = std::make_shared<GameLoadingOperation>();
    _operation->OnProgressChange.Add(this, &LoadingManager::OnLoadingProgressChange);
    return _operation;
}

void LoadingManager::OnLoadingProgressChange(float progress) {
    char text[48];
    std::snprintf(text, sizeof text, "Loading: %.0f%%", static_cast<double>(progress) * 100.0);
    engine::Log::Info(text);
    if (progress > kDoneThreshold) {
        CallLater("DeactivateCanvas", kDeactivateDelay, [this] { DeactivateCanvas(); });
        progress = 1.f;
    }
    _fillTarget = progress;
}

void LoadingManager::DeactivateCanvas() {
    if (_showsError) return;  // the reason stays readable: nothing comes after it
    if (_loadingCanvas) _loadingCanvas->SetActive(false);
}

void LoadingManager::ShowError(const std::string& reason) {
    _showsError = true;
    CancelCalls("DeactivateCanvas");
    if (_loadingCanvas) _loadingCanvas->SetActive(true);
    if (!_errorText) {
        engine::Log::Warning("The loading screen has no text to show why the game stopped");
        return;
    }
    _errorText->SetText(ShortReason(reason));
    _errorText->gameObject().SetActive(true);
}

void LoadingManager::OnCreate() {
    // Loading another scene replaces this one (and this component with it) in one call, so a
    // loading screen cannot stay up across it: the game's one scene never asks for that.
    if (_loadSceneOnAwake) {
        engine::Log::Error("The loading screen cannot load scene '" + _sceneNameToLoadOnAwake +
                           "' by itself: scenes load whole; use the start-up instead");
    }
}

void LoadingManager::OnUpdate() {
    if (!_progressFill) return;
    const float fill = _progressFill->fillAmount();
    const float step = kFillSpeed * engine::Time::deltaTime();
    const float distance = _fillTarget - fill;
    if (std::fabs(distance) <= step) _progressFill->SetFillAmount(_fillTarget);
    else _progressFill->SetFillAmount(fill + (distance > 0.f ? step : -step));
}

void LoadingManager::Reflect(engine::Fields& f) {
    f("_loadingCanvas", _loadingCanvas);
    f("_progressFill", _progressFill);
    f("_errorText", _errorText);
    f("_loadSceneOnAwake", _loadSceneOnAwake);
    f("_sceneNameToLoadOnAwake", _sceneNameToLoadOnAwake);
    f.Method("DeactivateCanvas", &LoadingManager::DeactivateCanvas);
}

} // namespace game
