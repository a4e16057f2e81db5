/*
 * Sends and receives presents through GiftMessengerManager over real HTTP requests to a local
 * scripted server. The fixture supplies the user, the cached presents and the refresh through
 * GiftMessengerServices, so only the present requests themselves reach the server. Answers arrive
 * while the scheduler is being updated, which is why each request is followed by runUntil().
 */
#include "Config/Config.h"
#include "Online/ServerManager.h"
#include "Progress/GiftMessengerManager.h"

#include "base/Scheduler.h"
#include "data/FileUtils.h"
#include "network/HttpClient.h"
#include "platform/FileUtilsApple.h"
#include "support/BareSave.h"
#include "support/GameServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <tuple>

namespace {

using testsupport::GameServer;

// Presents sent and received through the game-server client against the local game server.
class GiftMessengerServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mServer.isRunning());
        // Dropped first so that file settings from an earlier test do not carry over to this
        // bundle.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(mBundle.path());
        mBundle.write("Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                    "<key>CFBundleShortVersionString</key><string>2.0</string>"
                                    "<key>CFBundleVersion</key><string>15</string></dict></plist>\n");
        // Only the header row: a table that is present but has no puzzles.
        mBundle.write("Config/puzzle_def.csv", "id,kind,group\r\n");
        mServer.pointSettingsAtIt();
        mSave = std::make_unique<testsupport::BareSave>(mBundle.path());
        Config::Create();
        engine::network::HttpClient::getInstance()->setScheduler(&mScheduler);
        GiftMessengerServices services;
        services.userId = [] { return std::string("u1"); };
        // One present, "p9", from u2 to u1. Its identifier is what ends up in the path of the
        // DELETE request.
        services.cachedPresents = [] {
            ServerPresentData present("u2", "u1", false);
            present.PresentID = "p9";
            return std::vector<ServerPresentData>{present};
        };
        // Answers at once and sends nothing, so a refresh adds to the counter but not to the
        // server's request list.
        services.refreshPresents = [this](std::function<void(bool)> done) {
            ++mRefreshes;
            done(true);
        };
        GiftMessengerManager::SetServices(services);
        GiftMessengerManager::Create();
    }

    void TearDown() override
    {
        // The manager goes before its services, whose refresh function refers to this fixture. The
        // HTTP client is destroyed here too, while the scheduler it was given still exists.
        GiftMessengerManager::Destroy();
        GiftMessengerManager::SetServices({});
        ServerManager::destroyInstance();
        engine::network::HttpClient::destroyInstance();
        Config::Destroy();
        mSave.reset();
        ::unsetenv("KV2_SERVER_URL");
        ::unsetenv("KV2_CA_FILE");
        engine::FileUtils::destroyInstance();
    }

    bool runUntil(const std::function<bool()>& done)
    {
        // A steady clock, so that a change of the system time cannot shorten or stretch the ten
        // seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            // Each pass advances the scheduler by a sixtieth of a second, about 16.7 ms, but
            // sleeps only 2 ms, so scheduled time can run ahead of real time.
            mScheduler.update(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more, so an answer that came in the last pass counts even if the deadline has
        // passed; false means a timeout.
        return done();
    }

    GameServer mServer;
    testsupport::TempDir mBundle;
    std::unique_ptr<testsupport::BareSave> mSave;
    engine::Scheduler mScheduler;
    int mRefreshes = 0;
};

TEST_F(GiftMessengerServerTest, SendingAndReceivingReachTheGameServer)
{
    // The two answers are used in turn: the first send succeeds, the second gets 500.
    ASSERT_TRUE(mServer.script("POST", "/v1/user/sendpresent", R"([{"status": 200, "body": "{\"code\": 200}"},
        {"status": 500, "body": "{\"code\": 500}"}])"));
    ASSERT_TRUE(mServer.script("DELETE", "/v1/user/present/p9", R"([{"status": 200, "body": "{\"code\": 200}"}])"));
    GiftMessengerManager* gifts = GiftMessengerManager::GetInstance();

    std::vector<int> sent;
    gifts->sendPresent("u2", [&sent](bool ok) { sent.push_back(ok ? 1 : 0); });
    // Waiting before the next send keeps the requests in a known order, which the script and the
    // indices below depend on.
    ASSERT_TRUE(runUntil([&sent] { return sent.size() == 1; }));
    gifts->sendPresent("u2", [&sent](bool ok) { sent.push_back(ok ? 1 : 0); });
    ASSERT_TRUE(runUntil([&sent] { return sent.size() == 2; }));
    EXPECT_EQ(sent, (std::vector<int>{1, 0}));
    EXPECT_EQ(mRefreshes, 1) << "only an answer with code 200 refreshes the presents";

    std::vector<std::tuple<bool, int, bool>> received;
    // The caller names the sender, not the present; the manager finds "p9" among the cached
    // presents.
    gifts->receivePresent("u2", [&received](bool ok, int tool, bool scripted) { received.emplace_back(ok, tool, scripted); });
    ASSERT_TRUE(runUntil([&received] { return !received.empty(); }));
    EXPECT_TRUE(std::get<0>(received[0]));

    const std::vector<testsupport::LoggedRequest> requests = mServer.requests();
    // Two sends and one DELETE.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, "/v1/user/sendpresent");
    EXPECT_NE(requests[0].body.find("u1"), std::string::npos);
    EXPECT_EQ(requests[2].method, "DELETE");
    EXPECT_EQ(requests[2].path, "/v1/user/present/p9");
}

} // namespace
