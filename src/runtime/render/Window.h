#pragma once
// The game's window and its OpenGL context (SDL2). Asks for OpenGL ES 3.0 first and falls back to a
// desktop OpenGL 3.3 core context; with SDL_VIDEODRIVER=offscreen it draws through EGL with no display.
#include <memory>
#include <string>

struct SDL_Window;

namespace lt {

struct WindowSetup {
    std::string title = "Last Train";
    int width = 1280;       ///< window size in screen units
    int height = 720;
    bool resizable = true;
    bool vsync = true;
    bool preferGles = true;  ///< ask for OpenGL ES 3.0 first; false asks for desktop OpenGL 3.3 core first
};

class Window {
public:
    /// Opens the window; null with `error` set when there is no video device or no usable GL context.
    static std::unique_ptr<Window> open(const WindowSetup& setup, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return m_window; }
    /// Size of the drawable area in pixels (larger than the window size on high-DPI screens).
    void drawableSize(int& width, int& height) const;
    /// Whether the context is OpenGL ES (else desktop core).
    bool isGles() const { return m_gles; }
    /// SDL's video driver ("x11", "wayland", "offscreen", …).
    std::string videoDriver() const;
    /// Whether this window is shown on a display (false for the offscreen and dummy drivers).
    bool onDisplay() const;
    void swap();

private:
    Window() = default;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_gles = true;
    bool m_video = false;  // holds a use of SDL's video subsystem
};

}  // namespace lt
