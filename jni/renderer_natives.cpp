// The engine's side of the Java view: frames, touches, the back key and the lifecycle, all
// called on the view's GL thread.
#include <jni.h>

#include <filesystem>
#include <map>

#include "Application.h"
#include "EngineThread.h"
#include "GameApplication.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/jni_support.h"
#include "engine/store.h"
#include "engine/touch.h"

namespace {

// The fingers that are down, by the id the view gives them.
std::map<int, eng::Ptr<eng::Touch>>& touches() {
    static std::map<int, eng::Ptr<eng::Touch>> fingers;
    return fingers;
}

// One phase of one finger, at view pixels (origin top left).
void dispatchTouch(eng::TouchPhase phase, int id, float x, float y) {
    auto& fingers = touches();
    auto it = fingers.find(id);
    if (phase == eng::TouchPhase::Began) {
        if (it == fingers.end()) it = fingers.emplace(id, eng::make<eng::Touch>(id)).first;
        it->second->begin({x, y});
    } else {
        if (it == fingers.end()) return;  // a finger that never went down
        it->second->moveTo({x, y});
    }
    eng::Ptr<eng::Touch> touch = it->second;
    if (phase == eng::TouchPhase::Ended || phase == eng::TouchPhase::Cancelled) fingers.erase(it);
    eng::Director::instance().touchDispatcher().dispatch(phase, {touch.get()});
}

}  // namespace

extern "C" {

// Where the application keeps its data (the key/value store) and finds its assets; an empty
// text keeps the default. Called before the first initialisation.
JNIEXPORT void JNICALL Java_eng_EngineRenderer_nativeSetDirectories(JNIEnv* env, jclass,
                                                                    jstring data, jstring assets) {
    std::string dataDir = eng::jni::toUtf8(env, data);
    std::string assetDir = eng::jni::toUtf8(env, assets);
    if (!dataDir.empty())
        eng::KeyValueStore::instance().setPath(std::filesystem::path(dataDir) /
                                               "UserDefault.sqlite");
    if (!assetDir.empty()) eng::files::setSearchPaths({assetDir});
}

JNIEXPORT void JNICALL Java_eng_EngineRenderer_nativeRender(JNIEnv*, jclass) {
    engine_thread::adopt();
    engine_thread::runHandedOver();
    eng::Director& director = eng::Director::instance();
    director.step(float(director.animationInterval()));
}

JNIEXPORT void JNICALL Java_eng_EngineRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint id,
                                                                  jfloat x, jfloat y) {
    dispatchTouch(eng::TouchPhase::Began, id, x, y);
}

JNIEXPORT void JNICALL Java_eng_EngineRenderer_nativeTouchesMove(JNIEnv*, jclass, jint id, jfloat x,
                                                                 jfloat y) {
    dispatchTouch(eng::TouchPhase::Moved, id, x, y);
}

JNIEXPORT void JNICALL Java_eng_EngineRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id, jfloat x,
                                                                jfloat y) {
    dispatchTouch(eng::TouchPhase::Ended, id, x, y);
}

JNIEXPORT void JNICALL Java_eng_EngineRenderer_nativeTouchesCancel(JNIEnv*, jclass, jint id,
                                                                   jfloat x, jfloat y) {
    dispatchTouch(eng::TouchPhase::Cancelled, id, x, y);
}

JNIEXPORT void JNICALL Java_eng_EngineRenderer_nativeKeyBack(JNIEnv*, jclass) {
    eng::Director::instance().keypadDispatcher().dispatchBack();
}

JNIEXPORT void JNICALL Java_eng_EngineRenderer_nativeOnPause(JNIEnv*, jclass) {
    if (GameApplication* app = runningApplication()) app->applicationDidEnterBackground();
}

JNIEXPORT void JNICALL Java_eng_EngineRenderer_nativeOnResume(JNIEnv*, jclass) {
    if (GameApplication* app = runningApplication()) app->applicationWillEnterForeground();
}

}  // extern "C"
