/*
 * Opens a window together with a GL context, trying desktop GL first unless ES is asked for, and
 * falling back to ES. Each try makes its own window, because the pixel format is chosen when the
 * window is created. The finished object owns both handles, and it remembers the windowed size on
 * the way into fullscreen so that it can go back.
 */
#include "gl_window.h"

#include <SDL.h>

#include "engine/log.h"

namespace desktop {
namespace {

struct Attempt {
    int profile, major, minor;
    const char* name;
};

// A window with a current context of the given kind, or null.
SDL_Window* tryOpen(const GlWindow::Settings& s, const Attempt& a, SDL_GLContext& context) {
    // Attributes are global to SDL; the reset keeps those of a failed try out of the next.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
    if (!window) {
        eng::log::line(std::string("window: cannot open a window for ") + a.name + ": " +
                       SDL_GetError());
        return nullptr;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        eng::log::line(std::string("window: no ") + a.name + " context: " + SDL_GetError());
        SDL_DestroyWindow(window);
        // Lets go of the GL library so the next try can load another one, such as EGL's.
        SDL_GL_UnloadLibrary();
        return nullptr;
    }
    return window;
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::open(const Settings& settings) {
    const Attempt desktopGl{SDL_GL_CONTEXT_PROFILE_COMPATIBILITY, 2, 1, "OpenGL 2.1"};
    const Attempt es{SDL_GL_CONTEXT_PROFILE_ES, 2, 0, "OpenGL ES 2.0"};
    SDL_GLContext context = nullptr;
    SDL_Window* window = nullptr;
    if (!settings.gles) window = tryOpen(settings, desktopGl, context);
    if (!window) {
        // On X11, ES contexts come through EGL; GLX refuses an ES profile on some drivers.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        window = tryOpen(settings, es, context);
    }
    if (!window) return nullptr;
    return std::unique_ptr<GlWindow>(new GlWindow(window, context));
}

GlWindow::GlWindow(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {
    // Needs the context current, as SDL_GL_CreateContext leaves it; 0 means the interval was
    // accepted.
    vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) eng::log::line(std::string("window: no vsync: ") + SDL_GetError());
}

GlWindow::~GlWindow() {
    // The context goes first, while its window still exists.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
}

int GlWindow::refreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    // SDL gives a rate of 0 when it is unspecified, and the frame loop divides by the result, so
    // it must stay above zero.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

void GlWindow::toggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // Saved before the switch, while the size is still the windowed one.
    if (!full) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        eng::log::line(std::string("window: cannot change fullscreen: ") + SDL_GetError());
        return;
    }
    // Not every window manager (nor the lack of one) gives the old size back by itself.
    if (full) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
}

}  // namespace desktop
