/*
 * Drives the download manager against a local server and checks ids, cancelling, failures,
 * time-outs and what happens once the manager is gone. A request's callback runs while a test
 * updates the fixture's scheduler, so the waits turn frames until a condition holds or ten seconds
 * have passed. The engine's log is routed into one shared list, which lets a test match the text
 * of a failure. Manager and HTTP client are singletons: SetUp prepares the client before a manager
 * is made, and TearDown destroys both so the next test starts with new objects.
 */
#include "Online/DownloadManager.h"

#include "base/Log.h"
#include "base/Scheduler.h"
#include "network/HttpClient.h"
#include "support/GameServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using marrowick::korvalle::DownloadManager;
using testsupport::GameServer;

namespace {

// A static inside the function, so the list is made on first use and outlives each fixture; the
// log sink captures nothing and reaches it through here.
std::vector<std::string>& logLines()
{
    static std::vector<std::string> lines;
    return lines;
}

// Plain downloads from the local server, trusting its test authority; answers come through the
// test's scheduler.
class DownloadManagerTest : public testsupport::GameServerSuite
{
protected:
    void SetUp() override
    {
        GameServerSuite::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // asked for before the server is used.
        if (HasFatalFailure())
            return;
        logLines().clear();
        engine::setLogSink([](const char* text) {
            // The line end is dropped so that a test can compare a whole line.
            std::string line(text);
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            logLines().push_back(line);
        });
        engine::network::HttpClient* client = engine::network::HttpClient::getInstance();
        // The client keeps working with a scheduler that belongs to this fixture, so TearDown has
        // to destroy the client before the member goes.
        client->setScheduler(&mScheduler);
        client->setSSLVerification(testsupport::GameServerCertificates::get().caFile);
    }

    void TearDown() override
    {
        // The manager goes before the client it sends through, and the sink last, so that anything
        // the two log on their way out is still caught.
        DownloadManager::destroyInstance();
        engine::network::HttpClient::destroyInstance();
        engine::setLogSink(nullptr);
    }

    std::string url(const std::string& path = "/json/?fields=status,message,continent,countryCode") const
    {
        return spServer->baseUrl() + path;
    }

    // Asks the condition once more after the loop, so one that comes true in the last frame still
    // counts. The steady clock keeps a change of the system time from stretching or cutting the
    // wait.
    bool runUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            mScheduler.update(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // Until the server has seen `count` requests and a little after, for what must not happen.
    void settle(std::size_t count)
    {
        runUntil([count] { return spServer->requests().size() >= count; });
        // A hundred frames at least 3 ms apart give a late or repeated callback some 0.3 seconds
        // to show itself.
        for (int i = 0; i < 100; ++i)
        {
            mScheduler.update(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }

    static int countLogged(const std::string& line)
    {
        int count = 0;
        for (const std::string& text : logLines())
            count += text == line ? 1 : 0;
        return count;
    }

    engine::Scheduler mScheduler;
};


// The ids count over the whole run, so the first one shows only in a process of its own.
TEST(DownloadManagerIdsTest, TheFirstRequestOfARunGetsIdZeroAndTheNextOne)
{
    // This style runs the test program anew for the child, so the id counter starts fresh; a plain
    // fork would copy the count reached by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The ids go to stderr because that is where a death test looks for its pattern. _Exit then
    // ends the child at once, without static destructors and without waiting for the two requests.
    EXPECT_EXIT(
        {
            engine::Scheduler scheduler;
            engine::network::HttpClient::getInstance()->setScheduler(&scheduler);
            DownloadManager* manager = DownloadManager::getInstance();
            const std::int64_t first = manager->sendRequest("http://127.0.0.1:9/", [](std::string) {});
            const std::int64_t second = manager->sendRequest("http://127.0.0.1:9/", [](std::string) {});
            std::fprintf(stderr, "ids %lld %lld\n", static_cast<long long>(first), static_cast<long long>(second));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "ids 0 1\n");
}

TEST_F(DownloadManagerTest, IdsFollowEachOtherAndEachBodyReachesItsCallerOnceAsAPlainGet)
{
    // The answers are used in order, so "first" belongs to the request that is sent first.
    ASSERT_TRUE(spServer->script("GET", "/json/", R"([{"status": 200, "body": "first"}, {"status": 200, "body": "second"}])"));
    // Lists rather than single texts: a second call for the same request would add an element and
    // break the exact comparison.
    std::vector<std::string> first;
    std::vector<std::string> second;
    DownloadManager* manager = DownloadManager::getInstance();
    const std::int64_t firstId = manager->sendRequest(url(), [&first](std::string body) { first.push_back(std::move(body)); });
    EXPECT_GE(firstId, 0);
    EXPECT_EQ(manager->sendRequest(url(), [&second](std::string body) { second.push_back(std::move(body)); }), firstId + 1);
    ASSERT_TRUE(runUntil([&] { return !first.empty() && !second.empty(); }));
    settle(2);
    EXPECT_EQ(first, std::vector<std::string>{"first"});
    EXPECT_EQ(second, std::vector<std::string>{"second"});
    EXPECT_EQ(manager->GetPendingCount(), 0u);

    const auto requests = spServer->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/json/?fields=status,message,continent,countryCode");
    EXPECT_TRUE(requests[0].body.empty());
    // A search from the back that starts at position 0 can match only there, so this is a prefix
    // test: a header beginning with kv2 gives 0 and fails.
    for (const std::string& header : requests[0].headers)
        EXPECT_NE(header.rfind("kv2", 0), 0u) << "none of the game server's headers: " << header;
}

TEST_F(DownloadManagerTest, ACancelledRequestEndsWithoutItsCallbackAndTheOtherStillAnswers)
{
    int cancelledCalls = 0;
    std::optional<std::string> kept;
    DownloadManager* manager = DownloadManager::getInstance();
    const std::int64_t cancelled = manager->sendRequest(url(), [&cancelledCalls](std::string) { ++cancelledCalls; });
    manager->sendRequest(url(), [&kept](std::string body) { kept = std::move(body); });
    manager->cancelRequest(cancelled);
    manager->cancelRequest(12345); // never sent: only listed
    ASSERT_TRUE(runUntil([&kept] { return kept.has_value(); }));
    // The kept answer may come before the cancelled request has ended, so the count of 0 is
    // checked only after more frames.
    settle(2);
    EXPECT_EQ(cancelledCalls, 0);
    EXPECT_NE(kept->find("\"status\""), std::string::npos) << *kept;
    EXPECT_EQ(manager->GetPendingCount(), 0u) << "the cancelled request is removed too";
}

TEST_F(DownloadManagerTest, AFailedTransferIsLoggedWithItsReasonAndCallsBackOnceWithAnEmptyText)
{
    // Its certificate comes from an authority the client wasn't told to trust, so the transfer has
    // to fail before any body is read.
    GameServer otherAuthority(true);
    ASSERT_TRUE(otherAuthority.isRunning());
    struct Case
    {
        const char* name;
        std::string answers; // scripted on the shared server; none: the other authority's
        std::size_t maxBytes;
        // Only a part of the logged reason: "imed out" matches both "Timed out" and "timed out".
        const char* reason;
    };
    // The last case breaks the size limit alone: its status is 200, but its body has 70000
    // characters against 65536 allowed.
    const Case cases[] = {
        {"closed", R"([{"action": "close"}])", DownloadManager::kDefaultMaxBytes, "Empty reply from server"},
        {"certificate refused", "", DownloadManager::kDefaultMaxBytes, "certificate"},
        {"timed out", R"([{"action": "silent"}])", DownloadManager::kDefaultMaxBytes, "imed out"},
        {"status", R"([{"status": 503, "body": "busy"}])", DownloadManager::kDefaultMaxBytes, "HTTP status 503"},
        {"too long", R"([{"status": 200, "body": ")" + std::string(70000, 'x') + "\"}]", 65536,
         "larger than the 65536 bytes allowed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        logLines().clear();
        std::string address = url();
        if (c.answers.empty())
            address = otherAuthority.baseUrl() + "/json/";
        else
            ASSERT_TRUE(spServer->script("GET", "/json/", c.answers));
        DownloadManager* manager = DownloadManager::getInstance();
        // Must come after getInstance, because making the manager sets the read time-out to ten
        // seconds. The silent case would then last as long as runUntil is ready to wait.
        engine::network::HttpClient::getInstance()->setTimeoutForRead(1);
        std::vector<std::string> bodies;
        manager->sendRequest(address, [&bodies](std::string body) { bodies.push_back(body); }, c.maxBytes);
        ASSERT_TRUE(runUntil([&bodies] { return !bodies.empty(); }));
        EXPECT_EQ(bodies, std::vector<std::string>{""});
        const std::string prefix = "Response for URL: " + address + " has failed: ";
        int matching = 0;
        for (const std::string& line : logLines())
            if (line.rfind(prefix, 0) == 0)
            {
                ++matching;
                // The search starts behind the prefix, so a reason that also occurs in the address
                // can't satisfy it.
                EXPECT_NE(line.find(c.reason, prefix.size()), std::string::npos) << line;
            }
        EXPECT_EQ(matching, 1);
    }
}

TEST_F(DownloadManagerTest, AFinishedIdAndAnUnknownIdAreIgnored)
{
    int calls = 0;
    DownloadManager* manager = DownloadManager::getInstance();
    const std::int64_t id = manager->sendRequest(url(), [&calls](std::string) { ++calls; });
    ASSERT_TRUE(runUntil([&calls] { return calls > 0; }));
    // The answer has already used up this id, and -7 is never given out because ids count up from
    // 0. Neither call may run the callback again.
    manager->onRequestFinished(id);
    manager->onRequestFinished(-7);
    EXPECT_EQ(calls, 1);
}

TEST_F(DownloadManagerTest, MakingTheManagerSetsTenSecondTimeOutsOnTheSharedClient)
{
    engine::network::HttpClient* client = engine::network::HttpClient::getInstance();
    // Values other than ten go in first, so the check can't pass on settings that were there
    // before. A caller with time-outs of its own has to set them after the manager is made.
    client->setTimeoutForConnect(60);
    client->setTimeoutForRead(60);
    DownloadManager::getInstance();
    EXPECT_EQ(client->getTimeoutForConnect(), 10);
    EXPECT_EQ(client->getTimeoutForRead(), 10);
}

TEST_F(DownloadManagerTest, AnAnswerAfterTheManagerIsGoneIsDropped)
{
    ASSERT_TRUE(spServer->script("GET", "/json/", R"([{"status": 200, "body": "late", "delay": 0.3}])"));
    int calls = 0;
    DownloadManager::getInstance()->sendRequest(url(), [&calls](std::string) { ++calls; });
    // The server holds its answer for 0.3 seconds, so the manager is destroyed while the request
    // is under way.
    DownloadManager::destroyInstance();
    settle(1);
    // Longer than the server's delay, so the late answer has reached the client before the last 60
    // frames give it the chance to be delivered.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    for (int i = 0; i < 60; ++i)
        mScheduler.update(1.0f / 60.0f);
    EXPECT_EQ(calls, 0);
}

} // namespace
