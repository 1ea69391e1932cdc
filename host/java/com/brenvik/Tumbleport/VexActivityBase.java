package com.brenvik.Tumbleport;

import eng.EngineRenderer;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.function.Function;
import java.util.function.Supplier;

/**
 * The application's activity as the native library sees it, for running the library in a plain
 * Java VM: it loads the library, offers every method the library calls (recording each call),
 * runs the engine's frames on its own GL thread and answers URL and web-view requests through the
 * library's exports on that thread, before the next frame.
 */
public class VexActivityBase {
    private static VexActivityBase current;

    private final List<String> calls = new ArrayList<>();
    private final ArrayDeque<Runnable> answers = new ArrayDeque<>();
    private final ExecutorService glThread =
            Executors.newSingleThreadExecutor(r -> new Thread(r, "GLThread"));
    private Function<String, String> urlAnswers = url -> "";
    private Function<String, String> pageAnswers = url -> "";
    private Supplier<Object> activityLookup = () -> this;

    /** Loads the library at `libraryPath` and becomes the activity it talks to. */
    public VexActivityBase(String libraryPath) {
        System.load(libraryPath);
        current = this;
    }

    // ---- what the library calls

    public static Object getActivity() {
        current.record("getActivity()");
        return current.activityLookup.get();
    }

    public void getDataFromURL(String url, int requestId) {
        record("getDataFromURL(" + url + "," + requestId + ")");
        String answer = urlAnswers.apply(url);
        if (answer != null) answers.add(() -> sendDataFromURL(answer, requestId));
    }

    public void addWebView(String url, int x, int y, int width, int height, int requestId) {
        record("addWebView(" + url + "," + x + "," + y + "," + width + "," + height + ","
                + requestId + ")");
        String answer = pageAnswers.apply(url);
        if (answer != null) answers.add(() -> sendWebViewData(answer, requestId));
    }

    public void showWebView() { record("showWebView()"); }

    public void hideWebView() { record("hideWebView()"); }

    public void deleteWebView() { record("deleteWebView()"); }

    public void showAdmob() { record("showAdmob()"); }

    public void hideAdmob() { record("hideAdmob()"); }

    public void refreshAD() { record("refreshAD()"); }

    public void showMoreApps() { record("showMoreApps()"); }

    public void showReview() { record("showReview()"); }

    public void myVibrate() { record("myVibrate()"); }

    // ---- the library's exports

    public native void sendDataFromURL(String data, int requestId);

    public native void sendWebViewData(String data, int requestId);

    public native void adReceived();

    // ---- driving it

    /**
     * How URL fetches and web views are answered: the page's text, empty for a failure, or null
     * when the caller answers the request itself.
     */
    public void answerUrlsWith(Function<String, String> answers) { urlAnswers = answers; }

    public void answerPagesWith(Function<String, String> answers) { pageAnswers = answers; }

    /** What getActivity gives the library (this activity by default); it may also throw. */
    public void lookUpActivityWith(Supplier<Object> lookup) { activityLookup = lookup; }

    /** The GL surface is there (again): the renderer's initialisation, on the GL thread. */
    public void surfaceCreated(int width, int height) throws Exception {
        onGlThread(() -> {
            EngineRenderer.nativeInit(width, height);
            return null;
        });
    }

    /** Runs `frames` frames; the answers due are delivered before each. */
    public void runFrames(int frames) throws Exception {
        onGlThread(() -> {
            for (int i = 0; i < frames; ++i) {
                deliverAnswers();
                EngineRenderer.nativeRender();
            }
            return null;
        });
    }

    /** Runs `work` on the GL thread, where every native call belongs, and returns its result. */
    public <T> T onGlThread(Callable<T> work) throws Exception {
        return glThread.submit(work).get(30, TimeUnit.SECONDS);
    }

    /** The calls recorded so far, forgotten as they are taken. */
    public synchronized List<String> takeCalls() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }

    public void finish() throws InterruptedException {
        glThread.shutdown();
        glThread.awaitTermination(30, TimeUnit.SECONDS);
    }

    private synchronized void record(String call) { calls.add(call); }

    private void deliverAnswers() {
        while (!answers.isEmpty()) answers.poll().run();
    }
}
