package jvmtest;

import com.brenvik.Tumbleport.VexActivityBase;
import eng.EngineRenderer;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.function.Supplier;
import java.util.stream.Stream;

/**
 * The JNI boundary under a real Java VM, one case per run:
 * java jvmtest.JvmBoundaryTest CASE LIBRARY HOOK_LIBRARY
 * The library is loaded by the activity, the surface created (960 x 640 pixels) and one frame run
 * before the case starts.
 */
public final class JvmBoundaryTest {
    private static final String ACTIVITY = "com.brenvik.Tumbleport.VexActivityBase";
    // Japanese, a character beyond the BMP (two UTF-16 units) and U+0000 (C0 80 in JNI's bytes).
    private static final String JAPANESE = "\u30e9\u30f3\u30ad\u30f3\u30b0\u3067\u3059 \ud83d\ude80 a\u0000b";

    private final VexActivityBase activity;
    private int failures = 0;

    private JvmBoundaryTest(VexActivityBase activity) { this.activity = activity; }

    public static void main(String[] args) throws Exception {
        if (args.length != 3) {
            System.err.println("usage: JvmBoundaryTest CASE LIBRARY HOOK_LIBRARY");
            System.exit(2);
        }
        Path data = Files.createTempDirectory("tp-jvm-");
        VexActivityBase activity = new VexActivityBase(args[1]);
        System.load(args[2]);
        JvmBoundaryTest test = new JvmBoundaryTest(activity);
        int status;
        try {
            activity.onGlThread(() -> {
                EngineRenderer.nativeSetDirectories(data.toString(), "");
                BridgeHook.watchForeground();
                return null;
            });
            activity.surfaceCreated(960, 640);
            activity.runFrames(1);
            test.run(args[0]);
            status = test.failures == 0 ? 0 : 1;
        } finally {
            activity.finish();
            deleteTree(data);
        }
        System.out.println(status == 0 ? "PASSED " + args[0] : "FAILED " + args[0]);
        System.exit(status);
    }

    private void run(String name) throws Exception {
        switch (name) {
            case "boundAtLaunch" -> boundAtLaunch();
            case "simpleMethods" -> simpleMethods();
            case "requestsAndAnswers" -> requestsAndAnswers();
            case "webViewVisibility" -> webViewVisibility();
            case "adReceived" -> adReceived();
            case "japaneseText" -> japaneseText();
            case "secondInit" -> secondInit();
            case "inputAndLifecycle" -> inputAndLifecycle();
            case "answerOffTheGlThread" -> answerOffTheGlThread();
            case "noActivityObject" -> noActivityObject();
            default -> fail("unknown case " + name);
        }
    }

    // Launching binds the activity once through its static getActivity; the title then hides the
    // banner.
    private void boundAtLaunch() throws Exception {
        expect(activity.takeCalls(), List.of("getActivity()", "hideAdmob()"), "calls at launch");
        expect(gl(BridgeHook::hasActivity), true, "bridge holds the activity");
        expect(gl(BridgeHook::applicationAddress) != 0L, true, "application object made");
    }

    // Every "()V" method of the activity is found by name and signature and called.
    private void simpleMethods() throws Exception {
        activity.takeCalls();
        gl(BridgeHook::takeLog);
        List<String> methods = List.of("showWebView", "hideWebView", "deleteWebView", "showAdmob",
                "hideAdmob", "refreshAD", "showMoreApps", "showReview", "myVibrate");
        for (String m : methods) gl(() -> { BridgeHook.callSimple(m); return null; });
        expect(activity.takeCalls(), methods.stream().map(m -> m + "()").toList(), "calls");
        expect(Arrays.asList(gl(BridgeHook::takeLog)),
                methods.stream().map(m -> "callJava_simple : " + m).toList(), "log");

        gl(() -> { BridgeHook.callSimple("noSuchMethod"); return null; });
        expect(activity.takeCalls(), List.of(), "calls of a missing method");
        expect(Arrays.asList(gl(BridgeHook::takeLog)), List.of("callJava_simple : noSuchMethod",
                "java method not found: " + ACTIVITY + ".noSuchMethod ()V"), "missing method log");
    }

    // Requests carry their arguments and consecutive ids; answers come back through the exports.
    private void requestsAndAnswers() throws Exception {
        activity.takeCalls();
        activity.answerUrlsWith(url -> url.endsWith("fail") ? "" : "myRank=7&allUser=30");
        activity.answerPagesWith(url -> "myRank=2");
        expect(gl(() -> BridgeHook.requestURL("http://s/android_getID.php?cmd=ab+/=")), 1, "id 1");
        expect(gl(() -> BridgeHook.openWebView("http://s/android_rankView.php?cmd=x")), 2, "id 2");
        expect(gl(() -> BridgeHook.requestURL("http://s/fail")), 3, "id 3");
        expect(activity.takeCalls(), List.of("getDataFromURL(http://s/android_getID.php?cmd=ab+/=,1)",
                "addWebView(http://s/android_rankView.php?cmd=x,12,50,170,225,2)",
                "getDataFromURL(http://s/fail,3)"), "request calls");
        expect(gl(BridgeHook::answerCount), 0, "nothing answered before the next frame");

        gl(BridgeHook::takeLog);
        activity.runFrames(1);
        expect(gl(BridgeHook::answerCount), 3, "answers delivered");
        expect(gl(BridgeHook::lastAnswer), "", "a failed fetch answers the empty text");
        for (int id = 1; id <= 3; ++id) {
            final int answered = id;
            expect(gl(() -> BridgeHook.isPending(answered)), false, "id " + id + " pending");
        }
        expect(Arrays.asList(gl(BridgeHook::takeLog)), List.of("received WebView", "throwable",
                "hideWebView", "callJava_simple : hideWebView"), "web view answer log");
        expect(activity.takeCalls(), List.of("hideWebView()"), "visibility refresh");

        gl(() -> { activity.sendDataFromURL("late", 2); return null; });
        expect(gl(BridgeHook::answerCount), 3, "an answered id calls nothing");
        expect(Arrays.asList(gl(BridgeHook::takeLog)), List.of("not found!!!"), "late answer log");
    }

    // A web-view answer shows the web view in lobby state 9 only, registered or not.
    private void webViewVisibility() throws Exception {
        gl(() -> { BridgeHook.setScreens(2, 9); return null; });
        activity.takeCalls();
        gl(() -> { activity.sendWebViewData("myRank=1", 41); return null; });
        expect(activity.takeCalls(), List.of("showWebView()"), "state 9");
        gl(() -> { BridgeHook.setScreens(2, 3); return null; });
        gl(() -> { activity.sendWebViewData("myRank=1", 42); return null; });
        expect(activity.takeCalls(), List.of("hideWebView()"), "state 3");
    }

    // An advertisement shows the banner in the lobby and in play, hides it elsewhere.
    private void adReceived() throws Exception {
        int[][] cases = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {5, 0}};
        activity.takeCalls();
        for (int[] c : cases) {
            gl(() -> { BridgeHook.setScreens(c[0], 1); return null; });
            gl(() -> { activity.adReceived(); return null; });
            expect(activity.takeCalls(), List.of(c[1] == 1 ? "showAdmob()" : "hideAdmob()"),
                    "screen " + c[0]);
        }
    }

    // Texts cross the boundary unchanged both ways: the native side holds standard UTF-8.
    private void japaneseText() throws Exception {
        activity.takeCalls();
        activity.answerUrlsWith(url -> url + "|" + JAPANESE);
        gl(() -> BridgeHook.requestURL(JAPANESE));
        expect(activity.takeCalls(), List.of("getDataFromURL(" + JAPANESE + ",1)"), "to Java");
        activity.runFrames(1);
        String expected = JAPANESE + "|" + JAPANESE;
        expect(gl(BridgeHook::lastAnswer), expected, "round trip");
        expect(Arrays.equals(gl(BridgeHook::lastAnswerBytes),
                expected.getBytes(StandardCharsets.UTF_8)), true, "native bytes are UTF-8");
    }

    // A second surface reloads and tells the game it is back, with the same application object.
    private void secondInit() throws Exception {
        long application = gl(BridgeHook::applicationAddress);
        activity.takeCalls();
        gl(BridgeHook::takeLog);
        expect(gl(BridgeHook::foregroundNotices), 0, "no notice at the first initialisation");
        activity.surfaceCreated(960, 640);
        expect(gl(BridgeHook::foregroundNotices), 1, "notice posted");
        expect(gl(BridgeHook::applicationAddress), application, "same application object");
        expect(activity.takeCalls(), List.of(), "no second launch");
        expect(Arrays.asList(gl(BridgeHook::takeLog)),
                List.of("renderer: surface recreated; no GL state to rebuild"), "reload log");
        int frames = gl(BridgeHook::frameCount);
        activity.runFrames(2);
        expect(gl(BridgeHook::frameCount), frames + 2, "frames go on");
    }

    // Touches arrive in design units (the 960 x 640 surface is twice the design size).
    private void inputAndLifecycle() throws Exception {
        gl(() -> {
            BridgeHook.watchInput();
            EngineRenderer.nativeTouchesBegin(3, 480f, 320f);
            EngineRenderer.nativeTouchesMove(3, 500f, 300f);
            EngineRenderer.nativeTouchesEnd(3, 0f, 0f);
            EngineRenderer.nativeTouchesMove(4, 1f, 1f);
            EngineRenderer.nativeTouchesBegin(5, 960f, 640f);
            EngineRenderer.nativeTouchesCancel(5, 960f, 640f);
            EngineRenderer.nativeKeyBack();
            return null;
        });
        expect(gl(BridgeHook::takeInput),
                "began 3 240,160;moved 3 250,170;ended 3 0,320;began 5 480,0;cancelled 5 480,0;back;",
                "input");
        int frames = gl(BridgeHook::frameCount);
        gl(() -> { EngineRenderer.nativeOnPause(); return null; });
        expect(gl(BridgeHook::directorPaused), true, "paused in the background");
        gl(() -> { EngineRenderer.nativeOnResume(); return null; });
        expect(gl(BridgeHook::directorPaused), false, "running again");
        activity.runFrames(1);
        expect(gl(BridgeHook::frameCount), frames + 1, "frame after resume");
    }

    // An answer made on another thread waits for the next frame on the GL thread.
    private void answerOffTheGlThread() throws Exception {
        activity.answerUrlsWith(url -> null);
        gl(() -> BridgeHook.requestURL("u"));
        activity.sendDataFromURL("from elsewhere", 1);
        expect(gl(BridgeHook::answerCount), 0, "not delivered off the GL thread");
        activity.runFrames(1);
        expect(gl(BridgeHook::answerCount), 1, "delivered with the next frame");
        expect(gl(BridgeHook::lastAnswer), "from elsewhere", "text");
    }

    // Without an activity object (getActivity returned null or threw) requests fail with the empty
    // text on the next frame, and other calls are dropped; nothing reaches Java.
    private void noActivityObject() throws Exception {
        List<Supplier<Object>> lookups = List.of(() -> null, () -> {
            throw new IllegalStateException("no activity yet");
        });
        List<String> boundLogs = List.of("java activity not bound: " + ACTIVITY
                + ".getActivity gave no object");
        List<List<String>> bindLogs = List.of(boundLogs,
                List.of("jni: getActivity threw an exception", boundLogs.get(0)));
        for (int i = 0; i < lookups.size(); ++i) {
            String way = i == 0 ? "null: " : "throws: ";
            activity.lookUpActivityWith(lookups.get(i));
            gl(BridgeHook::takeLog);
            gl(() -> { BridgeHook.bindActivity(); return null; });
            expect(gl(BridgeHook::hasActivity), false, way + "no activity bound");
            expect(Arrays.asList(gl(BridgeHook::takeLog)), bindLogs.get(i), way + "bind log");
            activity.takeCalls();

            int answers = gl(BridgeHook::answerCount);
            int url = gl(() -> BridgeHook.requestURL("http://s/a"));
            int page = gl(() -> BridgeHook.openWebView("http://s/b"));
            gl(() -> { BridgeHook.callSimple("myVibrate"); return null; });
            expect(activity.takeCalls(), List.of(), way + "calls reaching Java");
            expect(Arrays.asList(gl(BridgeHook::takeLog)), List.of(
                    "java call dropped: no activity object; request " + url + " fails on the next frame",
                    "java call dropped: no activity object; request " + page + " fails on the next frame",
                    "callJava_simple : myVibrate", "java call dropped: no activity object"),
                    way + "request log");
            expect(gl(BridgeHook::answerCount), answers, way + "nothing answered before the next frame");

            activity.runFrames(1);
            expect(gl(BridgeHook::answerCount), answers + 2, way + "both answered");
            expect(gl(BridgeHook::lastAnswer), "", way + "with the empty text");
            expect(gl(() -> BridgeHook.isPending(url)) || gl(() -> BridgeHook.isPending(page)), false,
                    way + "still pending");
        }
    }

    private <T> T gl(Callable<T> work) throws Exception { return activity.onGlThread(work); }

    private void expect(Object actual, Object expected, String what) {
        if (!actual.equals(expected)) fail(what + ": expected <" + expected + "> but was <" + actual + ">");
    }

    private void fail(String message) {
        ++failures;
        System.err.println("FAIL " + message);
    }

    private static void deleteTree(Path root) throws IOException {
        try (Stream<Path> paths = Files.walk(root)) {
            for (Path p : paths.sorted(Comparator.reverseOrder()).toList()) Files.deleteIfExists(p);
        }
    }
}
