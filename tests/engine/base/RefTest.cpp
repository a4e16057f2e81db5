/*
 * Checks reference counting through autorelease pools and their manager, the RefArray functions,
 * Vector and Map, and also the cutting of long log lines. Probe objects append their id to a
 * vector owned by the test when they are deleted, so an expected vector states both which objects
 * died and in what order. Autoreleased objects land in the manager's current pool and are released
 * when it is cleared or the manager is destroyed. The manager is shared by the process, so tests
 * that depend on its stack start by destroying it.
 */
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Log.h"
#include "base/Map.h"
#include "base/Ref.h"
#include "base/RefArray.h"
#include "base/Vector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Records its own deletion so tests can see when the last reference went.
class Probe : public Ref
{
public:
    explicit Probe(std::vector<int>* deleted, int id = 0) : _deleted(deleted), _id(id) {}
    ~Probe() override
    {
        if (_deleted)
            _deleted->push_back(_id);
    }
    // The returned probe is held by the current pool alone, so a caller that needs it past the
    // next clear must retain it first.
    static Probe* create(std::vector<int>* deleted, int id = 0)
    {
        auto* probe = new Probe(deleted, id);
        probe->autorelease();
        return probe;
    }

private:
    std::vector<int>* _deleted;
    int _id;
};

void clearPool()
{
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace

TEST(AutoreleasePool, UnretainedObjectIsDeletedAtClear)
{
    std::vector<int> deleted;
    Probe::create(&deleted, 1);
    Probe* kept = Probe::create(&deleted, 2);
    kept->retain();
    clearPool();
    EXPECT_EQ(deleted, std::vector<int>{1});
    kept->release();
    EXPECT_EQ(deleted, (std::vector<int>{1, 2}));
}

TEST(AutoreleasePool, AutoreleaseTwiceReleasesTwice)
{
    std::vector<int> deleted;
    auto* probe = new Probe(&deleted);
    probe->retain();
    // The count is 2 here and the pool must owe one release per call; a pool that kept each object
    // once would leave the probe alive with a count of 1.
    probe->autorelease();
    probe->autorelease();
    clearPool();
    EXPECT_EQ(deleted.size(), 1u);
}

TEST(AutoreleasePool, DestructorReleasingOthersDuringClear)
{
    std::vector<int> deleted;
    struct Owner : Probe
    {
        Owner(std::vector<int>* d, Ref* child) : Probe(d, 1), child(child) {}
        // Runs before the base destructor records the owner's id, so the child's 2 comes ahead of
        // the owner's 1.
        ~Owner() override { child->release(); }
        Ref* child;
    };
    auto* child = new Probe(&deleted, 2);
    auto* owner = new Owner(&deleted, child);
    owner->autorelease();
    // An object autoreleased from a destructor during the clear is released exactly once.
    struct Late : Probe
    {
        Late(std::vector<int>* d) : Probe(d, 3) {}
        ~Late() override { (new Probe(deleted, 4))->autorelease(); }
        // Probe's own pointer is private, so this copy is set after construction; it must be set
        // before the clear for probe 4 to be recorded.
        std::vector<int>* deleted = nullptr;
    };
    auto* late = new Late(&deleted);
    late->deleted = &deleted;
    late->autorelease();
    clearPool();
    // Probe 4 is autoreleased while this clear is running and therefore waits for the next one.
    EXPECT_EQ(deleted, (std::vector<int>{2, 1, 3}));
    clearPool();
    EXPECT_EQ(deleted, (std::vector<int>{2, 1, 3, 4}));
}

TEST(AutoreleasePoolManager, StackAndDestroy)
{
    AutoreleasePoolManager::destroyInstance();
    auto* manager = AutoreleasePoolManager::getInstance();
    EXPECT_EQ(manager->getStackSize(), 2u);
    EXPECT_EQ(manager->getCurrentPool()->getName(), "engine autorelease pool");
    std::vector<int> deleted;
    Probe::create(&deleted);
    AutoreleasePoolManager::destroyInstance();
    EXPECT_EQ(deleted.size(), 1u); // the pool was deleted once and released its object
    AutoreleasePoolManager::destroyInstance();
    EXPECT_EQ(AutoreleasePoolManager::getInstance()->getStackSize(), 2u);
}

TEST(AutoreleasePoolManager, ObjectsAutoreleasedWhileTheManagerIsDestroyedAreReleased)
{
    // Each link autoreleases the next from its destructor, as a node releasing its children may.
    struct Link : Probe
    {
        Link(std::vector<int>* d, int id) : Probe(d, id), deleted(d), id(id) {}
        ~Link() override
        {
            // Chains stop at an id ending in 3: 1 leads to 2 and 3, and 11 to 12 and 13.
            if (id % 10 < 3)
                (new Link(deleted, id + 1))->autorelease();
        }
        std::vector<int>* deleted;
        int id;
    };
    AutoreleasePoolManager::destroyInstance();
    std::vector<int> deleted;
    (new Link(&deleted, 1))->autorelease();
    // A pool pushed on top is destroyed first and must not stay current for the first one.
    auto* nested = new AutoreleasePool("nested");
    (new Link(&deleted, 11))->autorelease();
    (void)nested;
    // Destruction has to keep releasing until no link is left, and finish the nested chain before
    // the first pool's.
    AutoreleasePoolManager::destroyInstance();
    EXPECT_EQ(deleted, (std::vector<int>{11, 12, 13, 1, 2, 3}));
}

TEST(AutoreleasePoolManager, PopKeepsCurrentPool)
{
    AutoreleasePoolManager::destroyInstance();
    auto* manager = AutoreleasePoolManager::getInstance();
    AutoreleasePool* first = manager->getCurrentPool();
    manager->pop();
    EXPECT_EQ(manager->getStackSize(), 1u);
    EXPECT_EQ(manager->getCurrentPool(), first);
    manager->pop();
    EXPECT_EQ(manager->getStackSize(), 0u);
    EXPECT_EQ(manager->getCurrentPool(), first);
    // Popping only took the pool off the stack, so the test has to delete it.
    delete first; // its destructor pops an empty stack harmlessly
    AutoreleasePoolManager::destroyInstance();
}

TEST(RefArray, Growth)
{
    RefArray* array = refArrayNew(0);
    EXPECT_EQ(array->capacity, 7);
    refArrayFree(&array);
    EXPECT_EQ(array, nullptr);

    struct Case { std::int64_t extra, capacity; };
    // Ten objects plus 1 need 11 places, which one doubling of 10 covers with 20; plus 25 they
    // need 35, so 20 is doubled again to 40.
    for (Case c : {Case{1, 20}, Case{25, 40}})
    {
        SCOPED_TRACE(c.extra);
        RefArray* a = refArrayNew(10);
        EXPECT_EQ(a->capacity, 10);
        std::vector<Ref*> objects;
        for (int i = 0; i < 10; ++i)
        {
            objects.push_back(new Ref());
            refArrayAppendObject(a, objects.back());
        }
        refArrayEnsureExtraCapacity(a, c.extra);
        EXPECT_EQ(a->capacity, c.capacity);
        // Gives up the creation references; the array's own keep the objects alive until
        // refArrayFree.
        for (Ref* o : objects)
            o->release();
        refArrayFree(&a);
    }
}

TEST(RefArray, SearchRemoveAndReleaseOrder)
{
    std::vector<int> deleted;
    RefArray* array = refArrayNew(4);
    Ref probe;
    EXPECT_EQ(refArrayGetIndexOfObject(array, &probe), -1);
    Probe* items[3];
    for (int i = 0; i < 3; ++i)
    {
        items[i] = new Probe(&deleted, i);
        refArrayAppendObject(array, items[i]);
        items[i]->release(); // the array holds the only reference
    }
    refArrayEnsureExtraCapacity(array, 1);
    refArrayAppendObject(array, items[0]);
    EXPECT_EQ(refArrayGetIndexOfObject(array, items[0]), 0);
    EXPECT_EQ(refArrayGetIndexOfObject(array, &probe), -1);
    EXPECT_TRUE(refArrayContainsObject(array, items[2]));

    refArrayRemoveObjectAtIndex(array, 3, false); // the duplicate, without releasing
    EXPECT_EQ(array->count, 3);
    // Removal without release leaves the count at 2 with only one array slot left.
    EXPECT_EQ(items[0]->getReferenceCount(), 2u);
    items[0]->release(); // the reference the removal handed back to us

    refArrayRemoveAllObjects(array);
    // Objects are released from the last index down, hence 2, 1, 0.
    EXPECT_EQ(deleted, (std::vector<int>{2, 1, 0}));
    refArrayFree(&array);
}

TEST(Containers, VectorAndMapRetainWhatTheyHold)
{
    auto* a = new Ref();
    auto* b = new Ref();
    {
        Vector<Ref*> v;
        v.pushBack(a);
        v.pushBack(b);
        EXPECT_EQ(a->getReferenceCount(), 2u);
        Vector<Ref*> copy = v;
        EXPECT_EQ(a->getReferenceCount(), 3u);
        v.replace(0, b);
        EXPECT_EQ(a->getReferenceCount(), 2u);
        // Creation, the slot in copy and both slots in v make four references.
        EXPECT_EQ(b->getReferenceCount(), 4u);
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(b->getReferenceCount(), 1u);

    {
        Map<int, Ref*> m;
        m.insert(1, a);
        m.insert(1, b);
        EXPECT_EQ(a->getReferenceCount(), 1u);
        EXPECT_EQ(b->getReferenceCount(), 2u);
        m.insert(1, b); // the same value again keeps one reference
        EXPECT_EQ(b->getReferenceCount(), 2u);
        EXPECT_TRUE(m.erase(1));
        EXPECT_FALSE(m.erase(1));
        EXPECT_EQ(b->getReferenceCount(), 1u);
        // Still in the map at the end of the scope, so the map's destructor has to release it.
        m.insert(2, a);
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a->release();
    b->release();
}

TEST(Log, LongMessageIsCut)
{
    std::string message(20000, 'x');
    testing::internal::CaptureStdout();
    engine::log("%s", message.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    // The limit counts the message alone: with the 8-character prefix and the newline the line is
    // 16389 characters long.
    EXPECT_EQ(out, "engine: " + std::string(16380, 'x') + "\n");
    EXPECT_EQ(formatToString("%d-%s", 7, "z"), "7-z");
}
