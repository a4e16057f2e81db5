/*
 * Checks that the banner queue's hooks answer with empty lists while the achievement and gift
 * managers do not exist, and with those managers' data once they do. The fixture works on a
 * temporary bundle and a bare save, and puts the bundle path and the queue's hooks back
 * afterwards.
 */
#include "App/ProgressWiring.h"

#include "Foundation/CloudSaveManager.h"
#include "Progress/AchievementManager.h"
#include "Progress/GiftMessengerManager.h"
#include "UI/PNManager.h"

#include "support/BareSave.h"
#include "support/TempDir.h"

#include "platform/FileUtilsApple.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class ProgressWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _queue = PNManager::GetHooks();
        engine::FileUtilsApple* files = engine::FileUtilsApple::getInstance();
        _previousBundle = files->getBundlePath();
        files->setBundlePath(_bundle.path());
        _save = std::make_unique<testsupport::BareSave>(_bundle.path());
        ProgressWiring::Connect();
    }
    void TearDown() override
    {
        GiftMessengerManager::Destroy();
        AchievementManager::Destroy();
        // The save was built on the temporary bundle's path, so it is dropped before the previous
        // path returns.
        _save.reset();
        engine::FileUtilsApple::getInstance()->setBundlePath(_previousBundle);
        PNManager::SetHooks(_queue);
    }

private:
    testsupport::TempDir _bundle;
    std::string _previousBundle;
    std::unique_ptr<testsupport::BareSave> _save;
    PNManagerHooks _queue;
};

TEST_F(ProgressWiringTest, TheBannerQueueReadsTheManagersOrNothingWithoutThem)
{
    const PNManagerHooks& queue = PNManager::GetHooks();
    ASSERT_TRUE(queue.getAchievementsToAnnounce && queue.getNewPresentSenders);
    EXPECT_TRUE(queue.getAchievementsToAnnounce().empty());
    EXPECT_TRUE(queue.getNewPresentSenders().empty());

    AchievementManager::Create();
    AchievementManager* achievements = AchievementManager::GetInstance();
    auto* finished = new AchievementDefinition();
    finished->miId = 7;
    finished->miTrophyTier = 1;
    finished->mbDone = true;
    achievements->AddAchievement(finished);
    achievements->BuildIndexes();
    achievements->RecheckAll();
    // The achievement was added already done, so after indexing and rechecking its id 7 is the
    // single one to announce.
    EXPECT_EQ(queue.getAchievementsToAnnounce(), std::vector<std::int32_t>{7});

    const std::string entry = R"({"FriendsIDsWithNewPresents": ["ann", "bob"]})";
    // The entry is cached before the gift manager is created, so the manager can take its senders
    // from it. The length is one more than the string's size, which covers the closing zero of
    // c_str().
    CloudSaveManager::GetInstance()->writeCache(GiftMessengerManager::kEntryName, entry.c_str(),
                                                static_cast<std::int64_t>(entry.size()) + 1);
    GiftMessengerManager::Create();
    EXPECT_EQ(queue.getNewPresentSenders(), (std::vector<std::string>{"ann", "bob"}));
}

} // namespace
