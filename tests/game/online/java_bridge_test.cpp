/*
 * Follows a request from game code through JNIBridge to a recorded Java activity, and its answer
 * back through URLDelegator to the receiver's callback. The tests read what reached Java from
 * activity.calls and play the Java side themselves by handing an answer and a request id to the
 * registry. Three fixtures put the bridge in three states: bound to an activity, never given a
 * class, and given a class whose getActivity yields no object. Many tests write ids as literals,
 * so they rely on the registry counting from 0 at the start of each test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/DBClass.h"
#include "engine/log.h"
#include "engine_fixture.h"
#include "online/JNIBridge.h"
#include "online/URLDelegator.h"
#include "recording_activity.h"

using online_test::kActivityClass;
using online_test::Receiver;
using online_test::RecordingActivity;

namespace {

class JavaBridgeTest : public eng::test::EngineTest {
  protected:
    // The activity member is built before SetUp runs, so setJNI already finds a runtime to bind
    // to. The log is cleared last, which lets the tests compare the whole log and not just its
    // tail.
    void SetUp() override {
        EngineTest::SetUp();
        bridge()->setJNI(kActivityClass);
        eng::log::clear();
    }

    static JNIBridge* bridge() { return JNIBridge::getInstance(); }
    static URLDelegator* registry() { return URLDelegator::getInstance(); }
    // Passes a bare pointer, so the caller has to hold its own reference for as long as it expects
    // an answer.
    void fetch(const std::string& url, Receiver* to) {
        bridge()->callJava_getDataFromURL(url, to, &Receiver::receive);
    }
    void openWebView(const std::string& url, Receiver* to) {
        bridge()->callJava_addWebView(url, to, &Receiver::receive);
    }

    // Lives from before SetUp until after TearDown, so the Java runtime stays installed for the
    // whole test.
    RecordingActivity activity;
};

TEST_F(JavaBridgeTest, SetJNIBindsTheActivityThroughGetActivity) {
    EXPECT_EQ(bridge()->activityClassName(), kActivityClass);
    EXPECT_TRUE(bridge()->hasActivity());
    bridge()->callJava_simple("showReview");
    EXPECT_EQ(activity.calls, std::vector<std::string>{"showReview()"});
    EXPECT_EQ(logLines(), std::vector<std::string>{"callJava_simple : showReview"});
}

TEST_F(JavaBridgeTest, RequestsTakeConsecutiveIdsAcrossFetchesAndWebViews) {
    auto receiver = eng::make<Receiver>();
    // The characters +, / and = in the address must come out on the Java side unchanged.
    fetch("http://host/a?cmd=x+y/z=", receiver);
    openWebView("http://host/b", receiver);
    fetch("http://host/c", receiver);
    // One counter serves both kinds of request, giving 1, 2 and 3 here. The id is the last
    // argument in both signatures, and Java hands it back with the answer.
    EXPECT_EQ(activity.calls,
              (std::vector<std::string>{"getDataFromURL(http://host/a?cmd=x+y/z=,1)",
                                        "addWebView(http://host/b,12,50,170,225,2)",
                                        "getDataFromURL(http://host/c,3)"}));
    EXPECT_EQ(registry()->lastId(), 3);
    EXPECT_EQ(registry()->pending().size(), 3u);
}

TEST_F(JavaBridgeTest, AnAnswerReachesItsTargetOnceAndLeavesTheRegistry) {
    auto first = eng::make<Receiver>();
    auto second = eng::make<Receiver>();
    fetch("u1", first);
    fetch("u2", second);
    // Answers may come in another order than the requests. An empty text is still an answer and
    // calls the receiver.
    registry()->sendDataFromURL("", 2);
    registry()->sendDataFromURL("myRank=4&allUser=9", 1);
    EXPECT_EQ(first->answers, std::vector<std::string>{"myRank=4&allUser=9"});
    EXPECT_EQ(second->answers, std::vector<std::string>{""});
    EXPECT_TRUE(registry()->pending().empty());
    // Delivering a plain data answer logs nothing, so a line in the log would mean a failed
    // lookup.
    EXPECT_EQ(logLines(), std::vector<std::string>{});

    // Request 1 left the registry with its first answer, so a repeated one is only logged and does
    // not reach the receiver.
    registry()->sendDataFromURL("again", 1);
    EXPECT_EQ(first->answers.size(), 1u);
    EXPECT_EQ(logLines(), std::vector<std::string>{"not found!!!"});
}

TEST_F(JavaBridgeTest, AReceiverMaySendItsNextRequestFromItsCallback) {
    // Receiver::receive is not virtual, so this one hides it. The tests must pass &Chain::receive
    // to have it called.
    struct Chain : Receiver {
        void receive(std::string text) {
            answers.push_back(text);
            // Registers a new request while sendDataFromURL is still delivering the old one, so
            // the registry must cope with being changed during a delivery.
            JNIBridge::getInstance()->callJava_getDataFromURL("next", this, &Chain::receive);
        }
    };
    auto chain = eng::make<Chain>();
    bridge()->callJava_getDataFromURL("first", chain.get(), &Chain::receive);
    registry()->sendDataFromURL("one", 1);
    EXPECT_EQ(chain->answers, std::vector<std::string>{"one"});
    // The callback ran once and left request 2 waiting. Nothing answers that one, so the chain
    // stops here.
    EXPECT_TRUE(registry()->isPending(2));
    EXPECT_FALSE(registry()->isPending(1));
}

TEST_F(JavaBridgeTest, AReceiverThatWithdrewOrDiedGetsNoLateAnswer) {
    // A receiver can leave by withdrawing itself or by dying, when its AnswerGuard withdraws for
    // it. Both ways must leave the registry in the same state.
    for (bool dies : {false, true}) {
        SCOPED_TRACE(dies ? "died" : "withdrew");
        eng::log::clear();
        auto lobby = eng::make<Receiver>();
        auto client = eng::make<Receiver>();
        // The registry is not reset between the two passes, so the ids are counted from the last
        // one: 1 to 3 in the first pass, 4 to 6 in the second.
        int32_t first = registry()->lastId() + 1;
        openWebView("rank", lobby);
        fetch("score", client);
        fetch("more", lobby);
        // Dropping the only reference destroys the receiver here, with two of its requests still
        // open.
        if (dies)
            lobby = nullptr;
        else
            registry()->withdrawTarget(lobby);
        // Only the client's request is left, the middle one of the three. Withdrawing a target
        // removes all its requests and leaves the others alone.
        EXPECT_EQ(registry()->pending().size(), 1u);
        EXPECT_TRUE(registry()->isPending(first + 1));

        // The first two answers are for withdrawn requests and log one "not found!!!" each. The
        // web view answer logs further lines as well, which is why the lines are counted below and
        // not compared.
        registry()->sendWebViewData("myRank=1", first);
        registry()->sendDataFromURL("late", first + 2);
        registry()->sendDataFromURL("ok", first + 1);
        if (lobby) {
            EXPECT_TRUE(lobby->answers.empty());
        }
        EXPECT_EQ(client->answers, std::vector<std::string>{"ok"});
        auto lines = logLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "not found!!!"), 2);
    }
}

TEST_F(JavaBridgeTest, AReceiverFreedByItsOwnAnswerWithdrawsItsOtherRequests) {
    struct SelfReleasing : Receiver {
        void receive(std::string text) {
            // Must come before self is cleared, since answers is a member and goes with the
            // object.
            answers.push_back(text);
            self = nullptr;  // the last reference: the receiver dies inside its callback
        }
        eng::Ptr<SelfReleasing> self;
    };
    // The object is owned only by its own self member, so this raw pointer is valid just until the
    // first answer arrives. The checks after that touch only the registry and the log.
    auto* receiver = new SelfReleasing();
    receiver->self = receiver;
    bridge()->callJava_getDataFromURL("first", receiver, &SelfReleasing::receive);
    bridge()->callJava_addWebView("second", receiver, &SelfReleasing::receive);
    registry()->sendDataFromURL("one", 1);
    // Answer 1 used up its own request, and the dying receiver's guard took request 2 out while
    // the delivery was still running.
    EXPECT_TRUE(registry()->pending().empty());
    registry()->sendWebViewData("two", 2);
    EXPECT_EQ(logLines().front(), "not found!!!");
}

TEST_F(JavaBridgeTest, AMissingRequestMethodRegistersNothing) {
    // The method goes away after setJNI has run, so the bridge has to notice its absence when the
    // call is made.
    activity.undefine("getDataFromURL", "(Ljava/lang/String;I)V");
    auto receiver = eng::make<Receiver>();
    fetch("u", receiver);
    // The method is looked up before an id is taken, so the failed fetch uses none up and the web
    // view below gets id 1.
    EXPECT_EQ(registry()->lastId(), 0);
    EXPECT_TRUE(registry()->pending().empty());
    EXPECT_TRUE(activity.calls.empty());
    EXPECT_EQ(logLines(), std::vector<std::string>{
                              "java method not found: com.brenvik.Tumbleport.VexActivityBase."
                              "getDataFromURL (Ljava/lang/String;I)V"});
    openWebView("w", receiver);
    EXPECT_EQ(registry()->lastId(), 1);
}

TEST_F(JavaBridgeTest, AMissingSimpleMethodOnlyLogs) {
    bridge()->callJava_simple("noSuchMethod");
    EXPECT_TRUE(activity.calls.empty());
    // The call is logged before the lookup, so a missing method leaves two lines.
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "callJava_simple : noSuchMethod",
                              "java method not found: com.brenvik.Tumbleport.VexActivityBase."
                              "noSuchMethod ()V"}));
}

// Installs the activity but leaves out setJNI, so each test decides whether and with which class
// the bridge is bound.
class UnboundBridgeTest : public eng::test::EngineTest {
  protected:
    RecordingActivity activity;
};

TEST_F(UnboundBridgeTest, CallsBeforeSetJNIFindNoClassAndDoNothing) {
    JNIBridge* bridge = JNIBridge::getInstance();
    auto receiver = eng::make<Receiver>();
    bridge->callJava_simple("showAdmob");
    bridge->callJava_getDataFromURL("u", receiver.get(), &Receiver::receive);
    EXPECT_TRUE(activity.calls.empty());
    EXPECT_EQ(URLDelegator::getInstance()->lastId(), 0);
    // With no class set, the class name in front of the dot is empty.
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{
                  "callJava_simple : showAdmob", "java method not found: .showAdmob ()V",
                  "java method not found: .getDataFromURL (Ljava/lang/String;I)V"}));
}

TEST_F(UnboundBridgeTest, AnUnknownActivityClassBindsNothing) {
    JNIBridge* bridge = JNIBridge::getInstance();
    bridge->setJNI("com.example.Other");
    EXPECT_FALSE(bridge->hasActivity());
    // The name is kept even though no such class was found, so hasActivity is the one to ask
    // whether the binding worked.
    EXPECT_EQ(bridge->activityClassName(), "com.example.Other");
    bridge->callJava_simple("myVibrate");
    EXPECT_TRUE(activity.calls.empty());
}

// The recording activity whose static getActivity gives no object, as when it returns null or
// throws.
class ActivityWithoutObject : public RecordingActivity {
  protected:
    // Lets the recording activity do the lookup, then swaps a static method it found for one that
    // returns no object. Instance methods pass through unchanged, so later calls fail for want of
    // an object and not as missing methods. A failed lookup stays null.
    std::unique_ptr<JavaMethod> lookUp(const std::string& className, const std::string& name,
                                       const std::string& signature, bool isStatic) override {
        auto found = RecordingActivity::lookUp(className, name, signature, isStatic);
        if (!found || !isStatic) return found;
        struct NoObject : JavaMethod {
            using JavaMethod::JavaMethod;
            JavaObject callStaticObject() override { return {}; }
            void invokeVoid(const JavaObject&, const std::vector<JavaArgument>&) override {}
        };
        return std::make_unique<NoObject>(signature);
    }
};

class NoActivityObjectTest : public eng::test::EngineTest {
  protected:
    ActivityWithoutObject activity;
};

TEST_F(NoActivityObjectTest, RequestsFailOnTheNextFrameAndOtherCallsAreDropped) {
    JNIBridge* bridge = JNIBridge::getInstance();
    bridge->setJNI(kActivityClass);
    EXPECT_FALSE(bridge->hasActivity());
    EXPECT_EQ(logLines(), std::vector<std::string>{"java activity not bound: "
                                                   "com.brenvik.Tumbleport.VexActivityBase."
                                                   "getActivity gave no object"});
    eng::log::clear();

    auto receiver = eng::make<Receiver>();
    auto gone = eng::make<Receiver>();
    // Unlike a missing method, a missing object still lets a request take its id and register,
    // because its failure is delivered later as an empty answer.
    bridge->callJava_getDataFromURL("u", receiver.get(), &Receiver::receive);
    bridge->callJava_addWebView("w", receiver.get(), &Receiver::receive);
    bridge->callJava_getDataFromURL("g", gone.get(), &Receiver::receive);
    // Withdraws request 3 before its failure is due. The failure still runs on the next frame and
    // ends as the "not found!!!" line.
    gone = nullptr;
    bridge->callJava_simple("myVibrate");
    EXPECT_TRUE(activity.calls.empty());
    EXPECT_EQ(URLDelegator::getInstance()->lastId(), 3);
    // The failure waits a frame, so a receiver is never called back from inside its own request.
    EXPECT_TRUE(receiver->answers.empty()) << "not before the next frame";
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{
                  "java call dropped: no activity object; request 1 fails on the next frame",
                  "java call dropped: no activity object; request 2 fails on the next frame",
                  "java call dropped: no activity object; request 3 fails on the next frame",
                  "callJava_simple : myVibrate", "java call dropped: no activity object"}));
    eng::log::clear();

    // One frame fails the requests in order: 1 as plain data without a log line, 2 as a web view
    // answer that also tries to hide the web view, 3 without a target.
    step();
    EXPECT_EQ(receiver->answers, (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(URLDelegator::getInstance()->pending().empty());
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"received WebView", "throwable", "hideWebView",
                                        "callJava_simple : hideWebView",
                                        "java call dropped: no activity object", "not found!!!"}));
    step();
    EXPECT_EQ(receiver->answers.size(), 2u) << "answered once";
}

// One web view answer: the state it arrives in, whether its id belongs to a waiting request, and
// the complete log and the single Java call expected from it.
struct WebViewCase {
    int lobbyState;
    bool registered;
    std::vector<std::string> log;
    std::string call;
};

// States 1 and 10 stand for all others than 9. An answer nobody waits for still shows or hides the
// web view; it only reaches no receiver and logs "not found!!!" first.
TEST_F(JavaBridgeTest, AWebViewAnswerShowsTheWebViewOnlyInLobbyState9) {
    const WebViewCase cases[] = {
        {9,
         true,
         {"received WebView", "throwable", "showWebView", "callJava_simple : showWebView"},
         "showWebView()"},
        {9,
         false,
         {"not found!!!", "received WebView", "showWebView", "callJava_simple : showWebView"},
         "showWebView()"},
        {1,
         true,
         {"received WebView", "throwable", "hideWebView", "callJava_simple : hideWebView"},
         "hideWebView()"},
        {10,
         false,
         {"not found!!!", "received WebView", "hideWebView", "callJava_simple : hideWebView"},
         "hideWebView()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "lobbyState " << c.lobbyState << " registered " << c.registered);
        DBClass::sharedInstance()->lobbyState = c.lobbyState;
        auto receiver = eng::make<Receiver>();
        // The id the next request would get. In the unregistered cases no request is made, so the
        // registry does not know it.
        int32_t id = registry()->lastId() + 1;
        if (c.registered) openWebView("page", receiver);
        // Cleared after the request, so that its addWebView call does not count among the effects
        // of the answer.
        eng::log::clear();
        activity.calls.clear();
        registry()->sendWebViewData("myRank=3", id);
        EXPECT_EQ(logLines(), c.log);
        EXPECT_EQ(activity.calls, std::vector<std::string>{c.call});
        EXPECT_EQ(receiver->answers.size(), c.registered ? 1u : 0u);
    }
}

TEST_F(JavaBridgeTest, AnAdvertisementShowsTheBannerOnlyInTheLobbyAndInPlay) {
    // Scenes 2 and 3 show the banner. The neighbours 1 and 4, and the negative value, show that
    // everything else listed hides it.
    const std::pair<int, const char*> cases[] = {
        {0, "hideAdmob()"}, {1, "hideAdmob()"}, {2, "showAdmob()"},
        {3, "showAdmob()"}, {4, "hideAdmob()"}, {-1, "hideAdmob()"},
    };
    for (const auto& [scene, call] : cases) {
        SCOPED_TRACE(scene);
        DBClass::sharedInstance()->currentScene = scene;
        activity.calls.clear();
        registry()->adReceived();
        EXPECT_EQ(activity.calls, std::vector<std::string>{call});
    }
}

}  // namespace
