/*
 * Gives log-in tests two networks that run locally: a game kit that reads its player from a JSON
 * file, and a social SDK that talks to the local game server. Both sit as raw layer pointers under
 * the singleton managers, while the fixture owns them. A test picks the player with useKit and the
 * Facebook user with setAccessToken, starts a log-in, then uses pump to wait for an answer or idle
 * to show that none comes.
 */
#pragma once

#include "ServerDataFixture.h"

#include "Foundation/LifecycleLog.h"
#include "Foundation/Settings.h"
#include "Online/FacebookImplementationIOS.h"
#include "Online/FacebookManager.h"
#include "Online/GameCenterImplementationApple.h"
#include "Online/GameCenterManager.h"
#include "Online/SocialManager.h"

#include "LocalGameKit.h"
#include "LocalSocialSdk.h"

#include "platform/MainQueue.h"
#include "support/GLContext.h"

#include <algorithm>
#include <memory>

// The social log-in over the desktop's game kit and social SDK, the real server client and the
// local game server, whose graph knows one network player. The kit signs with the server's key.
class SocialLoginFixture : public ServerDataFixture
{
protected:
    static constexpr const char* kFacebookToken = "tok-ada";
    static constexpr const char* kSignedIn = R"({"playerID": "G:1001", "alias": "Gina", "signIn": "signedIn"})";
    static constexpr const char* kNeedsSignIn = R"({"signIn": "needsSignIn"})";

    void SetUp() override
    {
        ServerDataFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // here before the server is used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(spServer->setGraph(R"({"tok-ada": {"me": {"id": "4242", "name": "Ada"}, "friends": []}})"));
        ::setenv("KV2_GAMEKIT_KEY", testsupport::kGameKitKey, 1);
        engine::MainQueue::getInstance()->clear();
        Settings::Create();
        Settings::GetInstance()->meCoppaMode = 1;
        mpSdk = std::make_unique<LocalSocialSdk>(mDocuments.path(), spServer->baseUrl(),
                                                 testsupport::GameServerCertificates::get().caFile);
        facebook()->getImplementation()->setLayer(mpSdk.get());
        // The manager is a singleton and may still hold a session from an earlier test.
        facebook()->LogOut();
        gameCenter()->getImplementation()->setCipher(testsupport::kGameCenterKey, testsupport::kGameCenterVector);
        useKit(kNeedsSignIn);
        // Comes last, so that the steps of this set-up are not counted by recorded.
        LifecycleLog::Clear();
    }

    void TearDown() override
    {
        // The manager goes first, so that nothing below can start a server step through it. Each
        // layer is then set to null before its owner is reset, or the implementation would keep a
        // dangling pointer.
        SocialManager::destroy();
        gameCenter()->getImplementation()->setLayer(nullptr);
        facebook()->LogOut();
        facebook()->getImplementation()->setLayer(nullptr);
        mpKit.reset();
        mpSdk.reset();
        engine::MainQueue::getInstance()->clear();
        Settings::Destroy();
        ::unsetenv("KV2_GAMEKIT_KEY");
        ServerDataFixture::TearDown();
    }

    static marrowick::korvalle::social::FacebookManager* facebook()
    {
        return marrowick::korvalle::social::FacebookManager::GetInstance();
    }
    static marrowick::korvalle::social::GameCenterManager* gameCenter()
    {
        return marrowick::korvalle::social::GameCenterManager::getInstance();
    }

    // A new kit over the player's file: the games service starts its sign-in over.
    LocalGameKit& useKit(const char* json)
    {
        // Detached before mpKit is assigned, because the assignment destroys the kit the
        // implementation still points to. The returned reference is valid until the next useKit or
        // TearDown.
        gameCenter()->getImplementation()->setLayer(nullptr);
        mDocuments.write(LocalGameKit::kFileName, json);
        mpKit = std::make_unique<LocalGameKit>(mDocuments.path());
        gameCenter()->getImplementation()->setLayer(mpKit.get());
        return *mpKit;
    }

    // Frames, with the kit's and the SDK's answers on the main queue.
    bool pump(const std::function<bool()>& done)
    {
        return runUntil([&done] {
            // Drained before the check, so an answer already in the queue is seen in the same
            // turn.
            engine::MainQueue::getInstance()->drain();
            return done();
        });
    }
    void idle()
    {
        // Forty turns are about 0.67 seconds of game time and at least 80 milliseconds of real
        // time.
        for (int i = 0; i < 40; ++i)
        {
            engine::MainQueue::getInstance()->drain();
            support::stepFrame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Both networks fully logged in, as earlier runs left them.
    void logInEverywhere()
    {
        useKit(kSignedIn);
        bool gc = false;
        gameCenter()->silentLogIn([&gc](bool) { gc = true; });
        ASSERT_TRUE(pump([&gc] { return gc; }));
        // The callback ignores its success flag, so the real result is checked here.
        ASSERT_TRUE(gameCenter()->isFullyAuthenticated());
        mpSdk->setAccessToken(kFacebookToken, {"public_profile", "user_friends"});
        bool fb = false;
        facebook()->silentLogIn([&fb](bool) { fb = true; });
        ASSERT_TRUE(pump([&fb] { return fb; }));
        ASSERT_TRUE(facebook()->isFullyAuthenticated());
    }

    // Counts lines that equal the text in full; a line that merely contains it does not count.
    static int recorded(const std::string& line)
    {
        const auto lines = LifecycleLog::Lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    // The kit's sign-in view is drawn over the running scene.
    testsupport::GLContext mGL;
    testsupport::LogRecorder mLog;
    std::unique_ptr<LocalGameKit> mpKit;
    std::unique_ptr<LocalSocialSdk> mpSdk;
};
