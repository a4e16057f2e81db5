#include "LocalGameKit.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/MainQueue.h"
#include "scene/MenuItemLabel.h"
#include "scene/Scene.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

engine::MenuItemLabel* itemReading(engine::Node* node, const std::string& text)
{
    if (auto* item = dynamic_cast<engine::MenuItemLabel*>(node))
        if (auto* label = dynamic_cast<engine::Label*>(item->getLabel()); label != nullptr && label->getString() == text)
            return item;
    for (engine::Node* child : node->getChildren())
        if (engine::MenuItemLabel* found = itemReading(child, text))
            return found;
    return nullptr;
}

// The kit over a running scene, where its sign-in view is an overlay the player answers.
class LocalGameKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::MainQueue::getInstance()->clear();
        mView = support::openDirectorView(320, 240);
        ASSERT_NE(mView, nullptr);
        support::runScene(engine::Scene::create());
        mpKit = std::make_unique<LocalGameKit>(mDocuments.path());
        mpKit->setAuthenticateHandler([this](std::shared_ptr<GameKitLayer::SignInView> view, const std::string* error) {
            mView_ = view;
            mError = error != nullptr ? *error : "";
            ++miCalls;
        });
        engine::MainQueue::getInstance()->drain();
    }
    void TearDown() override
    {
        mpKit.reset();
        engine::MainQueue::getInstance()->clear();
        // The launch tests beside these start a director of their own.
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        if (mView != nullptr)
            mView->release();
    }

    engine::ENEAGLView* mView = nullptr;
    testsupport::TempDir mDocuments;
    std::unique_ptr<LocalGameKit> mpKit;
    std::shared_ptr<GameKitLayer::SignInView> mView_;
    std::string mError;
    int miCalls = 0;
};

TEST_F(LocalGameKitTest, ThePlayerSignsInThroughTheOverlayAndTheHandlerHearsIt)
{
    ASSERT_EQ(miCalls, 1);
    ASSERT_NE(mView_, nullptr) << "a fresh installation offers the sign-in view";
    mpKit->presentSignInView(mView_);
    engine::Node* overlay = mpKit->getSignInOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), engine::Director::getInstance()->getRunningScene());

    engine::MenuItemLabel* signIn = itemReading(overlay, "Sign In");
    ASSERT_NE(signIn, nullptr);
    signIn->activate();
    engine::MainQueue::getInstance()->drain();
    EXPECT_EQ(mpKit->getSignInOverlay(), nullptr);
    EXPECT_EQ(miCalls, 2);
    EXPECT_EQ(mView_, nullptr);
    EXPECT_EQ(mError, "");
    EXPECT_TRUE(mpKit->isAuthenticated());
    EXPECT_EQ(mpKit->playerID().rfind("G:", 0), 0u);
    EXPECT_NE(testsupport::readFile(mDocuments.file(LocalGameKit::kFileName)).find(mpKit->playerID()), std::string::npos);
}

TEST_F(LocalGameKitTest, NotNowClosesTheOverlayWithTheCancelledError)
{
    mpKit->presentSignInView(mView_);
    engine::MenuItemLabel* notNow = itemReading(mpKit->getSignInOverlay(), "Not Now");
    ASSERT_NE(notNow, nullptr);
    notNow->activate();
    engine::MainQueue::getInstance()->drain();
    EXPECT_EQ(mpKit->getSignInOverlay(), nullptr);
    EXPECT_EQ(miCalls, 2);
    EXPECT_FALSE(mError.empty());
    EXPECT_FALSE(mpKit->isAuthenticated());
    EXPECT_EQ(testsupport::readFile(mDocuments.file(LocalGameKit::kFileName)), "") << "nothing written";
}

} // namespace
