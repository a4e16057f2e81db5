/*
 * Checks the background writer that runs posted jobs on a thread of its own and keeps their
 * results until the owner takes them. A job is filed under an owner's address and a slot number.
 * All tests share one writer, so each waits until it is idle and collects its results before it
 * ends; otherwise leftovers could turn up under a later owner whose local variable has the same
 * address. Promises and flags hold a job at a known point where the order of events matters.
 */
#include "Foundation/SaveWriter.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(SaveWriter, AWaitingJobIsReplacedByTheNewestOfItsSlotAndEachOwnerGetsItsOwnResults)
{
    SaveWriter& writer = SaveWriter::Shared();
    // Both owners hold the same value, because only their addresses tell them apart.
    const int first = 0;
    const int second = 0;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex ranMutex;
    std::vector<std::string> ran;
    const auto job = [&](const std::string& name, bool ok) {
        return [&ran, &ranMutex, name, ok](std::vector<std::string>& lines) {
            std::lock_guard<std::mutex> lock(ranMutex);
            ran.push_back(name);
            lines.push_back("wrote " + name);
            return ok;
        };
    };

    // The first job holds the writer, so that the next ones are still waiting when they come.
    std::atomic<bool> started{false};
    writer.post(&first, 0, [&](std::vector<std::string>&) {
        started = true;
        released.wait();
        return true;
    });
    // The first job must be running before more are posted. If it were still waiting, the next
    // post to slot 0 would replace it.
    while (!started)
        std::this_thread::yield();
    writer.post(&first, 0, job("save 1", true)); // waits behind the running job of the same slot
    writer.post(&first, 1, job("cache", false));
    writer.post(&second, 0, job("other save", true));
    writer.post(&first, 0, job("save 2", true)); // replaces "save 1" in its place
    // True for the job waiting in this slot as well as for the one running; the second owner never
    // posted to slot 1.
    EXPECT_TRUE(writer.isPending(&first, 0));
    EXPECT_FALSE(writer.isPending(&second, 1));
    release.set_value();
    writer.waitIdle();
    EXPECT_FALSE(writer.isPending(&first, 0));

    // "save 2" was posted last but runs first, since it took the place of "save 1", which never
    // runs. The list can be read without the lock here because the writer is idle.
    EXPECT_EQ(ran, (std::vector<std::string>{"save 2", "cache", "other save"}));
    // Results come in the order the jobs ran. The replaced job leaves none, so four posts by this
    // owner give three results, the first from the holding job, which wrote no lines.
    const std::vector<SaveWriter::Result> mine = writer.takeResults(&first);
    ASSERT_EQ(mine.size(), 3u);
    EXPECT_TRUE(mine[0].ok && mine[0].lines.empty());
    EXPECT_EQ(mine[1].lines, (std::vector<std::string>{"wrote save 2"}));
    EXPECT_EQ(mine[2].slot, 1);
    EXPECT_FALSE(mine[2].ok);
    EXPECT_TRUE(writer.takeResults(&first).empty()) << "taken once";
    const std::vector<SaveWriter::Result> theirs = writer.takeResults(&second);
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0].lines, (std::vector<std::string>{"wrote other save"}));
    EXPECT_FALSE(writer.isWriterThread());
}

TEST(SaveWriter, WaitingReturnsOnlyOnceTheRunningJobHasEnded)
{
    SaveWriter& writer = SaveWriter::Shared();
    const int owner = 0;
    std::atomic<bool> ended{false};
    std::atomic<bool> onWriter{false};
    writer.post(&owner, 0, [&](std::vector<std::string>&) {
        onWriter = writer.isWriterThread();
        // The pause gives a wait that returns too early time to be caught with the flag still
        // false.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ended = true;
        return true;
    });
    writer.waitIdle();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(onWriter);
    EXPECT_EQ(writer.takeResults(&owner).size(), 1u);
}

TEST(SaveWriter, AJobsEndIsToldOnceItsResultCanBeTakenAndBeforeTheWaitReturns)
{
    SaveWriter& writer = SaveWriter::Shared();
    const int owner = 0;
    // Starts at -1 so that a call with false, stored as 0, differs from no call at all.
    std::atomic<int> told{-1};
    std::atomic<std::size_t> takenWhenTold{0};
    writer.post(
        &owner, 0, [](std::vector<std::string>&) { return false; },
        [&](bool ok) {
            // Taking results from inside the callback shows that the result is stored before the
            // callback runs, and that the callback may call the writer again.
            takenWhenTold = writer.takeResults(&owner).size();
            told = ok ? 1 : 0;
        });
    writer.waitIdle();
    EXPECT_EQ(told, 0);
    EXPECT_EQ(takenWhenTold, 1u);
}

TEST(SaveWriter, AForkedChildRunsItsOwnJobsAndNoneOfItsParents)
{
    SaveWriter& writer = SaveWriter::Shared();
    const int owner = 0;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> started{false};
    std::atomic<int> parentJobs{0};
    writer.post(&owner, 0, [&](std::vector<std::string>&) {
        started = true;
        released.wait();
        return true;
    });
    // The fork must happen while one job is running and another is waiting.
    while (!started)
        std::this_thread::yield();
    writer.post(&owner, 1, [&](std::vector<std::string>&) { return ++parentJobs > 0; });

    // A forked process has only the thread that called fork, so the child inherits the queue's
    // memory but no thread to work through it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The parent's running and waiting jobs are not this process's to finish or repeat.
        ::alarm(10);
        bool ran = false;
        writer.post(&owner, 2, [&ran](std::vector<std::string>&) { return ran = true; });
        writer.waitIdle();
        // Exactly one result is expected, the child's own. The child then leaves by _exit, which
        // skips the exit handlers and the rest of the test run it inherited.
        const std::vector<SaveWriter::Result> results = writer.takeResults(&owner);
        ::_exit(!ran ? 1 : parentJobs != 0 ? 2 : results.size() != 1 ? 3 : 0);
    }
    // The child either exits with a code or, if its wait hangs, is ended by the alarm's signal
    // after ten seconds. In the second case WIFEXITED is false.
    int status = 0;
    ::waitpid(child, &status, 0);
    // Released only after the child has gone, so the parent's jobs stay unfinished for the child's
    // whole life. The parent then has two results, without the child's slot 2.
    release.set_value();
    writer.waitIdle();
    ASSERT_TRUE(WIFEXITED(status)) << "the child hung on a writer it does not have";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 its job did not run, 2 it ran its parent's, 3 it got their results";
    EXPECT_EQ(parentJobs, 1);
    EXPECT_EQ(writer.takeResults(&owner).size(), 2u);
}

} // namespace
