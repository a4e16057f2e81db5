#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Online/ServerManager.h"
#include "Online/ServerQuestCalls.h"

#include "base/Scheduler.h"
#include "data/FileUtils.h"
#include "network/HttpClient.h"
#include "platform/FileUtilsApple.h"
#include "support/GameServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using testsupport::GameServer;

// The royal quests' calls through the real client against the local game server.
class ServerQuestCallsTest : public testsupport::GameServerSuite
{
protected:
    void SetUp() override
    {
        GameServerSuite::SetUp();
        if (HasFatalFailure())
            return;
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(mBundle.path());
        mBundle.write("Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                    "<key>CFBundleShortVersionString</key><string>2.0</string>"
                                    "<key>CFBundleVersion</key><string>15</string></dict></plist>\n");
        spServer->pointSettingsAtIt();
        MRWEventManager::Create();
        registerForEvent(&mTimes, kMRWEventServerTimeRefreshed);
        engine::network::HttpClient::getInstance()->setScheduler(&mScheduler);
        ServerManager::getInstance();
    }

    void TearDown() override
    {
        ServerManager::destroyInstance();
        engine::network::HttpClient::destroyInstance();
        unregisterFromAllEvents(&mTimes);
        MRWEventManager::Destroy();
        ::unsetenv("KV2_SERVER_URL");
        ::unsetenv("KV2_CA_FILE");
        engine::FileUtils::destroyInstance();
    }

    bool runUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            mScheduler.update(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    std::vector<std::string> paths() const
    {
        std::vector<std::string> found;
        for (const auto& request : spServer->requests())
            found.push_back(request.method + " " + request.path);
        return found;
    }

    testsupport::TempDir mBundle;
    engine::Scheduler mScheduler;
    int mTimeEvents = 0;
    MRWEventListenerFunctional mTimes{[this](MRWEventListenerFunctional*, const MRWEvent&) {
        ++mTimeEvents;
        return false;
    }};
    ServerQuestCalls mCalls;
};


TEST_F(ServerQuestCallsTest, CallsStayQueuedUntilTheirAnswer)
{
    mCalls.FinishQuest("me", "q1");
    mCalls.AbandonQuest("me", "q2");
    mCalls.CollectQuestReward("me", "q3");
    mCalls.UpdateQuestProgress("me", "q4", 7);
    EXPECT_TRUE(mCalls.IsFinishQueued("q1"));
    EXPECT_TRUE(mCalls.IsAbandonQueued("q2"));
    EXPECT_TRUE(mCalls.IsCollectQueued("q3"));
    EXPECT_FALSE(mCalls.IsFinishQueued("q3"));
    ASSERT_TRUE(runUntil([this] {
        return !mCalls.IsFinishQueued("q1") && !mCalls.IsAbandonQueued("q2") && !mCalls.IsCollectQueued("q3") &&
               spServer->requests().size() >= 4;
    }));
    const std::vector<std::string> sent = paths();
    for (const char* path : {"POST /v1/quest/finish", "POST /v1/quest/abandon", "POST /v1/quest/collect-reward"})
        EXPECT_NE(std::find(sent.begin(), sent.end(), path), sent.end()) << path;

    // Without a user id nothing is sent.
    mCalls.FinishQuest("", "q5");
    EXPECT_FALSE(mCalls.IsFinishQueued("q5"));
}

TEST_F(ServerQuestCallsTest, APingBringsTheServerTimeAndTellsTheGame)
{
    EXPECT_EQ(mCalls.GetServerTime(true), 0u);
    ASSERT_TRUE(spServer->script("GET", "/v1/ping", R"([{"status": 200, "body": "{\"code\": 200, \"timestamp\": 1700000000}"}])"));
    mCalls.RefreshServerTime();
    ASSERT_TRUE(runUntil([this] { return mTimeEvents > 0; }));
    EXPECT_EQ(mCalls.GetServerTime(false), 1700000000u);
    EXPECT_GE(mCalls.GetServerTime(true), 1700000000u);
    EXPECT_EQ(mTimeEvents, 1);
}
