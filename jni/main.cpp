// Entry points the Java side calls when it loads the library and when its view has a GL surface.
#include <jni.h>

#include "Application.h"
#include "EngineThread.h"
#include "GameApplication.h"
#include "JniRuntime.h"
#include "SurfaceRenderer.h"
#include "engine/director.h"
#include "engine/jni_support.h"
#include "engine/log.h"
#include "engine/notification_center.h"

namespace {

GameApplication* gApplication = nullptr;

}  // namespace

GameApplication* runningApplication() {
    return gApplication;
}

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    eng::jni::setJavaVM(vm);
    static JniRuntime runtime;
    installJavaRuntime(&runtime);
    return JNI_VERSION_1_4;
}

// The view's surface is ready, for the first time or again after the GL context was lost.
JNIEXPORT void JNICALL Java_eng_EngineRenderer_nativeInit(JNIEnv* /*env*/, jclass /*renderer*/,
                                                          jint width, jint height) {
    engine_thread::adopt();
    eng::Director& director = eng::Director::instance();
    if (!gApplication) {
        director.setFrameSize({float(width), float(height)});
        director.setDesignResolution({480, 320});
        surface_renderer::attach(width, height);
        gApplication = new GameApplication();
        gApplication->applicationDidFinishLaunching();
        return;
    }
    if (surface_renderer::restore(width, height))
        eng::log::line("renderer: GL context recreated; shaders and textures reloaded");
    else
        eng::log::line("renderer: surface recreated; no GL state to rebuild");
    eng::NotificationCenter::instance().post("event_come_to_foreground");
}

}  // extern "C"
