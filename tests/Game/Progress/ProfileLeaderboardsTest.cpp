/*
 * Signs in to the games service over a local kit and checks that the loaded profile's totals reach
 * it as scores. The fixture connects the social wiring and puts the kit beneath the service's
 * implementation; the test creates the profile first, logs in, then drains the main queue so that
 * the reports arrive.
 */
#include "ProfileFixture.h"

#include "App/SocialWiring.h"
#include "Online/GameCenterImplementationApple.h"
#include "Online/GameCenterManager.h"

#include "LocalGameKit.h"

#include "platform/MainQueue.h"

namespace {

using marrowick::korvalle::social::GameCenterManager;

// The games service as the start-up binds it, over a signed-in local kit.
class ProfileLeaderboardsTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        SocialWiring::Connect();
        mKitDocuments.write(LocalGameKit::kFileName, R"({"playerID": "G:5", "signIn": "signedIn"})");
        // The kit is built after its file is written, on the same folder.
        mpKit = std::make_unique<LocalGameKit>(mKitDocuments.path());
        GameCenterManager::getInstance()->getImplementation()->setLayer(mpKit.get());
    }
    void TearDown() override
    {
        // The implementation holds a bare pointer to the kit, so it is detached before the kit is
        // destroyed; tasks still queued are dropped too.
        GameCenterManager::getInstance()->getImplementation()->setLayer(nullptr);
        engine::MainQueue::getInstance()->clear();
        ProfileTest::TearDown();
    }

    testsupport::TempDir mKitDocuments;
    // Declared after the folder, so the kit is destroyed before it.
    std::unique_ptr<LocalGameKit> mpKit;
};

TEST_F(ProfileLeaderboardsTest, SigningInReportsTheProfilesExperienceThenItsDistanceToTheKit)
{
    createWith("\"ExpTotal\": 321, \"TotalDistanceTraced\": 77");
    // Loading a profile already reports its distance, so scores are counted from here on.
    const std::size_t before = mpKit->getScores().size();
    GameCenterManager::getInstance()->logInWithUI(nullptr);
    // A drained task may queue another, hence several rounds.
    for (int i = 0; i < 10; ++i)
        engine::MainQueue::getInstance()->drain();
    ASSERT_EQ(mpKit->getScores().size(), before + 2);
    EXPECT_EQ(mpKit->getScores()[before].leaderboardId, Profile::kExperienceLeaderboardId);
    EXPECT_EQ(mpKit->getScores()[before].value, 321);
    EXPECT_EQ(mpKit->getScores()[before + 1].leaderboardId, Profile::kDistanceLeaderboardId);
    EXPECT_EQ(mpKit->getScores()[before + 1].value, 77);
}

} // namespace
