#include "Foundation/MoveSaveHold.h"

#include "Foundation/CloudSaveManager.h"

#include "support/BareSave.h"
#include "support/TempDir.h"

#include "platform/FileUtilsApple.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MoveSaveHoldTest : public ::testing::Test
{
protected:
    void TearDown() override { MoveSaveHold::End(false); }

    // The save's passphrase is a resource of the bundle.
    struct Bundle
    {
        testsupport::TempDir dir;
        Bundle()
        {
            engine::FileUtils::destroyInstance();
            engine::FileUtilsApple::getInstance()->setBundlePath(dir.path());
        }
        ~Bundle() { engine::FileUtils::destroyInstance(); }
    };
    Bundle mBundle;
    testsupport::BareSave mSave{mBundle.dir.path()};
    std::string mWritten;
    // A save of `owner`: its name, and "!" when its entry was not counted in a group of writes.
    std::function<void()> saveOf(const char* owner)
    {
        return [this, owner] {
            CloudSaveManager* saves = CloudSaveManager::GetInstance();
            const int before = saves->getSaveCallsInTransaction();
            saves->writeSave(owner, "1", -1);
            mWritten += owner;
            if (saves->getSaveCallsInTransaction() == before)
                mWritten += "!";
        };
    }
};

TEST_F(MoveSaveHoldTest, HeldSavesRunOncePerOwnerAtTheEndInTheOrderFirstAsked)
{
    int a = 0, b = 0;
    EXPECT_FALSE(MoveSaveHold::Defer(&a, saveOf("a"))) << "no move: written at once by the caller";

    MoveSaveHold::Begin();
    EXPECT_TRUE(MoveSaveHold::Defer(&b, saveOf("b")));
    EXPECT_TRUE(MoveSaveHold::Defer(&a, saveOf("a")));
    EXPECT_TRUE(MoveSaveHold::Defer(&b, saveOf("b")));
    EXPECT_EQ(mWritten, "");
    MoveSaveHold::End(true);
    EXPECT_EQ(mWritten, "ba");
    EXPECT_FALSE(MoveSaveHold::IsHeld());
    MoveSaveHold::End(true);
    EXPECT_EQ(mWritten, "ba") << "nothing waits twice";
}

TEST_F(MoveSaveHoldTest, ASnapshotsMomentWritesWhatWaitedAndTheMoveHoldsOnAfterIt)
{
    int a = 0, b = 0, gone = 0;
    MoveSaveHold::Begin();
    MoveSaveHold::Defer(&a, saveOf("a"));
    MoveSaveHold::Defer(&gone, saveOf("gone"));
    MoveSaveHold::Forget(&gone);
    {
        // The snapshots' own group of writes holds these; here there is none.
        MoveSaveHold::Released released;
        EXPECT_EQ(mWritten, "a!");
        EXPECT_FALSE(MoveSaveHold::Defer(&b, saveOf("b"))) << "written with the snapshots";
    }
    EXPECT_TRUE(MoveSaveHold::IsHeld());
    EXPECT_TRUE(MoveSaveHold::Defer(&b, saveOf("b")));
    // A move that never ends leaves its saves to their owners' next save.
    MoveSaveHold::End(false);
    EXPECT_EQ(mWritten, "a!");
    EXPECT_FALSE(MoveSaveHold::IsHeld());
}

} // namespace
