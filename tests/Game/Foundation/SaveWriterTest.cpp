#include "Foundation/SaveWriter.h"

#include <gtest/gtest.h>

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
    while (!started)
        std::this_thread::yield();
    writer.post(&first, 0, job("save 1", true)); // waits behind the running job of the same slot
    writer.post(&first, 1, job("cache", false));
    writer.post(&second, 0, job("other save", true));
    writer.post(&first, 0, job("save 2", true)); // replaces "save 1" in its place
    EXPECT_TRUE(writer.isPending(&first, 0));
    EXPECT_FALSE(writer.isPending(&second, 1));
    release.set_value();
    writer.waitIdle();
    EXPECT_FALSE(writer.isPending(&first, 0));

    EXPECT_EQ(ran, (std::vector<std::string>{"save 2", "cache", "other save"}));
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
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ended = true;
        return true;
    });
    writer.waitIdle();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(onWriter);
    EXPECT_EQ(writer.takeResults(&owner).size(), 1u);
}

} // namespace
