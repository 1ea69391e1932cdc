#pragma once

#include <memory>

#include "engine/action.h"
#include "engine/geometry.h"
#include "engine/keypad.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/touch.h"
#include "engine/wheel.h"

namespace eng {

// Runs the scenes. One frame per `step`: a pending scene replacement, then the scheduler
// (actions first, then callbacks), then drawing.
class Director {
  public:
    static Director& instance();
    // Whether the director has been created (so destructors need not create it).
    static bool exists();
    // Ends the running scene and destroys the director with its scheduler, dispatchers and
    // caches; the next instance() makes a fresh one. Between test cases.
    static void resetInstance();

    // --- the view: frame size in pixels, design resolution in units, the scale between them
    void setFrameSize(Size pixels);
    Size frameSize() const { return frame_; }
    void setDesignResolution(Size units);
    Size designSize() const { return design_; }
    Size winSize() const { return design_; }
    Vec2 scale() const;
    // View coordinates (pixels, origin top left) to design units (origin bottom left).
    Vec2 viewToDesign(Vec2 view) const;
    Vec2 designToView(Vec2 design) const;

    double animationInterval() const { return interval_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool displaysStats() const { return displayStats_; }

    // --- scenes
    // The first scene, which starts running at once.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the start of the next frame.
    void replaceScene(Scene* scene);
    // Replaces it through a fade over `color` lasting `duration` seconds.
    void replaceScene(Scene* scene, float duration, Color3 color = kBlack);
    Scene* runningScene() const { return running_.get(); }
    // The scene on screen once transitions are looked through.
    Scene* currentScene() const;
    bool isSendCleanupToScene() const { return true; }

    // Pausing stops every callback and action; drawing goes on.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // Asks the host to quit: the running scene leaves and `hasEnded` turns true.
    void end();
    bool hasEnded() const { return ended_; }

    // Drops cached textures that nothing uses.
    void purgeCachedData();

    // One whole frame: tick, then drawScene.
    void step(float dt);
    // The logic of a frame: a pending scene replacement, then the scheduler. Hosts that run
    // several logic steps per display frame tick each of them and draw once.
    void tick(float dt);
    // Draws the running scene into the frame buffer, then hands that to the renderer.
    void drawScene();
    // Logic frames run so far.
    unsigned frameCount() const { return frames_; }

    // --- the engine's parts
    Scheduler& scheduler() { return *scheduler_; }
    ActionManager& actionManager() { return *actions_; }
    TouchDispatcher& touchDispatcher() { return *touches_; }
    KeypadDispatcher& keypadDispatcher() { return *keypad_; }
    WheelDispatcher& wheelDispatcher() { return *wheel_; }
    TextureCache& textureCache() { return *textures_; }
    SpriteFrameCache& spriteFrameCache() { return *frames_cache_; }
    // Drawing goes to a null renderer until a host installs its own (not owned).
    void setRenderer(Renderer* renderer);
    Renderer& renderer() { return *renderer_; }

    // Used by FadeTransition when its fade is over.
    void finishTransition(FadeTransition* transition);

  private:
    Director();
    void applyPendingScene();

    Size frame_{480, 320};
    Size design_{480, 320};
    double interval_ = 1.0 / 60.0;
    bool displayStats_ = false;
    bool paused_ = false;
    bool ended_ = false;
    unsigned frames_ = 0;

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<TouchDispatcher> touches_;
    std::unique_ptr<KeypadDispatcher> keypad_;
    std::unique_ptr<WheelDispatcher> wheel_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SpriteFrameCache> frames_cache_;
    std::unique_ptr<NullRenderer> nullRenderer_;
    Renderer* renderer_ = nullptr;
    FrameBuffer drawing_;  // the frame the draw pass writes

    Ptr<Scene> running_;
    Ptr<Scene> next_;
    bool nextAlreadyEntered_ = false;
};

}  // namespace eng
