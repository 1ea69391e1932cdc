// Natives of jvmtest.BridgeHook: a test's way to reach the bridge and the engine inside the
// library the Java VM loaded (this library links to it, so both share its singletons).
#include <jni.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "Application.h"
#include "GameApplication.h"
#include "app/DBClass.h"
#include "engine/director.h"
#include "engine/jni_support.h"
#include "engine/keypad.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/touch.h"
#include "online/JNIBridge.h"
#include "online/URLDelegator.h"

namespace {

// Keeps the answers in order of arrival, for the natives below to read back.
class Receiver : public eng::Ref {
  public:
    void receive(std::string text) { answers.push_back(std::move(text)); }
    std::vector<std::string> answers;
    AnswerGuard answerGuard{this};
};

// One receiver serves every request and is created on first use. The static pointer keeps it alive
// after the native that made the request has returned, so an answer can still arrive later.
Receiver& receiver() {
    static eng::Ptr<Receiver> r = eng::make<Receiver>();
    return *r;
}

// Records touches (design units) and back keys as text. It sees every touch first and takes
// none away from the running scene.
class InputWatch : public eng::TargetedTouchDelegate, public eng::KeypadDelegate {
  public:
    // The lowest number an int can hold, so no other delegate can register with a lower one.
    static constexpr int kFirst = INT_MIN;

    bool touchBegan(eng::Touch* t) override {
        // Returning true claims the touch, which is what brings its moved, ended and cancelled
        // calls here.
        add("began", t);
        return true;
    }
    void touchMoved(eng::Touch* t) override { add("moved", t); }
    void touchEnded(eng::Touch* t) override { add("ended", t); }
    void touchCancelled(eng::Touch* t) override { add("cancelled", t); }
    void keyBackClicked() override { seen += "back;"; }
    std::string seen;

  private:
    // Appends one entry ended by a semicolon. Coordinates lose their fraction: touch 0 beginning
    // at (240.7, 160.2) is written as "began 0 240,160;".
    void add(const char* phase, eng::Touch* t) {
        eng::Vec2 p = t->location();
        seen += std::string(phase) + " " + std::to_string(t->id()) + " " +
                std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ";";
    }
};

// Global because the dispatchers are handed its address and nothing here unregisters it.
InputWatch gInput;
int gForegroundNotices = 0;

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_jvmtest_BridgeHook_callSimple(JNIEnv* env, jclass, jstring method) {
    JNIBridge::getInstance()->callJava_simple(eng::jni::toUtf8(env, method));
}

// Starts a fetch whose answer goes to the shared receiver, and returns an id that isPending
// accepts.
JNIEXPORT jint JNICALL Java_jvmtest_BridgeHook_requestURL(JNIEnv* env, jclass, jstring url) {
    JNIBridge::getInstance()->callJava_getDataFromURL(eng::jni::toUtf8(env, url), &receiver(),
                                                      &Receiver::receive);
    // Read straight after the request, so the id belongs to it as long as no other request comes
    // between.
    return URLDelegator::getInstance()->lastId();
}

// Works like requestURL but through the web view call. Both use the same receiver, so their
// answers land in one list and raise the same count.
JNIEXPORT jint JNICALL Java_jvmtest_BridgeHook_openWebView(JNIEnv* env, jclass, jstring url) {
    JNIBridge::getInstance()->callJava_addWebView(eng::jni::toUtf8(env, url), &receiver(),
                                                  &Receiver::receive);
    return URLDelegator::getInstance()->lastId();
}

// Nothing here empties the list, so the count runs on across tests; compare it with a value taken
// beforehand.
JNIEXPORT jint JNICALL Java_jvmtest_BridgeHook_answerCount(JNIEnv*, jclass) {
    return jint(receiver().answers.size());
}

// Gives an empty string when nothing has arrived, which looks the same as an empty answer;
// answerCount tells the two apart.
JNIEXPORT jstring JNICALL Java_jvmtest_BridgeHook_lastAnswer(JNIEnv* env, jclass) {
    const auto& answers = receiver().answers;
    return eng::jni::newString(env, answers.empty() ? "" : answers.back());
}

// The bytes the native side holds, to compare with the text's UTF-8 on the Java side.
JNIEXPORT jbyteArray JNICALL Java_jvmtest_BridgeHook_lastAnswerBytes(JNIEnv* env, jclass) {
    const auto& answers = receiver().answers;
    std::string bytes = answers.empty() ? "" : answers.back();
    // A byte array skips the conversion to a Java string, so the bytes arrive exactly as stored,
    // zero bytes included.
    jbyteArray array = env->NewByteArray(jsize(bytes.size()));
    env->SetByteArrayRegion(array, 0, jsize(bytes.size()),
                            reinterpret_cast<const jbyte*>(bytes.data()));
    return array;
}

JNIEXPORT jboolean JNICALL Java_jvmtest_BridgeHook_isPending(JNIEnv*, jclass, jint id) {
    return URLDelegator::getInstance()->isPending(id);
}

// Writes both values straight into the shared store, so a test can put the game in a given state
// without playing its way there.
JNIEXPORT void JNICALL Java_jvmtest_BridgeHook_setScreens(JNIEnv*, jclass, jint currentScene,
                                                          jint lobbyState) {
    DBClass::sharedInstance()->currentScene = currentScene;
    DBClass::sharedInstance()->lobbyState = lobbyState;
}

JNIEXPORT jobjectArray JNICALL Java_jvmtest_BridgeHook_takeLog(JNIEnv* env, jclass) {
    std::vector<std::string> lines = eng::log::takeLines();
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray array = env->NewObjectArray(jsize(lines.size()), stringClass, nullptr);
    for (size_t i = 0; i < lines.size(); ++i) {
        jstring line = eng::jni::newString(env, lines[i]);
        env->SetObjectArrayElement(array, jsize(i), line);
        // The array holds its own reference to the string. Dropping the local one in each round
        // keeps a long log from filling the VM's local reference table.
        env->DeleteLocalRef(line);
    }
    env->DeleteLocalRef(stringClass);
    return array;
}

JNIEXPORT jboolean JNICALL Java_jvmtest_BridgeHook_hasActivity(JNIEnv*, jclass) {
    return JNIBridge::getInstance()->hasActivity();
}

JNIEXPORT void JNICALL Java_jvmtest_BridgeHook_bindActivity(JNIEnv*, jclass) {
    JNIBridge::getInstance()->setJNI(GameApplication::kActivityClassName);
}

// Passes the pointer as a number, which Java can only compare, for example to see whether two
// calls found the same object. It is 0 when there is no running application.
JNIEXPORT jlong JNICALL Java_jvmtest_BridgeHook_applicationAddress(JNIEnv*, jclass) {
    return jlong(reinterpret_cast<intptr_t>(runningApplication()));
}

JNIEXPORT jint JNICALL Java_jvmtest_BridgeHook_frameCount(JNIEnv*, jclass) {
    return jint(eng::Director::instance().frameCount());
}

JNIEXPORT jboolean JNICALL Java_jvmtest_BridgeHook_directorPaused(JNIEnv*, jclass) {
    return eng::Director::instance().isPaused();
}

// The counter's address serves as the observer's identity. The counter is never reset here, so a
// test should look at the difference between two readings.
JNIEXPORT void JNICALL Java_jvmtest_BridgeHook_watchForeground(JNIEnv*, jclass) {
    eng::NotificationCenter::instance().addObserver(&gForegroundNotices, "event_come_to_foreground",
                                                    [](eng::Ref*) { ++gForegroundNotices; });
}

JNIEXPORT jint JNICALL Java_jvmtest_BridgeHook_foregroundNotices(JNIEnv*, jclass) {
    return gForegroundNotices;
}

JNIEXPORT void JNICALL Java_jvmtest_BridgeHook_watchInput(JNIEnv*, jclass) {
    // The last argument lets touches go on to other delegates even though touchBegan claims them.
    eng::Director::instance().touchDispatcher().addTargetedDelegate(&gInput, InputWatch::kFirst,
                                                                    false);
    eng::Director::instance().keypadDispatcher().add(&gInput);
}

// Hands over what was recorded since the previous call, for example "began 0 240,160;ended 0
// 240,160;back;". The text is copied into the Java string before the record is cleared.
JNIEXPORT jstring JNICALL Java_jvmtest_BridgeHook_takeInput(JNIEnv* env, jclass) {
    jstring seen = eng::jni::newString(env, gInput.seen);
    gInput.seen.clear();
    return seen;
}

}  // extern "C"
