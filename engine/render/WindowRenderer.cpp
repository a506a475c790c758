#include "engine/render/WindowRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/input/InputSystem.h"
#include "engine/input/MousePinch.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/PixelSpans.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TouchScreenKeyboard.h"
#include "engine/ui/UISystem.h"

namespace engine {

struct WindowRenderer::Impl {
    bool sdlStarted = false;
    SDL_Window* window = nullptr;
    std::string title;
    int refreshRate = 60;
    bool leftDown = false;
    bool textInput = false;
    bool screenSaverOff = false;
    bool presentFailed = false;

    // The pinch a right-drag or the wheel makes with two fingers of their own.
    MousePinch pinch;

    ~Impl() {
        if (textInput) SDL_StopTextInput();
        if (window) SDL_DestroyWindow(window);
        if (sdlStarted) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            // With nothing else of SDL running, shut it down whole: that also closes the D-Bus
            // connection the video layer opened (to keep the screen awake).
            if (SDL_WasInit(0) == 0) SDL_Quit();
        }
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

    void PresentFailed(const char* what) {
        if (!presentFailed) Log::Error(std::string(what) + SDL_GetError());
        presentFailed = true;
    }
};

WindowRenderer::WindowRenderer(std::string title, int width, int height, std::string assetsRoot)
    : SoftwareRenderer(std::move(assetsRoot)), _impl(std::make_unique<Impl>()) {
    // The frame is drawn on the CPU already, so the window's own pixels are the shortest way to
    // the screen: a GPU texture in between only adds an upload, and where GL itself runs on the
    // CPU (a virtual display, a machine without a driver) it costs a third more CPU and about
    // 100 MB. SDL_FRAMEBUFFER_ACCELERATION in the environment still decides when it is set.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return;
    }
    _impl->sdlStarted = true;
    _impl->title = title;
    _impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!_impl->window) {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return;
    }
    if (!SDL_GetWindowSurface(_impl->window)) {
        Log::Error(std::string("Cannot draw into the window: ") + SDL_GetError());
        SDL_DestroyWindow(_impl->window);
        _impl->window = nullptr;
        return;
    }
    int w = width, h = height;
    SDL_GetWindowSize(_impl->window, &w, &h);
    Screen::SetSize(w, h);
    _impl->ReadDisplayMetrics();
}

WindowRenderer::~WindowRenderer() = default;

bool WindowRenderer::isOpen() const { return _impl->window != nullptr; }

int WindowRenderer::refreshRate() const { return _impl->refreshRate; }

void WindowRenderer::Render(Scene& scene) {
    SoftwareRenderer::Render(scene);
    if (!isOpen()) return;
    const auto start = std::chrono::steady_clock::now();
    Present();
    _times.present = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void WindowRenderer::Present() {
    if (!isOpen() || _framebuffer.width() == 0) return;
    // The window keeps its surface until it is resized: after the first frame this neither
    // allocates nor converts more than the one copy below.
    SDL_Surface* surface = SDL_GetWindowSurface(_impl->window);
    if (!surface) return _impl->PresentFailed("Cannot draw into the window: ");
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return _impl->PresentFailed("Cannot draw into the window: ");
    const Framebuffer& fb = _framebuffer;
    const int width = std::min(fb.width(), surface->w), height = std::min(fb.height(), surface->h);
    // Between a resize and the next frame drawn at the new size the two differ for a frame;
    // what the frame does not cover stays black.
    if (width < surface->w || height < surface->h) SDL_memset(surface->pixels, 0, static_cast<size_t>(surface->pitch) * surface->h);
    const uint32_t format = surface->format->format;
    // The frame's rows run bottom-up and the window's top-down: the flip is in the row order of
    // this one copy, never a pass of its own.
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = fb.Pixels(fb.height() - 1 - y);
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch);
        if (format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888) {
            spans::CopySwappingRedBlue(dst, src, width);
        } else if (format == SDL_PIXELFORMAT_XBGR8888 || format == SDL_PIXELFORMAT_ABGR8888) {
            std::memcpy(dst, src, static_cast<size_t>(width) * 4);
        } else if (SDL_ConvertPixels(width, 1, SDL_PIXELFORMAT_RGBA32, src, width * 4, format, dst, surface->pitch) != 0) {
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
            return _impl->PresentFailed("Cannot show the frame in the window's pixel format: ");
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (SDL_UpdateWindowSurface(_impl->window) != 0) return _impl->PresentFailed("Cannot show the frame: ");
}

Color32 WindowRenderer::ShownPixel(int x, int y) const {
    SDL_Surface* surface = isOpen() ? SDL_GetWindowSurface(_impl->window) : nullptr;
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h || surface->format->BytesPerPixel != 4) return {};
    uint32_t word = 0;
    std::memcpy(&word, static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch + x * 4, 4);
    Color32 c;
    SDL_GetRGBA(word, surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

void WindowRenderer::ShowInTitle(const std::string& text) {
    if (!isOpen()) return;
    const std::string title = text.empty() ? _impl->title : _impl->title + " | " + text;
    SDL_SetWindowTitle(_impl->window, title.c_str());
}

namespace {

KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    default: return KeyCode::None;
    }
}

} // namespace

bool WindowRenderer::PumpEvents() {
    if (!isOpen()) return false;
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return false;
    InputSystem& input = engine->GetSystem<InputSystem>();
    Impl& w = *_impl;
    w.pinch.StepFrame(input);
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: open = false; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                Screen::SetSize(e.window.data1, e.window.data2);
                w.ReadDisplayMetrics();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                input.Inject(InputEvent::Focus(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED));
            }
            break;
        case SDL_MOUSEBUTTONDOWN: {
            Vector2 p = Impl::ToScreen(e.button.x, e.button.y);
            if (e.button.button == SDL_BUTTON_LEFT && !w.pinch.rightHeld()) {
                w.leftDown = true;
                input.Inject(InputEvent::PointerDown(0, p));
            } else if (e.button.button == SDL_BUTTON_RIGHT && !w.leftDown) {
                // Two fingers either side of the pointer; dragging up spreads them, down pinches.
                w.pinch.RightDown(input, p);
            }
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            Vector2 p = Impl::ToScreen(e.button.x, e.button.y);
            if (e.button.button == SDL_BUTTON_LEFT && w.leftDown) {
                w.leftDown = false;
                input.Inject(InputEvent::PointerUp(0, p));
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                w.pinch.RightUp(input);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (w.pinch.rightHeld()) {
                w.pinch.RightDrag(input, -static_cast<float>(e.motion.yrel));
            } else {
                input.Inject(InputEvent::PointerMove(0, Impl::ToScreen(e.motion.x, e.motion.y)));
            }
            break;
        case SDL_MOUSEWHEEL: {
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            Vector2 p = Impl::ToScreen(mx, my);
            // Over a scroll view the wheel scrolls it; elsewhere it pinches (the camera zooms).
            EventSystem* events = EventSystem::Find();
            GameObject* over = events ? events->RaycastTopmost(p) : nullptr;
            if (GetEventHandler<IScrollHandler>(over)) {
                input.Inject(InputEvent::Wheel({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)}));
            } else if (!w.leftDown) {
                w.pinch.Wheel(input, p, static_cast<float>(e.wheel.y));
            }
            break;
        }
        case SDL_TEXTINPUT: input.Inject(InputEvent::Text(e.text.text)); break;
        case SDL_KEYDOWN:
            if (KeyCode k = MapKey(e.key.keysym.sym); k != KeyCode::None) input.Inject(InputEvent::KeyDown(k));
            break;
        case SDL_KEYUP:
            if (KeyCode k = MapKey(e.key.keysym.sym); k != KeyCode::None) input.Inject(InputEvent::KeyUp(k));
            break;
        default: break;
        }
    }
    // The screen stays awake while the game asks for it (the default while playing).
    bool keepAwake = Screen::sleepTimeout() == SleepTimeout::NeverSleep;
    if (keepAwake != w.screenSaverOff) {
        if (keepAwake) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
        w.screenSaverOff = keepAwake;
    }
    // Typed text only while a text field is being edited, so keys stay keys otherwise.
    UISystem* ui = UISystem::Find();
    bool wantText = ui && ui->keyboard().active();
    if (wantText != w.textInput) {
        if (wantText) SDL_StartTextInput();
        else SDL_StopTextInput();
        w.textInput = wantText;
    }
    return open;
}

} // namespace engine
