// The app's life as the system reports it, and what the player is told about saving.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "runtime/app/App.h"
#include "runtime/core/Engine.h"
#include "runtime/input/Input.h"
#include "runtime/render/Overlay.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/Texture.h"
#include "runtime/store/Store.h"

namespace lt {

namespace {

/// Above the UI and the full-screen ads: a save problem matters more than either.
constexpr int kNoticeLayer = 100;
const Color kPanel{0.05f, 0.05f, 0.06f, 0.82f};
const Color kAccent{0.95f, 0.72f, 0.2f, 1};
const Color kText{1, 0.96f, 0.88f, 1};

}  // namespace

/// The notice's font, opened on first use, and the picture of the last text drawn.
struct App::Font {
    bool ready = TTF_Init() == 0;
    TTF_Font* font = nullptr;
    int fontPixels = 0;
    std::string text;
    int wrap = 0;
    std::shared_ptr<Texture> picture;

    ~Font() {
        if (font) TTF_CloseFont(font);
        if (ready) TTF_Quit();
    }

    /// `s` in white, `pixels` tall, centred lines no wider than `wrapWidth`; null without a font.
    std::shared_ptr<Texture> render(const std::string& s, int pixels, int wrapWidth) {
        if (picture && s == text && pixels == fontPixels && wrapWidth == wrap) return picture;
        if (!ready) return nullptr;
        if (!font || pixels != fontPixels) {
            if (font) TTF_CloseFont(font);
            font = TTF_OpenFont(LT_FONT_FILE, pixels);
            fontPixels = pixels;
            if (!font) return nullptr;
        }
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
        SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), SDL_Color{255, 255, 255, 255},
                                                             static_cast<Uint32>(std::max(1, wrapWidth)));
        SDL_Surface* rgba = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (drawn) SDL_FreeSurface(drawn);
        if (!rgba) return nullptr;
        auto t = std::make_shared<Texture>();
        t->width = rgba->w;
        t->height = rgba->h;
        const size_t row = static_cast<size_t>(rgba->w) * 4;
        t->pixels.resize(row * static_cast<size_t>(rgba->h));
        for (int y = 0; y < rgba->h; ++y)
            std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                        row, t->pixels.data() + static_cast<size_t>(y) * row);
        SDL_FreeSurface(rgba);
        picture = std::move(t);
        text = s;
        wrap = wrapWidth;
        return picture;
    }
};

// Here, where Font is complete.
App::App(Engine& engine, Setup setup) : m_engine(engine), m_setup(setup) {}
App::~App() = default;

bool App::handleEvent(const SDL_Event& event) {
    bool save = false;
    bool end = false;
    switch (event.type) {
    case SDL_QUIT: end = true; break;
    case SDL_APP_TERMINATING: save = end = true; break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
    case SDL_APP_LOWMEMORY: save = true; break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: save = true; break;
        default: break;
        }
        break;
    default: break;
    }
    if (save)
        if (auto* store = m_engine.service<Store>()) store->flush();
    if (end) m_engine.requestQuit();
    return save || end;
}

void App::endOfFrame() {
    // The store (added before the app) has committed this frame's writes by now.
    const double now = m_engine.time().realtimeSinceStartup;
    auto* store = m_engine.service<Store>();
    if (store) {
        std::string news = store->takeAnnouncement();
        if (!news.empty()) {
            m_news = std::move(news);
            m_newsUntil = now + kAnnouncementSeconds;
        }
    }
    if (!m_news.empty() && now >= m_newsUntil) m_news.clear();
    m_notice = store && store->problem() != Store::Problem::None ? store->problemText() : m_news;
    if (!m_notice.empty()) queueNotice();
}

void App::queueNotice() {
    auto* overlay = m_engine.service<Overlay>();
    if (!overlay) return;
    const auto* input = m_engine.service<Input>();
    const float w = input ? static_cast<float>(input->screenWidth()) : 1280.0f;
    const float h = input ? static_cast<float>(input->screenHeight()) : 720.0f;
    // One unit per 360 pixels of the short side, as the ads measure: the same size on every phone.
    const float d = std::max(1.0f, std::min(w, h) / 360.0f);
    if (!m_font) m_font = std::make_unique<Font>();
    // Low in the middle, between the joystick and the buttons, above the game's saving label: clear
    // of the announcement line and of a top banner.
    const auto picture = m_font->render(m_notice, static_cast<int>(std::lround(11 * d)), static_cast<int>(w * 0.44f));
    const Vec2 size = picture ? Vec2(picture->width, picture->height) : Vec2(w * 0.4f, 14 * d);
    const float pad = 7 * d;
    const Vec2 min{std::round((w - size.x) / 2 - pad), std::round(30 * d)};
    const Vec2 max{std::round((w + size.x) / 2 + pad), min.y + size.y + 2 * pad};
    OverlayQueue& q = overlay->queue();
    q.push({min, max, kPanel, nullptr, {0, 0}, {1, 1}, kNoticeLayer});
    q.push({min, {min.x + 3 * d, max.y}, kAccent, nullptr, {0, 0}, {1, 1}, kNoticeLayer});
    if (picture) q.push({min + Vec2(pad), min + Vec2(pad) + size, kText, picture, {0, 0}, {1, 1}, kNoticeLayer});
}

void App::shutdown() {
    const auto* store = m_engine.service<Store>();
    if (!store || store->unsavedCount() == 0) return;
    // The store has logged the details (which keys, which file); this is the player's version.
    const int n = store->unsavedCount();
    m_lastMessage = std::to_string(n) + (n == 1 ? " change" : " changes") + " to your progress could not be saved (" +
                    Store::describe(store->problem()) + ") and will be lost.";
    if (!m_setup.headless && m_setup.interactive) showLastMessage();
}

void App::showLastMessage() {
    auto* renderer = m_engine.service<Renderer>();
    auto* overlay = m_engine.service<Overlay>();
    if (!renderer || !overlay) return;
    int iw = 0, ih = 0;
    renderer->window().drawableSize(iw, ih);
    const float w = static_cast<float>(iw), h = static_cast<float>(ih);
    const float d = std::max(1.0f, std::min(w, h) / 360.0f);
    if (!m_font) m_font = std::make_unique<Font>();
    const auto picture = m_font->render(m_lastMessage + "\n\nPress any key or tap to close.",
                                        static_cast<int>(std::lround(16 * d)), static_cast<int>(w * 0.7f));
    const auto deadline = Clock::now() + kLastMessageWait;
    while (Clock::now() < deadline) {
        OverlayQueue& q = overlay->queue();
        q.clear();
        q.push({{0, 0}, {w, h}, kPanel, nullptr, {0, 0}, {1, 1}, kNoticeLayer});
        if (picture) {
            const Vec2 size(picture->width, picture->height);
            const Vec2 min = glm::round((Vec2(w, h) - size) / 2.0f);
            q.push({min, min + size, kText, picture, {0, 0}, {1, 1}, kNoticeLayer});
        }
        renderer->render();
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 250) &&
            (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERUP || e.type == SDL_QUIT))
            break;
    }
}

}  // namespace lt
