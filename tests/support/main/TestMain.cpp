#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// A scene one test leaves running would be drawn, touched or replaced by whichever test comes
// next in a shuffled run, on a view that may be gone: every test begins with no director, as it
// does in a process of its own.
class EndWhatATestLeftRunning : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        engine::Director* director = engine::Director::getInstance();
        if (director == nullptr || director->getRunningScene() == nullptr)
            return;
        director->purgeDirector();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }
};

} // namespace

int main(int argc, char** argv)
{
    testsupport::becomeTempDirOwner();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndWhatATestLeftRunning);
    const int result = RUN_ALL_TESTS();
    testsupport::removeTempDirsLeftBehind();
    return result;
}
