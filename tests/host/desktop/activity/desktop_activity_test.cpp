/*
 * Runs DesktopActivity under the engine test fixture, with a loopback server in place of the web.
 * Game code calls JNIBridge, the activity fetches pages in the background, and answers reach the
 * receiver while a frame is stepped, so a test must step before it can expect one. What the player
 * would see is read from the activity's overlay: web view panel, advert banner, passing notices
 * and the notice of a lost save. The log is compared line by line in several tests and is
 * therefore cleared first. The last test lays out a page panel directly, without a fetch.
 */
#include "desktop_activity.h"

#include <gtest/gtest.h>
#include <algorithm>

#include <chrono>
#include <fstream>
#include <thread>

#include "GameApplication.h"
#include "app/DBClass.h"
#include "engine/bitmap_font.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "engine_fixture.h"
#include "loopback_http_server.h"
#include "online/JNIBridge.h"
#include "online/URLDelegator.h"
#include "page_panel.h"

using namespace std::chrono_literals;
using desktop::ActivityOverlay;
using desktop::DesktopActivity;
using hostcommon::test::LoopbackHttpServer;

namespace {

// Keeps each answer with the thread and the frame it came on.
class Receiver : public eng::Ref {
  public:
    // Records the thread that delivers the answer, so a test can prove that it is the engine's and
    // not a fetching one.
    void receive(std::string text) {
        answers.push_back(std::move(text));
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> answers;
    std::vector<std::thread::id> threads;
    AnswerGuard answerGuard{this};
};

class DesktopActivityTest : public eng::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        activity = std::make_unique<DesktopActivity>(2s);
        bridge()->setJNI(GameApplication::kActivityClassName);
        // Drops what the setup logged, so that tests see only lines of their own calls.
        eng::log::clear();
    }
    void TearDown() override {
        // The activity goes before the engine fixture is torn down, the reverse of the order in
        // SetUp.
        activity.reset();
        EngineTest::TearDown();
    }

    static JNIBridge* bridge() { return JNIBridge::getInstance(); }
    // Steps frames until every request is answered (or a generous limit passes).
    void stepUntilAnswered() {
        // Answers are handed over only during a frame, so waiting alone would never bring the
        // count to zero. The 10000 rounds of 1ms allow at least 10 seconds.
        for (int i = 0; i < 10000 && activity->unanswered() > 0; ++i) {
            std::this_thread::sleep_for(1ms);
            step();
        }
        // A failed ASSERT returns from this helper only; the calling test goes on to its own
        // checks.
        ASSERT_EQ(activity->unanswered(), 0u);
    }
    ActivityOverlay& overlay() { return activity->overlay(); }

    // Constructed before SetUp runs and destroyed after TearDown, so the server is there for the
    // whole life of the activity. Paths other than the two named ones get the plain rank text.
    LoopbackHttpServer server{[](const std::string& path) -> LoopbackHttpServer::Reply {
        if (path == "/android_rankView.php?cmd=abc")
            return {200,
                    "<html><head><meta name=\"tumbleport-answer\" content=\"myRank=4\"></head>"
                    "<body><p>Your rank: 4</p></body></html>"};
        if (path == "/gone") return {404, ""};
        return {200, "myRank=7&allUser=30"};
    }};
    std::unique_ptr<DesktopActivity> activity;
};

TEST_F(DesktopActivityTest, AnswersReachTheGameOnTheEngineThreadDuringAFrame) {
    auto receiver = eng::make<Receiver>();
    bridge()->callJava_getDataFromURL(
        server.baseUrl() + "android_getID.php?cmd=x+y/z=", receiver.get(), &Receiver::receive);
    bridge()->callJava_getDataFromURL(server.baseUrl() + "gone", receiver.get(),
                                      &Receiver::receive);
    // No frame has run since the requests, so there can be no answer yet, even if a fetch has
    // already finished.
    EXPECT_TRUE(receiver->answers.empty());
    stepUntilAnswered();
    ASSERT_EQ(receiver->answers.size(), 2u);
    // The two fetches may finish in either order; sorting puts the empty text of the 404 first.
    std::sort(receiver->answers.begin(), receiver->answers.end());
    EXPECT_EQ(receiver->answers, (std::vector<std::string>{"", "myRank=7&allUser=30"}));
    for (auto id : receiver->threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_TRUE(URLDelegator::getInstance()->pending().empty());
    // The two fetches run on their own threads and may reach the server in either order.
    std::vector<std::string> paths = server.paths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/android_getID.php?cmd=x+y/z="), paths.end())
        << "the query reaches the server unchanged";
}

TEST_F(DesktopActivityTest, NeverLogsTheAddress) {
    auto receiver = eng::make<Receiver>();
    // One request fails and the other succeeds, so both outcomes are checked for leaks of the
    // address into the log.
    bridge()->callJava_getDataFromURL(server.baseUrl() + "gone", receiver.get(),
                                      &Receiver::receive);
    bridge()->callJava_addWebView(server.baseUrl() + "secret", receiver.get(), &Receiver::receive);
    stepUntilAnswered();
    for (const auto& line : logLines()) {
        EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
}

TEST_F(DesktopActivityTest, AWebViewIsAPanelWithThePageText) {
    auto receiver = eng::make<Receiver>();
    bridge()->callJava_addWebView(server.baseUrl() + "android_rankView.php?cmd=abc", receiver.get(),
                                  &Receiver::receive);
    // The panel exists as soon as the call returns, with a placeholder text until the page
    // arrives.
    ASSERT_NE(overlay().webView(), nullptr);
    EXPECT_EQ(overlay().webView()->position(), eng::Vec2(12, 45));
    EXPECT_EQ(overlay().webView()->contentSize(), eng::Size(170, 225));
    EXPECT_EQ(overlay().webViewText(), "Loading...");

    stepUntilAnswered();
    // The panel shows the page; the game gets the answer its meta element carries.
    EXPECT_EQ(receiver->answers, std::vector<std::string>{"myRank=4"});
    EXPECT_EQ(overlay().webViewText(), "Your rank: 4");
    EXPECT_EQ(overlay().root()->parent(), director().runningScene());
    // The lobby is not in its web-view state, so the answer's visibility refresh hid it.
    EXPECT_FALSE(overlay().webView()->isVisible());

    // These bridge calls act at once, without a step in between.
    bridge()->callJava_simple("showWebView");
    EXPECT_TRUE(overlay().webView()->isVisible());
    bridge()->callJava_simple("deleteWebView");
    EXPECT_EQ(overlay().webView(), nullptr);
}

TEST_F(DesktopActivityTest, AFailedPageSaysSoAndAnswersTheEmptyText) {
    // With this lobby state the visibility refresh that follows the answer leaves the panel shown;
    // in the test above it was hidden. The failure message would otherwise not be visible to the
    // player.
    DBClass::sharedInstance()->lobbyState = 9;
    auto receiver = eng::make<Receiver>();
    bridge()->callJava_addWebView(server.baseUrl() + "gone", receiver.get(), &Receiver::receive);
    stepUntilAnswered();
    EXPECT_EQ(receiver->answers, std::vector<std::string>{""});
    EXPECT_EQ(overlay().webViewText(), "The page could not be loaded.");
    EXPECT_TRUE(overlay().webView()->isVisible());
}

TEST_F(DesktopActivityTest, TheOverlayFollowsTheRunningScene) {
    // The overlay is attached to the running scene during a frame, so a step is needed both here
    // and after the scene is replaced.
    step();
    EXPECT_EQ(overlay().root()->parent(), scene());
    auto next = eng::Scene::create();
    director().replaceScene(next.get());
    step();
    EXPECT_EQ(overlay().root()->parent(), next.get());
    EXPECT_EQ(overlay().root()->zOrder(), ActivityOverlay::kZOrder);
}

TEST_F(DesktopActivityTest, BannerCallsAreLoggedAndDrawNothingUnlessTheAdSlotIsAskedFor) {
    // Both passes expect the same log lines; only what is drawn depends on the ad slot.
    for (bool adSlot : {false, true}) {
        SCOPED_TRACE(adSlot ? "with the ad slot" : "without");
        activity->showAdSlot(adSlot);
        eng::log::clear();
        bridge()->callJava_simple("showAdmob");
        step();
        EXPECT_EQ(overlay().banner()->isVisible(), adSlot);
        bridge()->callJava_simple("hideAdmob");
        EXPECT_FALSE(overlay().banner()->isVisible());
        bridge()->callJava_simple("refreshAD");
        step();
        EXPECT_EQ(overlay().notice()->isVisible(), adSlot) << "the refreshed advert's notice";
        EXPECT_EQ(logLines(), (std::vector<std::string>{
                                  "callJava_simple : showAdmob", "desktop activity: showAdmob",
                                  "callJava_simple : hideAdmob", "desktop activity: hideAdmob",
                                  "callJava_simple : refreshAD", "desktop activity: refreshAD"}));
        // Lets the notice run out, so that none is left over when the next pass begins.
        step(ActivityOverlay::kNoticeFrames);
    }
}

TEST_F(DesktopActivityTest, AVibrationShakesTheSceneAndPutsItBack) {
    scene()->setPosition(10, 20);
    bridge()->callJava_simple("myVibrate");
    std::vector<float> xs;
    // Takes one step more than the shake has offsets, so the last sample is the position after the
    // shake has ended.
    for (size_t i = 0; i <= std::size(ActivityOverlay::kShake); ++i) {
        step();
        xs.push_back(scene()->position().x);
        EXPECT_EQ(scene()->position().y, 20);
    }
    // The scene rests at x = 10, so the first offsets are +3 and -3, giving 13 and 7, and the last
    // sample is 10 again.
    EXPECT_EQ(xs.front(), 13);
    EXPECT_EQ(xs[1], 7);
    EXPECT_EQ(xs.back(), 10);
    EXPECT_FALSE(overlay().isShaking());
}

TEST_F(DesktopActivityTest, StorePagesLogAndShowANotice) {
    for (const char* method : {"showMoreApps", "showReview"}) {
        SCOPED_TRACE(method);
        eng::log::clear();
        bridge()->callJava_simple(method);
        EXPECT_EQ(logLines(),
                  (std::vector<std::string>{std::string("callJava_simple : ") + method,
                                            std::string("desktop activity: ") + method}));
        step();
        EXPECT_TRUE(overlay().notice()->isVisible());
        EXPECT_FALSE(overlay().notice()->string().empty());
        // One step made the notice visible; after kNoticeFrames more it must be gone.
        step(ActivityOverlay::kNoticeFrames);
        EXPECT_FALSE(overlay().notice()->isVisible());
    }
}

}  // namespace

namespace {

// A layer that notes every touch that reaches it, before the game's own delegates.
class TapCounter : public eng::Layer {
  public:
    TapCounter() { setTouchEnabled(true); }
    void registerWithTouchDispatcher() override {
        // Registers ahead of delegates with a higher priority number and swallows the touches it
        // claims, so a tap missing from the count was taken by something even earlier.
        eng::Director::instance().touchDispatcher().addTargetedDelegate(this, -1000, true);
    }
    // The comma operator counts the tap and then returns true, which claims the touch.
    bool touchBegan(eng::Touch*) override { return ++taps, true; }
    int taps = 0;
};

// A lost save is shown over the game until the player taps it away, and that tap is its alone.
TEST_F(DesktopActivityTest, ALostSaveIsShownUntilTappedAway) {
    auto counter = eng::make<TapCounter>();
    scene()->addChild(counter.get());
    // A plain file where the store's folder should be.
    std::ofstream(tempDir() / "not-a-folder") << "x";
    eng::KeyValueStore::instance().setPath(tempDir() / "not-a-folder" / "UserDefault.sqlite");
    eng::KeyValueStore::instance().setInt("myCoin", 5);
    eng::KeyValueStore::instance().flush();
    step();
    desktop::SaveNotice* notice = overlay().saveNotice();
    ASSERT_TRUE(notice->isShowing());
    EXPECT_NE(notice->text()->string().find("progress cannot be saved: cannot use "),
              std::string::npos)
        << notice->text()->string();
    // Three times the life of a passing notice, to show that this one has no time limit.
    step(ActivityOverlay::kNoticeFrames * 3);
    EXPECT_TRUE(notice->isShowing()) << "it waits for the player";

    touchDown(0, 240, 200);  // elsewhere: the game's
    touchUp(0, 240, 200);
    EXPECT_EQ(counter->taps, 1);
    EXPECT_TRUE(notice->isShowing());
    // The count stays at 1 although the counter sits at priority -1000: the notice takes the touch
    // before it and closes.
    touchDown(0, 240, 310);  // on the notice
    touchUp(0, 240, 310);
    EXPECT_EQ(counter->taps, 1);
    EXPECT_FALSE(notice->isShowing());
    // Points the store back at the fixture's own path, so that nothing later tries to write below
    // the plain file.
    eng::KeyValueStore::instance().setPath(storePath());
}

}  // namespace

namespace {

// The lobby's panel is narrow: the table's columns still line up, numbers on the right, flags
// as pictures, the heading in the game's bitmap font, all inside the box.
TEST_F(DesktopActivityTest, APageIsLaidOutAsAFormattedPanel) {
    using hostcommon::PageBlock;
    using hostcommon::PageCell;
    using hostcommon::PageRow;
    // The defaults describe a plain left-aligned text cell; a flag is a cell with an empty text
    // and a picture name.
    auto cell = [](std::string text, std::string picture = "", bool header = false,
                   bool right = false) {
        PageCell c;
        c.text = std::move(text);
        c.picture = std::move(picture);
        c.header = header;
        c.alignRight = right;
        return c;
    };
    auto row = [&](std::string rank, std::string flag, std::string name, std::string score,
                   bool marked = false) {
        return PageRow{{cell(rank), cell("", flag), cell(name), cell(score, "", false, true)},
                       marked};
    };
    std::vector<PageBlock> blocks = {
        {PageBlock::Kind::Heading, "Unlimited ranking", {}},
        {PageBlock::Kind::Paragraph, "Your rank: 2", {}},
        {PageBlock::Kind::Table,
         "",
         {PageRow{{cell("#", "", true), cell("", "", true), cell("name", "", true),
                   cell("score", "", true, true)},
                  false},
          row("1", "us.png", "Bob", "187755"), row("2", "jp.png", "Ann", "99", true),
          row("3", "xx-none.png", "Zed", "7")}},
    };
    // Narrower than the table would like, so the layout has to fit it; the checks at the end
    // compare with this width.
    const eng::Size box{160, 215};
    auto panel = desktop::PagePanel::create(blocks, box);
    scene()->addChild(panel.get());
    // The text form joins cells with " | " and rows with newlines. A picture cell gives its file
    // name, and the empty heading cell leaves the two bars with nothing but spaces between them.
    EXPECT_EQ(panel->text(),
              "Unlimited ranking\nYour rank: 2\n# |  | name | score\n1 | us.png | Bob | 187755\n"
              "2 | jp.png | Ann | 99\n3 | xx-none.png | Zed | 7");
    const auto& children = panel->children();
    // One child for each block, in the order of the blocks, which makes the table child 2.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_NE(dynamic_cast<eng::BitmapFontLabel*>(children[0].get()), nullptr);
    eng::Node* table = children[2].get();
    // Every cell's box in the panel's coordinates.
    auto boxOf = [&](eng::Node* n) {
        eng::Rect r = n->boundingBox();
        // A cell's bounding box is in the table's own coordinates, so it is scaled and then moved
        // by the table's position. With a table at x = 10 and scale 0.5, a cell at x = 40 lands at
        // 10 + 40 * 0.5 = 30.
        float s = table->scaleX();
        return eng::Rect{table->position().x + r.origin.x * s, table->position().y + r.origin.y * s,
                         r.size.width * s, r.size.height * s};
    };
    std::vector<eng::Node*> cells;
    int pictures = 0;
    for (const auto& child : table->children()) {
        if (dynamic_cast<eng::ColorLayer*>(child.get())) continue;  // the own row's back
        cells.push_back(child.get());
        if (dynamic_cast<eng::Sprite*>(child.get())) ++pictures;
    }
    // 4 rows of 4 columns, the empty heading cell included. They come row by row, so the cell in
    // row r and column c is cells[r * 4 + c].
    ASSERT_EQ(cells.size(), 16u);
    EXPECT_EQ(pictures, 2) << "the flags the asset pack has; the other shows its text";
    // Row 0 is the heading. Names must share its left edge, while scores must share its right
    // edge, because their widths differ: "187755" starts further left than "7".
    for (size_t r = 1; r < 4; ++r) {
        EXPECT_NEAR(boxOf(cells[r * 4 + 2]).origin.x, boxOf(cells[2]).origin.x, 0.01) << r;
        eng::Rect score = boxOf(cells[r * 4 + 3]), head = boxOf(cells[3]);
        EXPECT_NEAR(score.origin.x + score.size.width, head.origin.x + head.size.width, 0.01) << r;
    }
    // The 0.01 of slack absorbs float rounding from the scaling.
    for (eng::Node* cell : cells) {
        eng::Rect b = boxOf(cell);
        EXPECT_GE(b.origin.x, -0.01);
        EXPECT_LE(b.origin.x + b.size.width, box.width + 0.01);
        EXPECT_GE(b.origin.y, -0.01);
    }
}

}  // namespace
