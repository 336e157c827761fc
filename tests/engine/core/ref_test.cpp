/*
 * Tests reference counting: the autorelease pool, RefPtr, RefVector and createAutoreleased. Each
 * Thing can log its id when destroyed, so tests see when and in what order objects die, and the
 * fixture compares the number of live Refs before and after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/ref.h"

namespace {

using engine::AutoreleasePool;
using engine::Ref;
using engine::RefPtr;
using engine::RefVector;

class Thing : public Ref {
  public:
    explicit Thing(std::vector<int>* deaths = nullptr, int id = 0) : deaths_(deaths), id_(id) {}
    ~Thing() override {
        if (deaths_) deaths_->push_back(id_);
    }
    // A strong link: destroying this object also drops its hold on the next one.
    RefPtr<Thing> next;  // for chains

  private:
    std::vector<int>* deaths_;
    int id_;
};

class Ownership : public ::testing::Test {
  protected:
    void SetUp() override {
        // Objects still waiting in the pool would otherwise be counted in the baseline and then
        // vanish during the test.
        AutoreleasePool::shared().drain();
        live_ = Ref::liveCount();
    }
    void TearDown() override {
        // Objects a test left to the pool are freed first, so that only real leaks remain in the
        // count.
        AutoreleasePool::shared().drain();
        EXPECT_EQ(Ref::liveCount(), live_) << "a test leaked Refs";
    }
    int live_ = 0;
};

TEST_F(Ownership, AutoreleasedObjectLivesUntilTheDrain) {
    std::vector<int> deaths;
    auto* t = new Thing(&deaths, 1);
    t->autorelease();
    EXPECT_TRUE(deaths.empty());
    EXPECT_TRUE(AutoreleasePool::shared().contains(t));
    AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, std::vector<int>{1});
}

TEST_F(Ownership, RetainKeepsAnObjectPastTheDrain) {
    std::vector<int> deaths;
    auto* t = new Thing(&deaths, 1);
    t->autorelease();
    t->retain();
    AutoreleasePool::shared().drain();
    EXPECT_TRUE(deaths.empty());
    // The creation reference went to the pool and was dropped by the drain, leaving just the one
    // from retain.
    EXPECT_EQ(t->referenceCount(), 1);
    t->release();
    EXPECT_EQ(deaths, std::vector<int>{1});
}

TEST_F(Ownership, ObjectsAutoreleasedDuringADrainGoInTheSameDrain) {
    // The head's destructor drops the last strong link to the tail, which the
    // tail's autorelease then frees in the same drain.
    std::vector<int> deaths;
    auto* head = new Thing(&deaths, 1);
    auto* tail = new Thing(&deaths, 2);
    head->next = tail;
    tail->retain();
    tail->autorelease();  // balanced by the retain above: the pool's reference
    // The tail now has two references, the pool's and the one in head->next, so it dies only when
    // both are gone.
    tail->release();
    head->autorelease();
    AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths.size(), 2u);
    EXPECT_EQ(AutoreleasePool::shared().size(), 0u);
}

TEST_F(Ownership, RefPtrAssignmentRetainsNewBeforeReleasingOld) {
    std::vector<int> deaths;
    RefPtr<Thing> a(new Thing(&deaths, 1));
    a->release();  // RefPtr now holds the only reference
    a = a.get();   // self-assignment must not free it
    EXPECT_TRUE(deaths.empty());
    // Replacing with an object owned only by the old one.
    auto* inner = new Thing(&deaths, 2);
    a->next = inner;
    inner->release();
    // The inner object is owned only by the one being replaced. Releasing the old one first would
    // destroy both and leave a pointing at freed memory.
    a = a->next.get();
    EXPECT_EQ(deaths, std::vector<int>{1});
    a.reset();
    EXPECT_EQ(deaths, (std::vector<int>{1, 2}));
}

TEST_F(Ownership, RefVectorRetainsAndReleasesItsElements) {
    std::vector<int> deaths;
    {
        RefVector<Thing> v;
        auto* t = new Thing(&deaths, 1);
        v.pushBack(t);
        v.pushBack(nullptr);  // refused
        EXPECT_EQ(v.size(), 1u);
        EXPECT_EQ(t->referenceCount(), 2);
        t->release();
        RefVector<Thing> copy = v;
        // The creator's reference has gone, but the copy took one of its own: one for each vector.
        EXPECT_EQ(t->referenceCount(), 2);
        EXPECT_TRUE(v.erase(t));
        EXPECT_FALSE(v.erase(t));
        // The copy keeps the object alive until the scope closes, although v has dropped it.
        EXPECT_TRUE(deaths.empty());
    }
    EXPECT_EQ(deaths, std::vector<int>{1});
}

TEST_F(Ownership, CreateReturnsNullAndFreesWhenInitFails) {
    struct Picky : Ref {
        bool init(bool ok) { return ok; }
    };
    // No pointer comes back to check, so the live count in TearDown is what shows that the failed
    // object was freed.
    EXPECT_EQ(engine::createAutoreleased<Picky>(false), nullptr);
    Picky* p = engine::createAutoreleased<Picky>(true);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AutoreleasePool::shared().contains(p));
}

}  // namespace
