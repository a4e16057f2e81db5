#include "Foundation/CloudSaveManager.h"

#include "Game/Progress/SaveTestFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// The save of round n: a counter and a blob that grows with it.
std::string blobOf(int n)
{
    return std::string(static_cast<std::size_t>(std::min(n * 40, 300000)), static_cast<char>('a' + n % 26));
}

class SaveCrashTest : public SaveStorageTest
{
protected:
    // Writes and dumps a growing save until it is killed (the save writer with it), reporting
    // each completed dump.
    [[noreturn]] void runWriter(int reportFd)
    {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        auto manager = makeManager();
        manager->enableSaveDumping();
        int n = std::atoi(manager->readSave("counter").c_str());
        for (;;)
        {
            ++n;
            const std::string blob = blobOf(n);
            manager->writeSave("blob", blob.data(), static_cast<std::int64_t>(blob.size()), true);
            const std::string counter = std::to_string(n);
            if (!manager->writeSave("counter", counter.c_str(), -1))
                ::_exit(2);
            manager->finishBackgroundWrites(); // a dump counts once it is on disk
            if (::write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n))
                ::_exit(3);
        }
    }
};

} // namespace

TEST_F(SaveCrashTest, KilledWriterAlwaysLeavesTheLastOrThePreviousCompletedSave)
{
    std::srand(2026);
    int lastCompleted = 0;
    for (int round = 0; round < 200; ++round)
    {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(fds[0]);
            runWriter(fds[1]);
        }
        ::close(fds[1]);
        // Slow builds may need the whole delay to start the writer: let each round dump once first.
        int reported = 0;
        if (::read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported))
            lastCompleted = reported;
        ::usleep(static_cast<useconds_t>(std::rand() % 30000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);
        while (::read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported))
            lastCompleted = reported;
        ::close(fds[0]);

        // The container is replaced in one step, so it is never caught half-written.
        if (lastCompleted > 0)
        {
            ASSERT_EQ(CloudSaveManager(nullptr).getMRWFileVersion(doc("kv2.mrwsave")), 1522);
        }
        // A dump may finish between its rename and its report: then the file is one ahead.
        auto manager = makeManager();
        const std::string counter = manager->readSave("counter");
        const int loaded = std::atoi(counter.c_str());
        if (lastCompleted > 0)
        {
            ASSERT_FALSE(counter.empty());
        }
        ASSERT_TRUE(loaded == lastCompleted || loaded == lastCompleted + 1)
            << "loaded " << loaded << " after " << lastCompleted;
        ASSERT_EQ(manager->readSave("blob"), loaded > 0 ? blobOf(loaded) : "");
        lastCompleted = loaded;
    }
    EXPECT_GE(lastCompleted, 200) << "a round ended without a dump";
}
