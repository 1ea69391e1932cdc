/*
 * Checks the ownership rules of the reference-counted dictionary and array. Probe objects count
 * their destructions, so the tests can tell which removal or replacement dropped the last
 * reference; lookups, order and out-of-range access are checked along the way.
 */
#include "engine/containers.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// Counts its destructions, to show who holds it.
struct Probe : Ref {
    explicit Probe(int* destroyed) : destroyed(destroyed) {}
    ~Probe() override { ++*destroyed; }
    int* destroyed;
};

TEST(ContainersTest, DictionaryHoldsItsMembersUntilRemovedOrDestroyed) {
    int destroyed = 0;
    Ptr<Dictionary> dict = make<Dictionary>();
    auto* kept = new Probe(&destroyed);
    auto* removed = new Probe(&destroyed);
    auto* replaced = new Probe(&destroyed);
    dict->set("kept", kept);
    dict->set("removed", removed);
    dict->set("replaced", replaced);
    dict->set("text", make<RefString>("ja"));
    EXPECT_EQ(kept->refCount(), 1);

    EXPECT_TRUE(dict->remove("removed"));
    EXPECT_FALSE(dict->remove("removed"));
    // Drops the last reference to the replaced probe, the second destruction after the removed
    // one, and leaves kept stored under two keys.
    dict->set("replaced", kept);
    EXPECT_EQ(destroyed, 2);
    dict->set("text", nullptr);  // setting null removes the key
    EXPECT_EQ(dict->get("text"), nullptr);

    EXPECT_EQ(dict->keys(), (std::vector<std::string>{"kept", "replaced"}));
    EXPECT_EQ(dict->count(), 2u);
    EXPECT_EQ(dict->get("kept"), kept);
    EXPECT_EQ(dict->getAs<Probe>("kept"), kept);
    EXPECT_EQ(dict->getAs<RefString>("kept"), nullptr);
    EXPECT_EQ(dict->get("absent"), nullptr);

    // Both keys let go of kept, yet it is destroyed once: 2 + 1 = 3.
    dict = nullptr;
    EXPECT_EQ(destroyed, 3);
}

TEST(ContainersTest, ArrayKeepsOrderAndHoldsItsMembers) {
    int destroyed = 0;
    Ptr<Array> list = make<Array>();
    Ptr<Probe> first = make<Probe>(&destroyed);
    list->add(first);
    list->add(new Probe(&destroyed));
    list->add(first);
    EXPECT_EQ(list->count(), 3u);
    // Two slots in the list and the local pointer make three references.
    EXPECT_EQ(first->refCount(), 3);

    // Leaves the unnamed probe at 0 and first at 1, so removing index 0 next destroys that probe.
    EXPECT_TRUE(list->remove(first));  // the first occurrence only
    EXPECT_EQ(list->at(1), first.get());
    list->removeAt(0);
    EXPECT_EQ(destroyed, 1);
    list->removeAt(5);  // out of range: nothing
    EXPECT_EQ(list->at(5), nullptr);
    EXPECT_TRUE(list->contains(first));

    int seen = 0;
    for (const Ptr<Ref>& member : *list) seen += member.get() == first.get();
    EXPECT_EQ(seen, 1);
    list->clear();
    EXPECT_FALSE(list->remove(first));
    EXPECT_EQ(first->refCount(), 1);
}

}  // namespace
}  // namespace eng
