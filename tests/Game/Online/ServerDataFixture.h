/*
 * Sets up what a test of ServerDataManager needs: a bundle and a documents directory, a settable
 * clock, an event recorder and a running scene whose scheduler drives the HTTP client. A test
 * scripts the server's answers, starts a refresh and calls runUntil() or settle() to step frames
 * until the answer has been delivered. Events and callbacks both write to mOrder, which lets a
 * test check which came first. The managers are singletons, so TearDown destroys them and takes
 * back the hooks, the clock and the paths for the next test.
 */
#pragma once

#include "Config/Config.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Online/ServerDataManager.h"
#include "Online/ServerManager.h"

#include "data/FileUtils.h"
#include "director/Director.h"
#include "network/HttpClient.h"
#include "platform/FileUtilsApple.h"
#include "support/GameServer.h"
#include "support/LogRecorder.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The server data cache over the real client, the local game server and a cache container in a
// documents directory of its own, on a clock the test sets; frames step the director, which
// carries both the client's answers and the retry timer.
class ServerDataFixture : public testsupport::GameServerSuite
{
protected:
    // One recorded event. The comparison lets a test check a whole vector of them, order included,
    // with a single EXPECT_EQ.
    struct Seen
    {
        std::int32_t type;
        bool value;
        bool operator==(const Seen& other) const { return type == other.type && value == other.value; }
    };

    void SetUp() override
    {
        GameServerSuite::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the server is used.
        if (HasFatalFailure())
            return;
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(mBundle.path());
        engine::FileUtilsApple::getInstance()->setWritablePath(mDocuments.path() + "/");
        mBundle.write("Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                    "<key>CFBundleShortVersionString</key><string>2.0</string>"
                                    "<key>CFBundleVersion</key><string>15</string></dict></plist>\n");
        std::ifstream key(KV2_TEST_DATA_DIR "/Game/Progress/savekey.bin", std::ios::binary);
        // The stream is binary and the iterators read raw characters; formatted reading would skip
        // bytes that happen to be white space and change the key.
        mBundle.write("savekey.bin", std::string(std::istreambuf_iterator<char>(key), {}));
        CloudSaveHooks hooks;
        hooks.isSaveInitialized = [] { return true; };
        CloudSaveManager::GetInstance()->setHooks(hooks);
        CloudSaveManager::GetInstance()->enableSaveDumping();
        spServer->pointSettingsAtIt();
        // The clock reads mNow at every call, so a test moves time by assigning to it. The lambda
        // holds `this`, which is why TearDown has to remove it.
        TimeManager::SetClock([this] { return mNow; });
        MRWEventManager::Create();
        for (std::int32_t type : {kMRWEventFriendsListRefreshed, kMRWEventLeaderboardsRefreshed,
                                  kMRWEventFriendsRoyalQuestsRefreshed, kMRWEventUserRoyalQuestRefreshed,
                                  kMRWEventUserPresentsRefreshed, kMRWEventServerTimeRefreshed})
            registerForEvent(&mRecorder, type);
        support::runNewScene();
        // The client gets the scheduler of the director that runUntil() steps, so its answers
        // arrive on the test's own thread.
        engine::network::HttpClient::getInstance()->setScheduler(engine::Director::getInstance()->getScheduler());
        ServerManager::getInstance();
    }

    void TearDown() override
    {
        // The data manager goes before the server manager and the HTTP client it works over, and
        // the recorder is unregistered while the event manager still exists. GoogleTest also runs
        // TearDown when SetUp stopped early.
        ServerDataManager::Destroy();
        ServerDataManager::SetHooks({});
        ServerManager::destroyInstance();
        engine::network::HttpClient::destroyInstance();
        unregisterFromAllEvents(&mRecorder);
        MRWEventManager::Destroy();
        Config::Destroy();
        TimeManager::SetClock(nullptr);
        CloudSaveManager::DestroyInstance();
        ::unsetenv("KV2_SERVER_URL");
        ::unsetenv("KV2_CA_FILE");
        engine::FileUtilsApple::getInstance()->setWritablePath("");
        engine::FileUtils::destroyInstance();
    }

    ServerDataManager* manager() { return ServerDataManager::GetInstance(); }

    // Frames until `done`, with the answers coming back on the main thread.
    bool runUntil(const std::function<bool()>& done, float frameSeconds = 1.0f / 60.0f)
    {
        // The limit is ten seconds of real time, independent of mNow. The condition is evaluated
        // once more at the end, so the result tells a timeout from success.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            support::stepFrame(frameSeconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // Until the client has nothing in flight.
    bool settle()
    {
        // With nothing in flight this returns without stepping a frame.
        return runUntil([] { return ServerManager::getInstance()->miCurrentRequests == 0; });
    }

    // The next answers of a route: (HTTP status, body); a status of 0 never answers.
    void script(const std::string& method, const std::string& path,
                const std::vector<std::pair<int, std::string>>& answers)
    {
        // {{200, "{}"}, {0, ""}} becomes [{"status": 200, "body": "{}"},{"action": "close"}]. A
        // length above 1 means that an entry already follows the bracket, so a comma is due.
        std::string json = "[";
        for (const auto& [status, body] : answers)
        {
            if (json.size() > 1)
                json += ",";
            if (status == 0)
                json += "{\"action\": \"close\"}";
            else
                json += "{\"status\": " + std::to_string(status) + ", \"body\": \"" + escape(body) + "\"}";
        }
        // A failed ASSERT here leaves this helper only; the calling test goes on.
        ASSERT_TRUE(spServer->script(method, path, json + "]"));
    }
    // The body is JSON carried inside a JSON string, so quotes and backslashes need a backslash.
    // Control characters pass through unchanged, so a body has to be a single line of text.
    static std::string escape(const std::string& text)
    {
        std::string out;
        for (char c : text)
        {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out;
    }

    std::vector<std::string> paths() const
    {
        std::vector<std::string> found;
        for (const auto& request : spServer->requests())
            found.push_back(request.path);
        return found;
    }
    std::vector<testsupport::LoggedRequest> requestsTo(const std::string& path) const
    {
        std::vector<testsupport::LoggedRequest> found;
        for (const auto& request : spServer->requests())
            if (request.path == path)
                found.push_back(request);
        return found;
    }

    // A callback that records what it was told.
    std::function<void(bool)> recordInto(std::vector<bool>& results)
    {
        // The vector is held by reference and must outlive the refresh that reports into it.
        return [this, &results](bool result) {
            results.push_back(result);
            mOrder.push_back("callback");
        };
    }

    testsupport::TempDir mBundle;
    testsupport::TempDir mDocuments;
    // Far enough from 0 that a refresh whose stamp is still 0 is past its 600 seconds.
    std::int64_t mNow = 100000;
    std::vector<Seen> mSeen;
    std::vector<std::string> mOrder;
    // An event without a bool payload is recorded as false. The recorder writes to mSeen and
    // mOrder, so it is declared after them and destroyed before them.
    MRWEventListenerFunctional mRecorder{[this](MRWEventListenerFunctional*, const MRWEvent& event) {
        const auto* data = dynamic_cast<const MRWEventData<bool>*>(event.GetData());
        EXPECT_TRUE(event.GetName().empty());
        mSeen.push_back({event.GetType(), data != nullptr && data->GetValue()});
        mOrder.push_back("event");
        return false;
    }};
};
