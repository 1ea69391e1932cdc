#pragma once

#include <functional>
#include <string>

#include "engine/ref.h"
#include "engine/scene.h"

// The application object: what runs once the engine has finished launching, and when the
// application goes to the background and comes back. It holds no state of its own.
class GameApplication {
  public:
    static constexpr const char* kActivityClassName = "com.brenvik.Tumbleport.VexActivityBase";
    static constexpr double kFrameInterval = 1.0 / 60.0;

    using SceneFactory = std::function<eng::Ptr<eng::Scene>()>;
    // Makes the first scene that launching runs: the title unless a host sets another before
    // launching (a round at once, a preview); none keeps the running scene.
    static void setFirstSceneFactory(SceneFactory factory);
    // The scenes a host may open on by name: "title", "options", "tutorial", "lobby" (a new run)
    // and "play" (a round at once); none for any other name.
    static SceneFactory startSceneNamed(const std::string& name);

    // Frame interval, no statistics overlay, the Java activity, then the first scene.
    bool applicationDidFinishLaunching();
    // Pauses the music, then the director.
    void applicationDidEnterBackground();
    // Resumes the director, then the music.
    void applicationWillEnterForeground();
};
