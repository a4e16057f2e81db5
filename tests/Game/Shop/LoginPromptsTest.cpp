/*
 * Opens the log-in prompts on a running scene and checks their layout, their callbacks and how
 * they share the screen with the loading panel. A typical test opens the Facebook prompt, presses
 * its button and pumps until a callback has answered; it then settles the frames and looks at
 * which popups are left. The callbacks write into the fixture's mLoggedIn and mClosed.
 * SocialManager runs the log-in cycle, with the prompt as its status listener once the panel has
 * opened.
 */
#include "../Online/SocialLoginFixture.h"

#include "Foundation/LocalisationManager.h"
#include "Shop/LoadingPopup.h"
#include "Shop/LoginToFacebookPopup.h"
#include "Shop/LoginToPlayGamesPopup.h"
#include "UI/KVButton.h"
#include "UI/KVPopupFactory.h"
#include "UI/LoginToFacebookPopupData.h"
#include "UI/LoginToPlayGamesPopupData.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "platform/ENEAGLView.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/Menu.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareScene.h"
#include "support/DirectorView.h"
#include "support/NodeBoxes.h"
#include "text/Label.h"

#include <optional>

#include <unistd.h>

namespace {

using Login = LocalSocialSdk::LoginAnswer;

// Searches depth first, starting with the node itself, and stops at the first match. A label must
// hold exactly the given text, so a longer string containing it does not count. The node is
// dereferenced and must not be null.
bool showsText(const engine::Node* node, const std::string& text)
{
    if (const auto* label = dynamic_cast<const engine::Label*>(node); label != nullptr && label->getString() == text)
        return true;
    for (const engine::Node* child : node->getChildren())
        if (showsText(child, text))
            return true;
    return false;
}

} // namespace

// The prompts on a game scene, over the real log-in cycles of the desktop's services and the
// local game server.
class LoginPromptsTest : public SocialLoginFixture
{
protected:
    void SetUp() override
    {
        SocialLoginFixture::SetUp();
        // A failed ASSERT in the fixture's SetUp returns only from that function, so the failure
        // has to be asked for here before going on with half a fixture.
        if (HasFatalFailure())
            return;
        // The game's texts, fonts and sheets beside the fixture's own bundle files.
        for (const char* name : {"Config", "Atlases", "fonts.conf"})
            ASSERT_EQ(::symlink((std::string(KV2_SOURCE_DIR "/Resources/") + name).c_str(),
                                (mBundle.path() + "/" + name).c_str()),
                      0);
        LocalisationManager::Create();
        // The cache outlives a view, so state remembered from an earlier one must be dropped
        // before a new view draws.
        engine::GL::invalidateStateCache();
        mpView = support::openDirectorView(1024, 768);
        ASSERT_NE(mpView, nullptr);
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(KV2_SOURCE_DIR "/Resources/Atlases/gui.plist");
        // Stops here when the sheet did not load, rather than later in a test with missing button
        // images.
        ASSERT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("button_10_01.png"), nullptr);
        // The creators belong to the class and not to one scene, so they are emptied before
        // registering and again in TearDown. One test replaces a creator with null, which must not
        // reach the next.
        KVScene::ClearPopupCreators();
        KVPopupFactory::RegisterCreators();
        LoadingPopup::Register();
        LoginToFacebookPopup::Register();
        LoginToPlayGamesPopup::Register();
        mpScene = testsupport::BareScene::create();
        ASSERT_NE(mpScene, nullptr);
        support::runScene(mpScene);
        SocialManager::create();
    }

    void TearDown() override
    {
        // The manager goes first, while the view and the scene's popups still exist. The base
        // fixture goes last because everything here was built on top of it.
        SocialManager::destroy();
        support::closeDirectorView(mpView);
        KVPopupFactory::ClearCreateFunctions();
        KVScene::ClearPopupCreators();
        LocalisationManager::Destroy();
        SocialLoginFixture::TearDown();
    }

    // The Facebook prompt, open and interactive, reporting into `loggedIn` and `closed`.
    LoginToFacebookPopup* openFacebookPrompt()
    {
        // Both lambdas capture the fixture, so the prompt must not call them after the test object
        // has gone. The data object is handed on with the call below and is not deleted here.
        auto* data = new LoginToFacebookPopupData([this](bool result) { mLoggedIn = result; },
                                                  [this] { ++mClosed; });
        EXPECT_TRUE(mpScene->TryToAddPopup(LoginToFacebookPopup::kType, data, false));
        idle();
        // Gives null when the prompt did not open, which is why callers assert on the result
        // before using it.
        return dynamic_cast<LoginToFacebookPopup*>(mpScene->GetPopupOfType(LoginToFacebookPopup::kType));
    }

    // Frames with the answers coming in; closed popups are gone after them.
    void settleFrames()
    {
        // The frames run first so that popups can finish closing; draining afterwards lets go of
        // what those frames released.
        idle();
        support::drainAutoreleasePool();
    }
    bool open(KVPopupType type) const { return mpScene->GetPopupOfType(type) != nullptr; }

    engine::ENEAGLView* mpView = nullptr;
    testsupport::BareScene* mpScene = nullptr;
    // Empty means the callback never ran, which is a different outcome from an answer of false.
    std::optional<bool> mLoggedIn;
    // A count rather than a flag, so a second call would show.
    int mClosed = 0;
};

TEST_F(LoginPromptsTest, TheFacebookPromptIsLaidOutAroundItsTextAndButton)
{
    LoginToFacebookPopup* prompt = openFacebookPrompt();
    ASSERT_NE(prompt, nullptr);
    const float button = prompt->GetLoginButton()->getContentSize().height;
    const float text = prompt->GetTextLabel()->getContentSize().height;
    const float width = std::max(348.0f, prompt->GetTextLabel()->getContentSize().width);
    EXPECT_EQ(prompt->GetLoginButton()->getContentSize().width, 348.0f);
    // With a button 90 high and a text of 300 x 80, the width stays at 348 and the content is 348
    // x 180. The popup is then 408 x 295, its content stands at (204, 120) and the text at (174,
    // 100).
    EXPECT_EQ(prompt->GetContentNode()->getContentSize(), engine::Size(width, button + 10 + text));
    EXPECT_EQ(prompt->getContentSize(), engine::Size(width + 60, button + 10 + text + 115));
    const engine::Size popup = prompt->getContentSize();
    EXPECT_EQ(prompt->GetContentNode()->getPosition(), engine::Vec2(popup.width / 2, (popup.height - 55) / 2));
    EXPECT_EQ(prompt->GetTextLabel()->getPosition(), engine::Vec2(width / 2, button + 10));
    EXPECT_EQ(prompt->GetTextLabel()->getColor(), engine::Color3B(110, 77, 56));
    EXPECT_TRUE(prompt->mbUsesShadowOverlay);

    // The games-service prompt is as wide as its header when that is wider.
    LoginToPlayGamesPopup* other = LoginToPlayGamesPopup::create(mpScene, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    const float header = other->GetHeaderLabel()->getContentSize().width;
    const float content = std::max(348.0f, other->GetTextLabel()->getContentSize().width);
    // A header of 400 over a content of 348 gives 460; with a header of 200 the content decides
    // and the result is 408.
    EXPECT_EQ(other->getContentSize().width, std::max(content, header) + 60);
    EXPECT_EQ(other->GetLoginButton()->GetButtonStyle(), 4);
}

TEST_F(LoginPromptsTest, ALogInOpensTheLoadingPopupThenRunsTheCycleAndClosesBoth)
{
    LoginToFacebookPopup* prompt = openFacebookPrompt();
    ASSERT_NE(prompt, nullptr);
    // The answer is scripted before the press, so it is ready whenever the cycle asks for it.
    mpSdk->scriptLogIn(Login{Login::Kind::Grant, kFacebookToken, {"public_profile", "user_friends"}, true, ""});
    prompt->GetLoginButton()->activate();
    EXPECT_FALSE(prompt->GetLoginMenu()->isEnabled()) << "input is off from the press";
    KVPopup* loading = mpScene->GetPopupOfType(LoadingPopup::kType);
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(showsText(loading, LocalisationManager::Localised("fb_login_wait")));
    EXPECT_TRUE(loading->mbUsesShadowOverlay);
    // The prompt starts listening only when the panel reports that it has opened, so right after
    // the press no log-in view can have been shown.
    EXPECT_FALSE(SocialManager::getInstance()->hasStatusListener(prompt)) << "the cycle waits for the panel";
    EXPECT_EQ(mpSdk->getLoginViewsShown(), 0);

    ASSERT_TRUE(pump([this] { return mLoggedIn.has_value(); }));
    EXPECT_TRUE(*mLoggedIn);
    EXPECT_EQ(mpSdk->getLoginViewsShown(), 1);
    EXPECT_EQ(requestsTo("/v1/user").size(), 1u) << "the server learnt the player";
    // The callback can arrive before the popups have finished closing, so the frames are settled
    // before looking for them.
    settleFrames();
    EXPECT_FALSE(open(LoadingPopup::kType));
    EXPECT_FALSE(open(LoginToFacebookPopup::kType));
    // A finished log-in reports through the result callback alone; the closed callback is for the
    // close button.
    EXPECT_EQ(mClosed, 0);
}

TEST_F(LoginPromptsTest, AFullyLoggedInPlayerIsToldAsSoonAsThePanelIsOpen)
{
    logInEverywhere();
    // Together with the log-ins above this leaves the cycle nothing to do, so the answer is true
    // without a request to the server.
    ServerManager::getInstance()->mbAuthenticated = true;
    LoginToFacebookPopup* prompt = openFacebookPrompt();
    ASSERT_NE(prompt, nullptr);
    prompt->GetLoginButton()->activate();
    ASSERT_TRUE(runUntil([this] { return mLoggedIn.has_value(); }));
    EXPECT_TRUE(*mLoggedIn);
    EXPECT_TRUE(requestsTo("/v1/user").empty());
    settleFrames();
    EXPECT_FALSE(open(LoadingPopup::kType));
    EXPECT_FALSE(open(LoginToFacebookPopup::kType));
}

TEST_F(LoginPromptsTest, ACycleAlreadyRunningClosesThePromptWhenItEnds)
{
    // The games service's sign-in view holds a cycle open.
    Settings::GetInstance()->meCoppaMode = 2;
    // This cycle starts before the prompt exists and stays open until the sign-in is accepted, so
    // the press below meets one already running.
    ASSERT_TRUE(SocialManager::getInstance()->performSocialServerAuthentication(true, false, SecondarySocialTypeAny));
    settleFrames();
    ASSERT_TRUE(mpKit->isSignInViewPresented());
    LoginToFacebookPopup* prompt = openFacebookPrompt();
    ASSERT_NE(prompt, nullptr);
    prompt->GetLoginButton()->activate();
    settleFrames();
    EXPECT_TRUE(open(LoginToFacebookPopup::kType)) << "the running cycle has not ended";
    EXPECT_FALSE(mLoggedIn.has_value());

    mpKit->acceptSignIn();
    ASSERT_TRUE(pump([this] { return mLoggedIn.has_value(); }));
    // The callback did run and carried false. Even so, both popups close, because the prompt
    // follows the end of the cycle and not its success.
    EXPECT_FALSE(*mLoggedIn) << "no Facebook for a restricted player";
    settleFrames();
    EXPECT_FALSE(open(LoginToFacebookPopup::kType));
    EXPECT_FALSE(open(LoadingPopup::kType));
}

TEST_F(LoginPromptsTest, TheCloseButtonCallsOnlyTheClosedCallback)
{
    LoginToFacebookPopup* prompt = openFacebookPrompt();
    ASSERT_NE(prompt, nullptr);
    prompt->GetCloseButton()->activate();
    settleFrames();
    EXPECT_EQ(mClosed, 1);
    // No answer at all is expected here, not an answer of false.
    EXPECT_FALSE(mLoggedIn.has_value());
    EXPECT_FALSE(open(LoginToFacebookPopup::kType));
}

TEST_F(LoginPromptsTest, APromptGoneDuringItsCycleIsNeverTold)
{
    Settings::GetInstance()->meCoppaMode = 2;
    ASSERT_TRUE(SocialManager::getInstance()->performSocialServerAuthentication(true, false, SecondarySocialTypeAny));
    settleFrames();
    LoginToFacebookPopup* prompt = openFacebookPrompt();
    ASSERT_NE(prompt, nullptr);
    prompt->GetLoginButton()->activate();
    settleFrames();
    // Shows that the prompt really was listening, without which the check after closing would
    // prove nothing.
    ASSERT_TRUE(SocialManager::getInstance()->hasStatusListener(prompt));
    mpScene->ClosePopupOfType(LoginToFacebookPopup::kType);
    settleFrames();
    ASSERT_FALSE(open(LoginToFacebookPopup::kType));
    // The prompt has to leave the listeners as it goes, or the end of the cycle would call an
    // object that no longer exists.
    EXPECT_FALSE(SocialManager::getInstance()->hasStatusListener(prompt));

    mpKit->acceptSignIn();
    // The prompt's callback must stay silent, so the wait is on the manager's own state instead.
    ASSERT_TRUE(pump([] { return !SocialManager::getInstance()->isAuthenticationInProgress(); }));
    settleFrames();
    EXPECT_FALSE(mLoggedIn.has_value());
}

TEST_F(LoginPromptsTest, AnotherPopupsOpeningLeavesTheCycleWaitingForThePanel)
{
    LoginToFacebookPopup* prompt = openFacebookPrompt();
    ASSERT_NE(prompt, nullptr);
    mpSdk->scriptLogIn(Login{Login::Kind::Cancel, "", {}, true, ""});
    prompt->GetLoginButton()->activate();
    // The prompt's own opening, reported again before the panel's.
    postEvent("MRWEventType::kMRWEventPopupOpened", kMRWEventPopupOpened, new MRWEventData<KVPopup*>(prompt));
    // The event carries the popup that opened, and the prompt has to compare it with its panel.
    // Reacting to just any opening would start the cycle here, too early.
    EXPECT_FALSE(SocialManager::getInstance()->hasStatusListener(prompt));
    ASSERT_TRUE(pump([this] { return mLoggedIn.has_value(); }));
    EXPECT_FALSE(*mLoggedIn) << "the log-in view was cancelled";
}

TEST_F(LoginPromptsTest, ARefusedPanelIsAProgrammingError)
{
    LoginToFacebookPopup* prompt = openFacebookPrompt();
    ASSERT_NE(prompt, nullptr);
    // Without a creator the scene cannot build the panel, so the press handler runs into its
    // assertion.
    KVScene::SetPopupCreator(LoadingPopup::kType, nullptr);
    // The statement runs in a child process, so the prompt in this process lives on for a normal
    // TearDown. The handler is called directly and the death message must contain the given text.
    EXPECT_DEATH(prompt->onLoginClicked(), "popupResult");
}

TEST_F(LoginPromptsTest, ALongHeaderKeepsClearOfTheCloseButton)
{
    LocalisationManager::GetInstance()->SetLanguage(kLanguageGerman);
    LoginToFacebookPopup* prompt = openFacebookPrompt();
    // The language is needed only while the prompt builds its labels. It is set back before the
    // first ASSERT, which could leave the test early.
    LocalisationManager::GetInstance()->SetLanguage(kLanguageEnglish);
    ASSERT_NE(prompt, nullptr);
    // Makes sure the long German header is really in place, since a shorter one could pass the
    // check below without testing anything.
    ASSERT_EQ(prompt->GetHeaderLabel()->getString(), "Mit Freunden spielen");
    ASSERT_NE(prompt->GetCloseButton(), nullptr);
    // The boxes are compared in world space because the label and the button may have different
    // parents. Edges that merely touch already fail.
    EXPECT_LT(support::worldBox(prompt->GetHeaderLabel()).getMaxX(),
              support::drawnBox(prompt->GetCloseButton()).getMinX());
}
