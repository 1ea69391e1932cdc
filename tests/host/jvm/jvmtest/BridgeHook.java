package jvmtest;

/** Natives of the test's hook library: direct access to the bridge and the engine. */
final class BridgeHook {
    private BridgeHook() {}

    static native void callSimple(String method);

    /** Sends a URL request to the activity; the id it took (the last id when none was taken). */
    static native int requestURL(String url);

    static native int openWebView(String url);

    static native int answerCount();

    static native String lastAnswer();

    static native byte[] lastAnswerBytes();

    static native boolean isPending(int requestId);

    static native void setScreens(int currentScene, int lobbyState);

    /** The library's log lines since the previous call. */
    static native String[] takeLog();

    static native boolean hasActivity();

    /** Binds the activity again, as launching does. */
    static native void bindActivity();

    static native long applicationAddress();

    static native int frameCount();

    static native boolean directorPaused();

    static native void watchForeground();

    static native int foregroundNotices();

    static native void watchInput();

    /** Touches in design units and back keys seen since the previous call. */
    static native String takeInput();
}
