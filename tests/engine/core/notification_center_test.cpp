/*
 * Checks that a post reaches the observers of its name in the order they were added, and that
 * observers may add or remove others while a post is under way. The callbacks note "target:name"
 * in calls, which is then compared with the expected sequence. The centre is one shared instance,
 * so registrations last until they are removed, and the table test clears its four targets before
 * each case.
 */
#include "engine/notification_center.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/containers.h"

namespace eng {
namespace {

class NotificationTest : public ::testing::Test {
  public:  // the table of cases below reaches in
    NotificationCenter& center() { return NotificationCenter::instance(); }
    // Adds an observer that records its name, then runs `also`.
    void observe(const void* target, const std::string& name, std::function<void()> also = {}) {
        center().addObserver(target, name, [this, target, name, also](Ref*) {
            // Works only because the targets are the C strings below; another kind of object could
            // not be read back as text.
            calls.push_back(std::string(static_cast<const char*>(target)) + ":" + name);
            if (also) also();
        });
    }

    std::vector<std::string> calls;
    const char* a = "a";
    const char* b = "b";
    const char* c = "c";
    const char* d = "d";
};

TEST_F(NotificationTest, PostsReachTheObserversOfTheNameInOrder) {
    Ptr<RefString> payload = make<RefString>("round 3");
    Ref* received = nullptr;
    center().addObserver(a, "round", [&](Ref* object) { received = object; });
    observe(b, "round");
    observe(c, "other");
    // A target may observe a name once. The second attempt returns false and leaves the first
    // callback in place.
    EXPECT_FALSE(center().addObserver(b, "round", [](Ref*) { FAIL() << "a second observer"; }));

    center().post("round", payload.get());
    EXPECT_EQ(received, payload.get());
    EXPECT_EQ(calls, std::vector<std::string>{"b:round"});

    center().removeObserver(b, "round");
    // Removes by target, with no need to give the name.
    center().removeAllObservers(a);
    calls.clear();
    center().post("round");
    center().post("other");
    EXPECT_EQ(calls, std::vector<std::string>{"c:other"});
    EXPECT_FALSE(center().hasObserver(a, "round"));
}

TEST_F(NotificationTest, ObserversMayChangeTheListDuringAPost) {
    struct Case {
        const char* what;
        std::function<void(NotificationTest&)> during;  // run by b's observer
        // The calls expected from the post during which b makes its change, and from the post
        // after it.
        std::vector<std::string> first, second;
    };
    const Case cases[] = {
        {"b removes itself",
         [](NotificationTest& t) { t.center().removeObserver(t.b, "go"); },
         {"a:go", "b:go", "c:go"},
         {"a:go", "c:go"}},
        {"b removes c, not yet called",
         [](NotificationTest& t) { t.center().removeObserver(t.c, "go"); },
         {"a:go", "b:go"},
         {"a:go", "b:go"}},
        {"b removes a, already called",
         [](NotificationTest& t) { t.center().removeAllObservers(t.a); },
         {"a:go", "b:go", "c:go"},
         {"b:go", "c:go"}},
        {"b removes everyone",
         [](NotificationTest& t) {
             // This includes b, whose callback is still running, and c, which loses its turn in
             // the same post.
             for (const void* target : {t.a, t.b, t.c}) t.center().removeAllObservers(target);
         },
         {"a:go", "b:go"},
         {}},
        {"b adds d",
         [](NotificationTest& t) { t.observe(t.d, "go"); },
         {"a:go", "b:go", "c:go"},
         {"a:go", "b:go", "c:go", "d:go"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (const void* target : {a, b, c, d}) center().removeAllObservers(target);
        calls.clear();
        observe(a, "go");
        // Captures that die with the callback: the removal must not destroy it while it runs.
        auto alive = std::make_shared<std::string>("still here");
        observe(b, "go", [this, &k, alive] {
            k.during(*this);
            EXPECT_EQ(*alive, "still here");
        });
        observe(c, "go");
        center().post("go");
        EXPECT_EQ(calls, k.first);
        calls.clear();
        center().post("go");  // b's change runs again, and is then a no-op
        // An observer added during a post waits for the next one, so d is missing from the first
        // list and last in the second. b's second attempt to add it is refused, so d is called
        // just once.
        EXPECT_EQ(calls, k.second);
    }
}

}  // namespace
}  // namespace eng
