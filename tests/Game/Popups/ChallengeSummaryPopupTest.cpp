/*
 * Checks the popup that sums up a finished challenge: the grade worked out from progress and goal,
 * and the text, sound, ribbon, plate, icon and counters that follow from it. The fixture owns one
 * challenge object, which the tests fill in before a popup is built, either by the board's own
 * end-of-game call or directly through create. For a royal quest, joinQuest starts a quest and
 * points it at that same object, and TearDown cuts the link again. Two tests carry on past the
 * popup's part and step frames until the scene that follows the board is running.
 */
#include "BoardPopupStage.h"

#include "Config/ChallengeDefinition.h"
#include "Config/RoyalQuestDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Kingdom/KingdomScene.h"
#include "Online/ServerQuestData.h"
#include "Popups/ChallengeSummaryPopup.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Progress/RoyalQuestsManager.h"
#include "Rules/GameRuleset.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "Village/VillageScene.h"

#include "director/Director.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include "support/RoyalQuestHelpers.h"

#include <algorithm>
#include <set>

namespace {

constexpr int kQuestDefinition = 10; // the stage's royal quest row

// The registration lasts as long as the object, so a local in a test counts from its declaration
// to the end of its scope. It has to be declared before the popup opens, or a count of 0 would
// prove nothing.
class OpenedEvents : public MRWEventListener
{
public:
    OpenedEvents() { RegisterEvents(); }
    ~OpenedEvents() override { unregisterFromAllEvents(this); }
    void RegisterEvents() override { registerForEvent(this, kMRWEventPopupOpened); }
    bool HandleEvent(const MRWEvent&) override
    {
        ++count;
        return false;
    }
    int count = 0;
};

class ChallengeSummaryPopupTest : public BoardPopupStage
{
protected:
    void TearDown() override
    {
        // The quest's pointer leads to a member of this fixture, so it is cleared before the
        // fixture is destroyed. In tests that joined no quest mpQuest is still null.
        if (mpQuest != nullptr)
            mpQuest->mpChallenge = nullptr;
        testsupport::closeRoyalQuests();
        BoardPopupStage::TearDown();
    }

    // A royal quest in which the player has made `progress`, summed up by `mChallenge`.
    void joinQuest(int progress)
    {
        ServerQuestData quest;
        // Ids run quest1, quest2 and so on within one test, so a loop that joins a quest per case
        // does not reuse an id.
        quest.QuestID = "quest" + std::to_string(++mQuests);
        quest.QuestDefinitionID = kQuestDefinition;
        quest.QuestState = 1;
        // The name "me" is the one handed to OnQuestJoined below, which makes this participant the
        // player. The progress given here is what the popup later reports, as with 21 in the
        // celebration test.
        quest.Participants.emplace_back("me", true, progress, false, false);
        ChallengeManager::GetInstance()->GetRoyalQuestsManager()->OnQuestJoined("me", &quest);
        mpQuest = ChallengeManager::GetInstance()->GetActiveRoyalQuestDefinition();
        // A fatal assertion returns from this helper alone, not from the calling test. Here it
        // keeps the next line from writing through a null pointer.
        ASSERT_NE(mpQuest, nullptr);
        mpQuest->mpChallenge = &mChallenge;
    }

    // The kind selects the ruleset the board runs on. The tests here use 4 for royal quests and 3
    // for caravans.
    BoardScene* challengeBoard(int kind)
    {
        BoardScene* scene = BoardScene::createWithRuleset(2, -1, rulesetOfKind(kind));
        show(scene);
        return scene;
    }

    // The bursts that appear beside the popup over `seconds` (each lives shorter than that).
    int burstsWithin(const KVPopup* popup, float seconds)
    {
        // Bursts are told apart by node address, and those already present are subtracted at the
        // end. A later burst allocated at the address of one already gone would not count again,
        // so the result is a lower bound, which suits a check for "at least 2".
        std::set<const engine::Node*> seen;
        for (engine::Node* node : popup->getParent()->getChildren())
            if (dynamic_cast<engine::ParticleSystem*>(node) != nullptr)
                seen.insert(node);
        const std::size_t before = seen.size();
        for (float t = 0; t < seconds; t += 1.0f / 60.0f)
        {
            // Looking after each single frame catches bursts that come and go within the period;
            // one look at the end would miss those already removed. For 1.5 seconds this makes
            // about 90 looks.
            runFor(1.0f / 60.0f);
            for (engine::Node* node : popup->getParent()->getChildren())
                if (dynamic_cast<engine::ParticleSystem*>(node) != nullptr)
                    seen.insert(node);
        }
        return static_cast<int>(seen.size() - before);
    }

    // Counts among the popup's siblings, because the bursts are added to its parent. The popup
    // must therefore be in a scene already.
    static int particles(const KVPopup* popup)
    {
        int n = 0;
        for (engine::Node* node : popup->getParent()->getChildren())
            n += dynamic_cast<engine::ParticleSystem*>(node) != nullptr ? 1 : 0;
        return n;
    }

    // A member rather than a local of joinQuest, since the quest keeps pointing at it after that
    // helper returns.
    ChallengeDefinition mChallenge{77};
    RoyalQuestDefinition* mpQuest = nullptr;
    int mQuests = 0;
};

TEST_F(ChallengeSummaryPopupTest, GradesByPercentageOfTheGoal)
{
    struct Case
    {
        bool royalQuest;
        int progress;
        int result;
        const char* text;
        int sound;
    };
    // With a goal of 100, a royal quest grades 10 up to a progress of 10, 20 from 11 to 20, and
    // 100 from 21 on. The rows sit on both sides of each limit. A caravan has no middle grades
    // here: 100 reaches the goal exactly and gives 100, while 99 and 101 both give 0.
    for (const Case& c : {Case{true, 0, 10, "social_finish_1", 152}, Case{true, 10, 10, "social_finish_1", 152},
                          Case{true, 11, 20, "social_finish_2", 153}, Case{true, 20, 20, "social_finish_2", 153},
                          Case{true, 21, 100, "social_finish_3", 151}, Case{false, 99, 0, "caravan_tryagain", 0},
                          Case{false, 101, 0, "caravan_tryagain", 0}, Case{false, 100, 100, "social_finish_3", 151}})
    {
        SCOPED_TRACE(testing::Message() << (c.royalQuest ? "royal " : "caravan ") << c.progress);
        const int result = ChallengeSummaryPopup::ComputeResult(c.royalQuest, c.progress, 100);
        EXPECT_EQ(result, c.result);
        // Compares the characters of the two C strings, where EXPECT_EQ would compare their
        // addresses.
        EXPECT_STREQ(ChallengeSummaryPopup::GetResultTextKey(result), c.text);
        EXPECT_EQ(ChallengeSummaryPopup::GetResultSound(result), c.sound);
    }
    // A goal of nothing divides nothing: any result reaches it.
    EXPECT_EQ(ChallengeSummaryPopup::ComputeResult(false, 0, 0), 100);
    EXPECT_EQ(ChallengeSummaryPopup::ComputeResult(true, 3, 0), 100);
}

TEST_F(ChallengeSummaryPopupTest, AFullRoyalResultCelebratesWithoutTheOpenedEvent)
{
    mChallenge.miTargetAmount = 100;
    mChallenge.miProgress = 0; // the quest's own progress counts, not the challenge's
    // 21 of 100 is the lowest progress that earns a royal quest the full grade.
    joinQuest(21);
    BoardScene* scene = challengeBoard(4);
    OpenedEvents opened;
    // Sounds from building the board are dropped, so the play counts below belong to the popup.
    mSounds.clear();
    scene->ShowBoardFinishedPopup();
    // 36 is this popup's type id, the same number the queue check further down uses.
    auto* popup = open<ChallengeSummaryPopup>(scene, 36);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsRoyalQuest());
    EXPECT_EQ(popup->GetProgress(), 21);
    EXPECT_EQ(popup->GetResult(), 100);
    EXPECT_EQ(plays(ChallengeSummaryPopup::kShowSound), 1);
    EXPECT_EQ(plays(151), 1);
    EXPECT_EQ(popup->GetResultLabel()->getString(), "Splendid!");
    EXPECT_NE(popup->GetInfluencePlate(), nullptr);
    ASSERT_NE(popup->GetLeftRibbonAnim(), nullptr);
    EXPECT_EQ(popup->GetLeftRibbonAnim()->GetCurrentSectionName(), "01");
    EXPECT_NE(popup->GetRightRibbonAnim(), nullptr);
    // The ribbon and its text on the header strip, the crown on its tab above the ribbon, the
    // first line of the body close under it. All in the panel's space.
    ASSERT_NE(popup->GetRibbon(), nullptr);
    const KVScaleBar* strip = popup->GetBackground()->GetTopRow();
    ASSERT_NE(strip, nullptr);
    // Children of the background are placed relative to it, while the ribbon's box is in the
    // panel's space. Adding the background's own y brings both into one space, and the sums below
    // rely on that.
    const float inset = popup->GetBackground()->getPositionY();
    const engine::Rect ribbon = popup->GetRibbon()->getBoundingBox();
    EXPECT_FLOAT_EQ(ribbon.getMidY(), inset + strip->getPositionY() + strip->getContentSize().height / 2);
    EXPECT_FLOAT_EQ(popup->GetResultLabel()->getPositionY(), ribbon.getMidY() + 4);
    const engine::Node* plate = popup->GetInfluencePlate();
    ASSERT_FALSE(plate->getChildren().empty());
    // The crown is two levels down, so its lower edge is the background's offset plus the plate's
    // lower edge plus the crown's own within the plate.
    EXPECT_GE(inset + plate->getBoundingBox().getMinY() + plate->getChildren().at(0)->getBoundingBox().getMinY(),
              ribbon.getMaxY());
    // Ends up as the top edge of the highest label placed directly on the background. Together the
    // two checks below ask for it to lie between 0 and 60 units under the ribbon.
    float bodyTop = 0;
    for (engine::Node* child : popup->GetBackground()->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child))
            bodyTop = std::max(bodyTop, inset + label->getBoundingBox().getMaxY());
    EXPECT_LE(bodyTop, ribbon.getMinY());
    EXPECT_GE(bodyTop, ribbon.getMinY() - 60) << "no empty room under the ribbon";
    // Without a target the plate shows the generic pieces picture.
    ASSERT_NE(popup->GetIcon(), nullptr);
    EXPECT_TRUE(static_cast<engine::Sprite*>(popup->GetIcon())->getTextureRect().equals(
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("puzzle_group_0_2.png")->getRect()));
    EXPECT_NE(popup->GetProgressGroup(), nullptr);

    // Asked again while it is on top (the back key): no second one.
    const int finishes = scene->miMineMovesExtensions;
    scene->ShowBoardFinishedPopup();
    EXPECT_EQ(scene->GetOpenPopupsCount(), 1);
    EXPECT_FALSE(scene->IsPopupQueued(36));
    EXPECT_EQ(scene->miMineMovesExtensions, finishes + 1);

    // Gives the panel time to finish springing up; its scale is 1 and its menu enabled after that.
    runFor(0.3f);
    EXPECT_FLOAT_EQ(popup->GetPanel()->getScale(), 1.0f);
    EXPECT_EQ(opened.count, 0);
    EXPECT_GE(burstsWithin(popup, 1.5f), 2) << "bursts for as long as it is open";

    // OK closes it and the board leaves for the village.
    Profile::GetInstance()->CurrentVillage = testsupport::BoardContent::kVillage;
    auto* ok = dynamic_cast<engine::MenuItem*>(popup->GetMenu()->getChildren().front());
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(popup->GetMenu()->isEnabled()) << "interactive once the panel has sprung up";
    ok->activate();
    engine::Director* director = engine::Director::getInstance();
    // The change of scene takes some frames. The limit of 120 turns a change that never comes into
    // a failed expectation instead of an endless loop.
    for (int frame = 0; frame < 120 && dynamic_cast<VillageScene*>(director->getRunningScene()) == nullptr; ++frame)
        mDriver->step();
    EXPECT_NE(dynamic_cast<VillageScene*>(director->getRunningScene()), nullptr);
}

TEST_F(ChallengeSummaryPopupTest, LowerGradesShowLess)
{
    mChallenge.miTargetAmount = 100;
    struct Case
    {
        const char* name;
        bool royalQuest;
        int progress;
        bool ribbonEnds;
        const char* text;
    };
    // The three rows grade as 10, 20 and 0. The ribbon's ends appear from grade 20, whereas the
    // influence plate and the bursts are missing from all three.
    for (const Case& c : {Case{"royal, 10 of 100", true, 10, false, "A good start!"},
                          Case{"royal, 15 of 100", true, 15, true, "Well done!"},
                          Case{"caravan, 99 of 100", false, 99, false, "Try again"}})
    {
        SCOPED_TRACE(c.name);
        mChallenge.miProgress = c.progress;
        if (c.royalQuest)
            joinQuest(c.progress);
        BoardScene* scene = challengeBoard(c.royalQuest ? 4 : 3);
        ChallengeSummaryPopup* popup = ChallengeSummaryPopup::create(scene, &mChallenge, c.royalQuest);
        ASSERT_NE(popup, nullptr);
        // The popup is built without the board's help, so the test has to give it a parent itself;
        // particles() reads that parent's children.
        scene->addChild(popup);
        popup->ShowPopup(0.2f);
        // Long enough for bursts to have shown up, which gives the count of 0 below its meaning.
        runFor(1.2f);
        EXPECT_EQ(popup->GetResultLabel()->getString(), c.text);
        EXPECT_EQ(popup->GetLeftRibbonAnim() != nullptr, c.ribbonEnds);
        EXPECT_EQ(popup->GetInfluencePlate(), nullptr);
        EXPECT_EQ(particles(popup), 0);
        // Popup, quest and board go before the next row, which joins a new quest and builds its
        // own board.
        popup->removeFromParent();
        testsupport::closeRoyalQuests();
        leave();
    }
}

TEST_F(ChallengeSummaryPopupTest, TheIconIsTheChallengesOwnWhenItHasOne)
{
    BoardScene* scene = challengeBoard(3);
    mChallenge.miTargetAmount = 10;
    mChallenge.miType = 11; // shows the experience star
    mChallenge.miTargetId = 5;
    ChallengeSummaryPopup* popup = ChallengeSummaryPopup::create(scene, &mChallenge, false);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetIcon(), nullptr);
    // The sprite's rectangle in its texture is compared with that of the named frame, which shows
    // which picture was chosen.
    EXPECT_TRUE(static_cast<engine::Sprite*>(popup->GetIcon())->getTextureRect().equals(
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("exp_bar_star.png")->getRect()));

    // The pirate challenge shows its own icon without a target.
    mChallenge.miType = 25;
    // A target of -1 stands for none. Other challenges without a target fall back to the generic
    // pieces picture, so the check is that this type does not.
    mChallenge.miTargetId = -1;
    popup = ChallengeSummaryPopup::create(scene, &mChallenge, false);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetIcon(), nullptr);
    EXPECT_FALSE(static_cast<engine::Sprite*>(popup->GetIcon())->getTextureRect().equals(
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("puzzle_group_0_2.png")->getRect()));

    // A type whose icon cannot be made: no icon and no progress under it.
    mChallenge.miType = 4;
    mChallenge.miTargetId = 9999;
    popup = ChallengeSummaryPopup::create(scene, &mChallenge, false);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetIcon(), nullptr);
    EXPECT_EQ(popup->GetProgressGroup(), nullptr);

    EXPECT_EQ(ChallengeSummaryPopup::create(scene, nullptr, false), nullptr) << "no challenge, no popup";
}

TEST_F(ChallengeSummaryPopupTest, TheCountersStandBesideTheIconsPlateInsideTheBackground)
{
    BoardScene* scene = challengeBoard(3);
    // A short and a long number, with progress equal to the goal so that both counters are at
    // their widest for that amount.
    for (const int amount : {40, 1234567})
    {
        SCOPED_TRACE(amount);
        mChallenge.miTargetAmount = amount;
        mChallenge.miProgress = amount;
        ChallengeSummaryPopup* popup = ChallengeSummaryPopup::create(scene, &mChallenge, false);
        ASSERT_NE(popup, nullptr);
        engine::Node* counters = popup->GetProgressGroup();
        ASSERT_NE(counters, nullptr);
        engine::Node* plate = counters->getParent();
        // In the background's space: the plate, its frame included, and the counters.
        const engine::Rect plateBox = plate->getBoundingBox();
        engine::Rect box = counters->getBoundingBox();
        // The counters are a child of the plate, so their box starts out in the plate's space and
        // is moved by the plate's origin into the background's.
        box.origin += plateBox.origin;
        EXPECT_FALSE(box.intersectsRect(plateBox)) << "over the plate's frame";
        EXPECT_GE(box.getMinX(), plateBox.getMaxX());
        EXPECT_LE(box.getMaxX(), popup->GetBackground()->getContentSize().width);
        // The two vertical ranges must overlap; otherwise counters placed above or below the
        // plate, but further right, would pass as well.
        EXPECT_GT(box.getMaxY(), plateBox.getMinY());
        EXPECT_LT(box.getMinY(), plateBox.getMaxY());
    }
}

TEST_F(ChallengeSummaryPopupTest, ACaravanEndWithoutChallengeLeavesTheBoard)
{
    // No challenge is set up for this board, so the call that opens the summary elsewhere goes
    // straight on to leaving, and a caravan board leaves for the kingdom instead of a village.
    BoardScene* scene = challengeBoard(3);
    scene->ShowBoardFinishedPopup();
    EXPECT_EQ(scene->GetPopupOfType(36), nullptr);
    engine::Director* director = engine::Director::getInstance();
    for (int frame = 0; frame < 120 && dynamic_cast<KingdomScene*>(director->getRunningScene()) == nullptr; ++frame)
        mDriver->step();
    EXPECT_NE(dynamic_cast<KingdomScene*>(director->getRunningScene()), nullptr);
}

} // namespace
