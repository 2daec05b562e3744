/*
 * Opens an SDL window with a GL context and releases both again. open() fills the Window object
 * step by step, so a failure after SDL has started returns through the destructor, which frees
 * just what was acquired by then. The remaining methods pass through to SDL for the window that
 * open() returned.
 */
#include "runtime/render/Window.h"

#include <SDL.h>

namespace lt {

namespace {

// These attributes are global SDL state read when a context is created, so each attempt sets all
// three. Null when the driver refuses.
SDL_GLContext tryContext(SDL_Window* w, bool gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    return SDL_GL_CreateContext(w);
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowSetup& setup, std::string& error) {
    // SDL counts subsystem users: each window holds the video subsystem until it closes.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no video device: ") + SDL_GetError();
        return nullptr;
    }
    // Must come before SDL_CreateWindow, since the window's pixel format is chosen there.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (setup.resizable) flags |= SDL_WINDOW_RESIZABLE;
    std::unique_ptr<Window> w(new Window());
    // Set before the first early return below, so the destructor gives the subsystem back.
    w->m_video = true;
    w->m_window = SDL_CreateWindow(setup.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, setup.width,
                                   setup.height, flags);
    if (!w->m_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->m_gles = setup.preferGles;
    w->m_context = tryContext(w->m_window, w->m_gles);
    if (!w->m_context) {
        // Flipping the flag itself keeps isGles() true to the context that was created.
        w->m_gles = !w->m_gles;
        w->m_context = tryContext(w->m_window, w->m_gles);
    }
    if (!w->m_context) {
        error = std::string("no OpenGL ES 3.0 or OpenGL 3.3 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->m_window, w->m_context);
    // The swap interval applies to the current context, hence after MakeCurrent.
    SDL_GL_SetSwapInterval(setup.vsync && w->onDisplay() ? 1 : 0);
    return w;
}

Window::~Window() {
    // Reverse order of creation: the context goes before its window, SDL's subsystems last.
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_video) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(m_window, &width, &height); }

std::string Window::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

bool Window::onDisplay() const {
    const std::string d = videoDriver();
    return d != "offscreen" && d != "dummy";
}

void Window::swap() { SDL_GL_SwapWindow(m_window); }

}  // namespace lt
