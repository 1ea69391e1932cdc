// The activity's way back into the library: the answers of numbered requests and the arrival of
// an advertisement.
#include <jni.h>

#include "EngineThread.h"
#include "engine/jni_support.h"
#include "online/URLDelegator.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_brenvik_Tumbleport_VexActivityBase_sendDataFromURL(
    JNIEnv* env, jobject /*activity*/, jstring data, jint requestId) {
    engine_thread::run([text = eng::jni::toUtf8(env, data), requestId] {
        URLDelegator::getInstance()->sendDataFromURL(text, requestId);
    });
}

JNIEXPORT void JNICALL Java_com_brenvik_Tumbleport_VexActivityBase_sendWebViewData(
    JNIEnv* env, jobject /*activity*/, jstring data, jint requestId) {
    engine_thread::run([text = eng::jni::toUtf8(env, data), requestId] {
        URLDelegator::getInstance()->sendWebViewData(text, requestId);
    });
}

JNIEXPORT void JNICALL
Java_com_brenvik_Tumbleport_VexActivityBase_adReceived(JNIEnv* /*env*/, jobject /*activity*/) {
    engine_thread::run([] { URLDelegator::getInstance()->adReceived(); });
}

}  // extern "C"
