#include "engine/render/WindowRenderer.h"

#include <SDL.h>

#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TouchScreenKeyboard.h"
#include "engine/ui/UISystem.h"

namespace engine {

struct WindowRenderer::Impl {
    bool sdlStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
    int refreshRate = 60;
    bool leftDown = false;
    bool textInput = false;

    ~Impl() {
        if (textInput) SDL_StopTextInput();
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    // SDL counts from the top left in whole pixels; the game from the bottom left, at pixel centres.
    static Vector2 ToScreen(int x, int y) {
        return {static_cast<float>(x) + 0.5f, static_cast<float>(Screen::height() - y) - 0.5f};
    }

    void ReadDisplayMetrics() {
        int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
            refreshRate = mode.refresh_rate;
        }
        Screen::SetRefreshRate(refreshRate);
        float ddpi = 0.f;
        if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.f) Screen::SetDpi(ddpi);
    }
};

WindowRenderer::WindowRenderer(std::string title, int width, int height, std::string assetsRoot)
    : SoftwareRenderer(std::move(assetsRoot)), _impl(std::make_unique<Impl>()) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return;
    }
    _impl->sdlStarted = true;
    _impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!_impl->window) {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return;
    }
    _impl->renderer = SDL_CreateRenderer(_impl->window, -1, SDL_RENDERER_ACCELERATED);
    if (!_impl->renderer) _impl->renderer = SDL_CreateRenderer(_impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!_impl->renderer) {
        Log::Error(std::string("Cannot draw into the window: ") + SDL_GetError());
        return;
    }
    // A phone keeps its screen on while the game runs; so does the desktop.
    SDL_DisableScreenSaver();
    int w = width, h = height;
    SDL_GetWindowSize(_impl->window, &w, &h);
    Screen::SetSize(w, h);
    _impl->ReadDisplayMetrics();
}

WindowRenderer::~WindowRenderer() = default;

bool WindowRenderer::isOpen() const { return _impl->window && _impl->renderer; }

int WindowRenderer::refreshRate() const { return _impl->refreshRate; }

void WindowRenderer::Render(Scene& scene) {
    SoftwareRenderer::Render(scene);
    if (!isOpen()) return;
    const Framebuffer& fb = _framebuffer;
    if (!_impl->texture || _impl->textureWidth != fb.width() || _impl->textureHeight != fb.height()) {
        if (_impl->texture) SDL_DestroyTexture(_impl->texture);
        _impl->texture = SDL_CreateTexture(_impl->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                           fb.width(), fb.height());
        _impl->textureWidth = fb.width();
        _impl->textureHeight = fb.height();
        if (!_impl->texture) {
            Log::Error(std::string("Cannot make the window's texture: ") + SDL_GetError());
            return;
        }
    }
    SDL_UpdateTexture(_impl->texture, nullptr, fb.data(), fb.width() * 4);
    SDL_RenderClear(_impl->renderer);
    // The framebuffer's rows run bottom-up: the one flip between the game's y-up and SDL's y-down.
    SDL_RenderCopyEx(_impl->renderer, _impl->texture, nullptr, nullptr, 0.0, nullptr, SDL_FLIP_VERTICAL);
    SDL_RenderPresent(_impl->renderer);
}

bool WindowRenderer::PumpEvents() {
    if (!isOpen()) return false;
    EventSystem* events = EventSystem::Find();
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: open = false; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                Screen::SetSize(e.window.data1, e.window.data2);
                _impl->ReadDisplayMetrics();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && events) {
                _impl->leftDown = true;
                events->ProcessPointers({{0, Impl::ToScreen(e.button.x, e.button.y), EventSystem::PointerSample::Phase::Began}});
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && events && _impl->leftDown) {
                _impl->leftDown = false;
                events->ProcessPointers({{0, Impl::ToScreen(e.button.x, e.button.y), EventSystem::PointerSample::Phase::Ended}});
            }
            break;
        case SDL_MOUSEMOTION:
            if (!events) break;
            if (_impl->leftDown) {
                events->ProcessPointers({{0, Impl::ToScreen(e.motion.x, e.motion.y), EventSystem::PointerSample::Phase::Moved}});
            } else {
                events->ProcessHover(0, Impl::ToScreen(e.motion.x, e.motion.y));
            }
            break;
        case SDL_MOUSEWHEEL:
            if (events) {
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                events->ProcessScroll(Impl::ToScreen(mx, my), {static_cast<float>(e.wheel.x) * 20.f, static_cast<float>(e.wheel.y) * 20.f});
            }
            break;
        case SDL_TEXTINPUT:
            if (events) events->ProcessTextInput(e.text.text);
            break;
        case SDL_KEYDOWN:
            if (!events) break;
            if (e.key.keysym.sym == SDLK_BACKSPACE) events->ProcessEditKey(EditKey::Backspace);
            else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) events->ProcessEditKey(EditKey::Submit);
            else if (e.key.keysym.sym == SDLK_ESCAPE) events->ProcessEditKey(EditKey::Cancel);
            break;
        default: break;
        }
    }
    // Typed text only while a text field is being edited, so keys stay keys otherwise.
    UISystem* ui = UISystem::Find();
    bool wantText = ui && ui->keyboard().active();
    if (wantText != _impl->textInput) {
        if (wantText) SDL_StartTextInput();
        else SDL_StopTextInput();
        _impl->textInput = wantText;
    }
    return open;
}

} // namespace engine
