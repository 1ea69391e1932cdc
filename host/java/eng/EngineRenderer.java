package eng;

/**
 * The engine's side of a GL view: the natives that its renderer calls on the view's GL thread.
 * Touch locations are in view pixels, origin top left.
 */
public final class EngineRenderer {
    private EngineRenderer() {}

    /** Where the key/value store lives and the assets are found; empty keeps the default. */
    public static native void nativeSetDirectories(String dataDirectory, String assetDirectory);

    /** The GL surface exists (again, after a lost context) with this size in pixels. */
    public static native void nativeInit(int width, int height);

    /** One frame of the engine. */
    public static native void nativeRender();

    public static native void nativeTouchesBegin(int id, float x, float y);

    public static native void nativeTouchesMove(int id, float x, float y);

    public static native void nativeTouchesEnd(int id, float x, float y);

    public static native void nativeTouchesCancel(int id, float x, float y);

    public static native void nativeKeyBack();

    /** The application goes to the background. */
    public static native void nativeOnPause();

    /** The application comes back. */
    public static native void nativeOnResume();
}
