#pragma once

#include <SDL_video.h>

#include <memory>
#include <string>

namespace desktop {

// The program's window with its GL context: desktop GL 2.1 (compatibility), or OpenGL ES 2.0
// when asked for or when desktop GL cannot be had. High-density aware: drawing happens at the
// drawable's pixel size, which may exceed the window's size in points.
class GlWindow {
  public:
    struct Settings {
        std::string title;
        int width = 960, height = 640;
        bool gles = false;
    };
    // Null, with a log line, when no window or no usable context can be made.
    static std::unique_ptr<GlWindow> open(const Settings& settings);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* sdl() const { return window_; }
    void windowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }
    void drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }
    // Whether swapping waits for the display's refresh.
    bool hasVsync() const { return vsync_; }
    // Frames a second of the display the window is on (60 when unknown).
    int refreshRate() const;
    void toggleFullscreen();
    void swap() { SDL_GL_SwapWindow(window_); }

  private:
    GlWindow(SDL_Window* window, SDL_GLContext context);
    SDL_Window* window_;
    SDL_GLContext context_;
    bool vsync_ = false;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // the size to go back to from fullscreen
};

}  // namespace desktop
