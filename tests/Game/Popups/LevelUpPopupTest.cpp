/*
 * Tests the level-up popup inside a village scene: its opening animation, title, reward line and
 * the choice of a crest. Small crest and level tables replace the pack's own, so the expected
 * numbers can be read off them. A test first sets the village status, which decides whether crests
 * are offered, then calls open() and lets time pass with runFor or single driver steps.
 * LevelEvents listens throughout and records the events that opening and continuing send.
 */
#include "BoardPopupStage.h"

#include "App/KingdomWiring.h"
#include "Config/CrestDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Popups/LevelUpPopup.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/CoatOfArms.h"
#include "UI/KVButton.h"
#include "UI/KVScale9Node.h"
#include "UI/VillagePopupData.h"
#include "Village/VillageScene.h"

#include "director/Director.h"
#include "events/Touch.h"
#include "platform/ENEAGLView.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include "support/DirectorView.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Crests 1 and 2 are everyone's; 6, 7, 8 and 9 come with a level once every village is done.
const char kCrests[] = "id,image,unlock_kind,value,unlock_value\r\n1,crest_01.png,5,0,0\r\n2,crest_02.png,5,0,0\r\n"
                       "6,crest_06.png,1,0,0\r\n7,crest_03.png,1,0,0\r\n8,crest_04.png,1,0,0\r\n9,crest_05.png,1,0,0\r\n";
// Levels by row; level 13 rewards the experience, which has no icon.
const char kLevels[] = "level,name,experience,reward_amount,reward_currency\r\n"
                       "1,lvl_1,0,0,-1\r\n"
                       "2,lvl_2,100,100,1\r\n"
                       "3,lvl_3,300,150,2\r\n"
                       "4,lvl_4,1600,10,1\r\n"
                       "5,lvl_5,2000,10,1\r\n"
                       "6,lvl_6,2400,10,1\r\n"
                       "7,lvl_7,2800,10,1\r\n"
                       "8,lvl_8,3200,10,1\r\n"
                       "9,lvl_9,3600,10,1\r\n"
                       "10,lvl_10,4000,10,1\r\n"
                       "11,lvl_11,4400,10,1\r\n"
                       "12,lvl_12,5000,250,1\r\n"
                       "13,lvl_13,6000,7,4\r\n";

// Registers itself when constructed and unregisters when destroyed, so it has to live strictly
// within the lifetime of the event manager.
class LevelEvents : public MRWEventListener
{
public:
    LevelEvents() { RegisterEvents(); }
    ~LevelEvents() override { unregisterFromAllEvents(this); }
    void RegisterEvents() override
    {
        registerForEvent(this, kMRWEventPlayerLeveledUp);
        registerForEvent(this, kMRWEventPopupOpened);
    }
    bool HandleEvent(const MRWEvent& event) override
    {
        // Popup events are only counted. Anything else must be a level-up, and its level is kept
        // if the payload is an int; a payload of another type, or none, is passed over.
        if (event.GetType() == kMRWEventPopupOpened)
            ++opened;
        else if (const auto* level = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
            levels.push_back(level->GetValue());
        return false;
    }
    int opened = 0;
    std::vector<int> levels;
};

class LevelUpPopupTest : public BoardPopupStage
{
protected:
    void SetUp() override
    {
        // Both tables go in before the base SetUp, because the configs are read during it.
        mPackFiles["Config/coat_of_arms.csv"] = kCrests;
        mPackFiles["Config/levels.csv"] = kLevels;
        BoardPopupStage::SetUp();
        // Made after the base SetUp, since registering needs the event system, and before the
        // scene, so that no event of a popup is missed.
        mEvents = std::make_unique<LevelEvents>();
        mpScene = VillageScene::create(mContent->village(), 0, -1, nullptr);
        show(mpScene);
    }

    void TearDown() override
    {
        // The hooks are static and one test installs a lambda that refers to its own local vector,
        // so they must not carry over to the next test.
        LevelUpPopup::SetHooks({});
        // The listener unregisters in its destructor, so it goes before the base takes the event
        // system down.
        mEvents.reset();
        BoardPopupStage::TearDown();
    }

    // Status 3 counts as done, and setting the stage's one village is enough to bring out an
    // offer. Tests that want no offer set status 2 instead.
    void finishAllVillages()
    {
        Profile::GetInstance()->SetVillageStatus(mContent->village()->GetId(), 3);
    }

    // Sets the level straight on the profile, from which the popup takes its title and reward row:
    // open(12) spells LEVEL12 and pays +250. Returns null if the popup was not made, so callers
    // assert on the result. The check in here is an EXPECT because a fatal assertion cannot be
    // used in a function that returns a value.
    LevelUpPopup* open(int level)
    {
        Profile::GetInstance()->Level = level;
        EXPECT_TRUE(mpScene->TryToAddPopup(6, new VillagePopupData(mContent->village(), false), false));
        return dynamic_cast<LevelUpPopup*>(mpScene->GetPopupOfType(6));
    }

    // A touch at the centre of the tile, in window coordinates.
    void touchTile(LevelUpPopup* popup, std::size_t index)
    {
        engine::Node* tile = popup->GetTiles().at(index);
        // A tile is 112 x 116, so (56, 58) is its middle.
        const engine::Vec2 world = tile->convertToWorldSpace(engine::Vec2(56, 58));
        engine::Touch touch;
        // View coordinates run downwards.
        touch.setTouchInfo(1, world.x, kHeight - world.y);
        // A failure here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(popup->onTouchBegan(&touch, nullptr));
        popup->onTouchEnded(&touch, nullptr);
    }

    // The popup's ribbon: its one sprite at z 5.
    static engine::Sprite* ribbonOf(LevelUpPopup* popup)
    {
        for (engine::Node* child : popup->getChildren())
            if (child->getLocalZOrder() == 5)
                if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
                    return sprite;
        return nullptr;
    }

    // The chosen tile carries the border in place of its background. Both tags are checked, so a
    // tile that has gained a border but kept its background does not pass.
    static bool hasBorder(engine::Node* tile)
    {
        return tile->getChildByTag(LevelUpPopup::kTileBorderTag) != nullptr &&
               tile->getChildByTag(LevelUpPopup::kTileBackgroundTag) == nullptr;
    }

    VillageScene* mpScene = nullptr;
    std::unique_ptr<LevelEvents> mEvents;
};

TEST_F(LevelUpPopupTest, WithoutEveryVillageDoneItOnlyShowsTheRewardAndContinueIsOpen)
{
    // With the village at status 2 no crest is offered, which also shows in the size: 300 high
    // here, against 467 with a crest row.
    Profile::GetInstance()->SetVillageStatus(mContent->village()->GetId(), 2);
    LevelUpPopup* popup = open(2);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->GetOfferedCrests().empty());
    EXPECT_EQ(popup->GetCrestRow(), nullptr);
    EXPECT_EQ(popup->getContentSize(), engine::Size(416, 300));
    // Style 2 is the look of the open button; while a choice is still due the button has style 5
    // and is disabled.
    EXPECT_EQ(popup->GetContinueButton()->GetButtonStyle(), 2);
    EXPECT_TRUE(popup->GetContinueButton()->isEnabled());
    EXPECT_EQ(popup->GetRewardTextLabel()->getString(), LocalisationManager::GetInstance()->GetString("kv_reward"));
    // The amount comes from the row of level 2 in kLevels.
    EXPECT_EQ(popup->GetRewardAmountLabel()->getString(), "+100");
    EXPECT_NE(popup->GetRewardIcon(), nullptr);
    // Notifications are held back while the popup is open; the offer test checks that they return
    // once it has closed.
    EXPECT_FALSE(mpScene->AreNotificationsAllowed());
    // Two words, not "Reward+100".
    const engine::Node* amount = popup->GetRewardAmountLabel()->getParent();
    EXPECT_GE(amount->getPositionX(), popup->GetRewardTextLabel()->getBoundingBox().getMaxX() + 4);
    // The ribbon's loose ends hang from the ribbon's own ends, at its height.
    runFor(0.5f);
    const engine::Node* left = popup->GetLeftRibbonAnim();
    ASSERT_NE(left, nullptr);
    const engine::Node* ribbon = nullptr;
    for (engine::Node* child : popup->getChildren())
        if (child->getLocalZOrder() == 5 && dynamic_cast<engine::Sprite*>(child) != nullptr)
            ribbon = child;
    ASSERT_NE(ribbon, nullptr);
    const engine::Rect box = ribbon->getBoundingBox();
    // The vertical middle of the loose end must lie within the ribbon's height, and the check
    // after it wants the end's right edge past the ribbon's left edge, so that no gap shows
    // between them.
    EXPECT_TRUE(left->getBoundingBox().getMidY() > box.getMinY() && left->getBoundingBox().getMidY() < box.getMaxY());
    EXPECT_GT(left->getBoundingBox().getMaxX(), box.getMinX()) << "tucked under the ribbon's end";
}

TEST_F(LevelUpPopupTest, TheTitleSpellsTheLevelLetterByLetterAndTheBlockSettlesBeforeTouches)
{
    Profile::GetInstance()->SetVillageStatus(mContent->village()->GetId(), 2);
    LevelUpPopup* popup = open(12);
    ASSERT_NE(popup, nullptr);
    // No frame has run since open(), so both sounds must have been asked for while the popup was
    // being made.
    EXPECT_EQ(plays(LevelUpPopup::kShowSound), 1);
    EXPECT_EQ(plays(LevelUpPopup::kShowSecondSound), 1);
    const std::vector<engine::Node*>& letters = popup->GetTitleLetters();
    ASSERT_EQ(letters.size(), 7u);
    std::string spelled;
    // A title letter is a node whose first child is the label, and the cast relies on that.
    for (engine::Node* letter : letters)
        spelled += static_cast<engine::Label*>(letter->getChildren().at(0))->getString();
    EXPECT_EQ(spelled, "LEVEL12");
    // The gap of 20 between the word and the number.
    const float wordEnd = letters[4]->getPositionX() + letters[4]->getContentSize().width / 2;
    const float numberStart = letters[5]->getPositionX() - letters[5]->getContentSize().width / 2;
    EXPECT_FLOAT_EQ(numberStart - wordEnd, 20.0f);
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR(LevelUpPopup::LetterDelay(k), 0.15f + 0.03f * k, 1e-6f);

    EXPECT_FALSE(letters[0]->isVisible());
    // By the delays above, letter 0 appears at 0.15 s and letter 6 at 0.15 + 6 * 0.03 = 0.33 s, so
    // at 0.17 s the first is showing and the last is not.
    runFor(0.17f);
    EXPECT_TRUE(letters[0]->isVisible());
    EXPECT_FALSE(letters[6]->isVisible());
    EXPECT_FALSE(popup->GetMenu()->isEnabled());
    // Now at about 0.77 s: the title is complete, but the menu is still shut and the opened event
    // has not been sent. Both change together by 0.87 s, when the reward block is back at scale 1.
    runFor(0.6f);
    EXPECT_TRUE(letters[6]->isVisible());
    EXPECT_FALSE(popup->GetMenu()->isEnabled());
    EXPECT_EQ(mEvents->opened, 0);
    runFor(0.1f);
    EXPECT_TRUE(popup->GetMenu()->isEnabled());
    EXPECT_EQ(mEvents->opened, 1);
    EXPECT_TRUE(popup->GetRewardBlock()->isVisible());
    EXPECT_FLOAT_EQ(popup->GetRewardBlock()->getScale(), 1.0f);
    EXPECT_EQ(popup->GetRewardAmountLabel()->getString(), "+250");
    for (SamAnim::SamAnimNode* end : {popup->GetLeftRibbonAnim(), popup->GetRightRibbonAnim()})
    {
        ASSERT_NE(end, nullptr);
        EXPECT_TRUE(end->isVisible());
    }
}

// The opening's first frames draw a thin strip across the whole window: the ribbon springing from
// flat and wide. It must be the ribbon alone, and gone into the ribbon's own shape once it settles.
TEST_F(LevelUpPopupTest, TheStripAcrossTheOpeningIsTheRibbonSpringingIntoShape)
{
    Profile::GetInstance()->SetVillageStatus(mContent->village()->GetId(), 2);
    LevelUpPopup* popup = open(2);
    ASSERT_NE(popup, nullptr);
    engine::Sprite* ribbon = ribbonOf(popup);
    ASSERT_NE(ribbon, nullptr);

    // Bounds of the changed pixels, both ends included: columns 0 to kWidth - 1 give a width of
    // kWidth. It starts with the minimum above the maximum, so a footprint without a single pixel
    // measures 0 by 0.
    struct Footprint
    {
        int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
        int width() const { return maxX < minX ? 0 : maxX - minX + 1; }
        int height() const { return maxY < minY ? 0 : maxY - minY + 1; }
    };
    // The largest difference among the first three channels of two pixels; the fourth is ignored.
    // Values of 10, 20, 30 against 12, 50, 30 give 30.
    const auto channelGap = [](const std::vector<std::uint8_t>& a, std::size_t i, const std::vector<std::uint8_t>& b, std::size_t j) {
        int gap = 0;
        for (int channel = 0; channel < 3; ++channel)
            gap = std::max(gap, std::abs(a[i + channel] - b[j + channel]));
        return gap;
    };
    // Byte offset of a pixel in the frame data, which has four bytes to a pixel and kWidth pixels
    // to a row: x 3, y 0 gives 12.
    const auto at = [](int x, int y) { return (static_cast<std::size_t>(y) * kWidth + x) * 4; };
    // What the ribbon adds to the frame just drawn: the same moment redrawn without it.
    std::vector<std::uint8_t> without;
    // Works by drawing the scene again without advancing time, once with the ribbon hidden and
    // once with it back. It leaves the hidden picture in the shared vector, where the check for
    // stray lines reads it, so that check must come before the next call overwrites it.
    const auto ribbonFootprint = [&] {
        const std::vector<std::uint8_t> with = mView->readFramePixels();
        ribbon->setVisible(false);
        support::drawIntoView(mView, mpScene);
        without = mView->readFramePixels();
        ribbon->setVisible(true);
        support::drawIntoView(mView, mpScene);
        // If a plain redraw did not reproduce the loop's frame, the difference between the two
        // pictures could come from something other than the ribbon.
        EXPECT_TRUE(mView->readFramePixels() == with) << "the redraw draws the frame as the loop did";
        Footprint footprint;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                // Faint changes are not counted: a gap of 24 is dropped and 25 is kept. This is
                // why the settled ribbon may measure less than its full height.
                if (channelGap(with, at(x, y), without, at(x, y)) <= 24)
                    continue;
                footprint.minX = std::min(footprint.minX, x);
                footprint.maxX = std::max(footprint.maxX, x);
                footprint.minY = std::min(footprint.minY, y);
                footprint.maxY = std::max(footprint.maxY, y);
            }
        return footprint;
    };

    mDriver->step();
    // The ribbon's centre in world coordinates, taken once; the footprints of the spring are held
    // to it within 3 pixels, so a ribbon that drifts while it changes shape fails.
    const float centreY = ribbon->getParent()->convertToWorldSpace(ribbon->getPosition()).y;
    const Footprint first = ribbonFootprint();
    EXPECT_EQ(first.width(), kWidth) << "flat and wide, it runs across the window";
    EXPECT_LE(first.height(), 10);
    EXPECT_NEAR((first.minY + first.maxY) / 2.0f, centreY, 3.0f);
    // Without the ribbon nothing else draws a line there: beside the frame its rows match the rows around them.
    const engine::Vec2 frameLeft = popup->convertToWorldSpace(popup->GetFrame()->getBoundingBox().origin);
    int lined = 0;
    // A pixel counts as part of a line only if it differs from the pixels 8 rows beyond both edges
    // of the strip, so a plain step in the background, which differs on one side, is not taken for
    // one. Only columns more than 40 outside the popup's frame are looked at: with the frame's
    // left edge at 300, those below 260 and those above kWidth - 260.
    for (int y = first.minY; y <= first.maxY; ++y)
        for (int x = 0; x < kWidth; ++x)
            if ((x < frameLeft.x - 40 || x > kWidth - frameLeft.x + 40) &&
                channelGap(without, at(x, y), without, at(x, first.minY - 8)) > 24 &&
                channelGap(without, at(x, y), without, at(x, first.maxY + 8)) > 24)
                ++lined;
    EXPECT_EQ(lined, 0);

    // Each frame of the spring it narrows and thickens about its own centre.
    Footprint previous = first;
    // Starts at 1 because the first frame, already checked, filled the window. The loop adds eight
    // frames, and at most two of them may still be that wide.
    int framesAcross = 1;
    for (int frame = 1; frame < 9; ++frame)
    {
        mDriver->step();
        const Footprint now = ribbonFootprint();
        // Equal sizes pass, but a single frame in which the ribbon widens or flattens again fails.
        EXPECT_LE(now.width(), previous.width()) << "frame " << frame;
        EXPECT_GE(now.height(), previous.height()) << "frame " << frame;
        EXPECT_NEAR((now.minY + now.maxY) / 2.0f, centreY, 3.0f) << "frame " << frame;
        framesAcross += now.width() == kWidth ? 1 : 0;
        previous = now;
    }
    EXPECT_LE(framesAcross, 3) << "the strip crosses the window for a glimpse only";

    // Settled: the ribbon's own 420 x 80 (its top and bottom rows faint) centred on the frame.
    runFor(0.3f);
    const Footprint settled = ribbonFootprint();
    const engine::Rect frame = popup->GetFrame()->getBoundingBox();
    const engine::Vec2 frameOrigin = popup->convertToWorldSpace(frame.origin);
    EXPECT_NEAR(settled.width(), 420, 6);
    EXPECT_GE(settled.height(), 64);
    EXPECT_LE(settled.height(), 80);
    EXPECT_NEAR((settled.minX + settled.maxX) / 2.0f, frameOrigin.x + frame.size.width / 2, 3.0f);
}

TEST_F(LevelUpPopupTest, TheTitleSpellsTheWordOfThePlayersLanguage)
{
    Profile::GetInstance()->SetVillageStatus(mContent->village()->GetId(), 2);
    LocalisationManager::GetInstance()->SetLanguage(kLanguageGerman);
    LevelUpPopup* popup = open(3);
    // The language matters only while the popup is being made, as its title is built then. It is
    // set back before the first assertion, so a failure cannot leave German on for the tests that
    // follow.
    LocalisationManager::GetInstance()->SetLanguage(kLanguageEnglish);
    ASSERT_NE(popup, nullptr);
    std::string spelled;
    for (engine::Node* letter : popup->GetTitleLetters())
        spelled += static_cast<engine::Label*>(letter->getChildren().at(0))->getString();
    EXPECT_EQ(spelled, "STUFE3");
}

TEST_F(LevelUpPopupTest, AnOfferOfUpToThreeLockedLevelCrestsWaitsForAChoice)
{
    finishAllVillages();
    // Of the four level crests 6 to 9, this leaves exactly three locked, so whichever way they are
    // drawn the offer must be 6, 7 and 8. Crests 1 and 2 have another unlock kind and must not
    // turn up.
    Profile::GetInstance()->UnlockCrest(9);
    LevelUpPopup* popup = open(3);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetOfferedCrests().size(), 3u);
    for (const CrestDefinition* crest : popup->GetOfferedCrests())
    {
        EXPECT_EQ(crest->miUnlockKind, 1);
        EXPECT_NE(crest->miId, 9);
    }
    EXPECT_EQ(popup->getContentSize(), engine::Size(416, 467));
    // Three tiles of 112 with two gaps of 12 between them: 360 wide.
    EXPECT_EQ(popup->GetCrestRow()->getContentSize(), engine::Size(112 * 3 + 12 * 2, 116));
    EXPECT_EQ(popup->GetRewardTextLabel()->getString(), LocalisationManager::GetInstance()->GetString("level_choose_reward"));
    EXPECT_EQ(popup->GetContinueButton()->GetButtonStyle(), 5);
    EXPECT_FALSE(popup->GetContinueButton()->isEnabled());
    // Lets the opening finish before the tiles are touched.
    runFor(1.0f);

    touchTile(popup, 1);
    EXPECT_TRUE(hasBorder(popup->GetTiles()[1]));
    EXPECT_EQ(popup->GetChosenCrest(), popup->GetOfferedCrests()[1]);
    EXPECT_TRUE(popup->GetContinueButton()->isEnabled());
    EXPECT_EQ(popup->GetContinueButton()->GetButtonStyle(), 2);
    engine::Node* border = popup->GetTiles()[1]->getChildByTag(LevelUpPopup::kTileBorderTag);
    // The border reaches 5 beyond the tile on all four sides: 112 + 10 = 122 wide and 116 + 10 =
    // 126 high.
    EXPECT_EQ(border->getPosition(), engine::Vec2(-5, -5));
    EXPECT_EQ(border->getContentSize(), engine::Size(122, 126));

    // The border moves; touching the chosen tile again changes nothing but still sounds.
    touchTile(popup, 2);
    EXPECT_FALSE(hasBorder(popup->GetTiles()[1]));
    EXPECT_NE(popup->GetTiles()[1]->getChildByTag(LevelUpPopup::kTileBackgroundTag), nullptr);
    EXPECT_TRUE(hasBorder(popup->GetTiles()[2]));
    // Earlier touches have sounded too, so the count is taken here and only the increase is
    // checked.
    const int selects = plays(LevelUpPopup::kSelectSound);
    touchTile(popup, 2);
    EXPECT_EQ(plays(LevelUpPopup::kSelectSound), selects + 1);
    EXPECT_TRUE(hasBorder(popup->GetTiles()[2]));
    EXPECT_EQ(popup->GetChosenCrest(), popup->GetOfferedCrests()[2]);

    // A touch off the tiles is not taken.
    engine::Touch away;
    // In view coordinates this is a point near the bottom left corner of the window.
    away.setTouchInfo(2, 5, kHeight - 5);
    EXPECT_FALSE(popup->onTouchBegan(&away, nullptr));

    // The id and the current crest are noted first, because continuing closes the popup and
    // changes the profile.
    const int chosen = popup->GetChosenCrest()->miId;
    const CrestDefinition* crestBefore = Profile::GetInstance()->CurrentCrest;
    popup->ContinueCallback();
    EXPECT_TRUE(Profile::GetInstance()->IsCrestUnlocked(chosen));
    // Continuing unlocks the chosen crest but does not put it on.
    EXPECT_EQ(Profile::GetInstance()->CurrentCrest, crestBefore);
    // One event with level 3 has arrived, and no second one.
    EXPECT_EQ(mEvents->levels, (std::vector<int>{3}));
    // Closing is not immediate: the popup is gone from the scene, and notifications are allowed
    // again, after some frames.
    runFor(0.3f);
    EXPECT_EQ(mpScene->GetPopupOfType(6), nullptr);
    EXPECT_TRUE(mpScene->AreNotificationsAllowed());
}

TEST_F(LevelUpPopupTest, TheCrestTutorialStartsOnceTheOfferHasSettledAndOnlyUntilItWasPlayed)
{
    TutorialManager* tutorials = TutorialManager::GetInstance();
    ASSERT_NE(tutorials, nullptr);
    std::vector<KVScene*> starts;
    std::function<void()> finish;
    tutorials->SetTutorialScript(61, [&](TutorialManager&, const TutorialRun& run) {
        starts.push_back(run.villageScene);
        finish = run.finish;
        return TutorialStart::Started;
    });
    tutorials->ResumeTutorials(mpScene);
    finishAllVillages();

    LevelUpPopup* popup = open(3);
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(popup->GetOfferedCrests().empty());
    // Half a second in, the reward block is still settling; the start has to fall within the half
    // second after that.
    runFor(0.5f);
    EXPECT_TRUE(starts.empty()) << "not while the reward block still moves";
    runFor(0.5f);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], mpScene);
    EXPECT_EQ(tutorials->GetCurrentTutorial(), 61);
    // The tutorial stays current until this call, which is what marks it as played.
    finish();
    EXPECT_TRUE(tutorials->WasTutorialPlayed(61));

    // Played once: the next offer does without it.
    touchTile(popup, 0);
    popup->ContinueCallback();
    runFor(0.3f);
    // The first popup unlocked one of the four level crests, so three remain and this one has an
    // offer too. The missing second start is therefore due to the tutorial having been played.
    LevelUpPopup* next = open(4);
    ASSERT_NE(next, nullptr);
    ASSERT_FALSE(next->GetOfferedCrests().empty());
    runFor(1.0f);
    EXPECT_EQ(starts.size(), 1u);
}

TEST_F(LevelUpPopupTest, WithoutAnOfferTheCrestTutorialWaits)
{
    TutorialManager* tutorials = TutorialManager::GetInstance();
    int starts = 0;
    tutorials->SetTutorialScript(61, [&](TutorialManager&, const TutorialRun&) {
        ++starts;
        return TutorialStart::Started;
    });
    tutorials->ResumeTutorials(mpScene);
    Profile::GetInstance()->SetVillageStatus(mContent->village()->GetId(), 2);
    LevelUpPopup* popup = open(3);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->GetOfferedCrests().empty()) << "not every village is done";
    // As long as the whole wait in the test above, where the tutorial did start, so a count of 0
    // here comes from the missing offer.
    runFor(1.0f);
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(tutorials->WasTutorialPlayed(61));
}

TEST_F(LevelUpPopupTest, WithTheGamesWiringEachTileShowsThePlayersCoatBearingTheOfferedCrest)
{
    // The sheet and the wiring must both be in place before open(), as the coats are drawn while
    // the tiles are being made.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/coatOfArms.plist");
    KingdomWiring::Connect();
    finishAllVillages();
    LevelUpPopup* popup = open(3);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetTiles().size(), popup->GetOfferedCrests().size());
    for (std::size_t i = 0; i < popup->GetTiles().size(); ++i)
    {
        CoatOfArms* coat = nullptr;
        // The coat is found by its type among the tile's children; a tile without one fails with
        // its index in the message.
        for (engine::Node* child : popup->GetTiles()[i]->getChildren())
            if (auto* found = dynamic_cast<CoatOfArms*>(child))
                coat = found;
        ASSERT_NE(coat, nullptr) << i;
        EXPECT_TRUE(coat->ShowsPlayerCrest());
        EXPECT_TRUE(coat->GetSymbol()->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(
            popup->GetOfferedCrests()[i]->msImageName)));
        // Centred across the tile of 112 and 5 above its middle height of 58.
        EXPECT_EQ(coat->getPosition(), engine::Vec2(56, 63));
    }
}

TEST_F(LevelUpPopupTest, TheLastLockedCrestGivesOneTileAndARewardWithoutAnIconStillShows)
{
    finishAllVillages();
    // Only crest 9 is left locked, so the offer shrinks to what there is instead of being filled
    // up to three.
    for (int crest : {6, 7, 8})
        Profile::GetInstance()->UnlockCrest(crest);
    std::vector<const CrestDefinition*> drawn;
    // The hook replaces the coat with an empty node and notes the crest. Comparing the notes with
    // the offer below shows that it was called once for each offered crest, in the order of the
    // offer.
    LevelUpPopup::SetHooks({[&drawn](const CrestDefinition* crest) {
        drawn.push_back(crest);
        return engine::Node::create();
    }});
    // Level 13 rewards currency 4, which has no icon: the amount shows alone.
    LevelUpPopup* popup = open(13);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetOfferedCrests().size(), 1u);
    EXPECT_EQ(popup->GetOfferedCrests()[0]->miId, 9);
    // One tile and no gap.
    EXPECT_EQ(popup->GetCrestRow()->getContentSize().width, 112.0f);
    EXPECT_EQ(drawn, popup->GetOfferedCrests());
    EXPECT_EQ(popup->GetRewardAmountLabel()->getString(), "+7");
    EXPECT_EQ(popup->GetRewardIcon(), nullptr);
}

TEST_F(LevelUpPopupTest, NoPopupWithoutAVillageAndNoOfferWithoutARow)
{
    // Without a village the popup cannot be made, so the scene refuses it and nothing is left open
    // under its type.
    EXPECT_FALSE(mpScene->TryToAddPopup(6, new VillagePopupData(nullptr, false), false));
    EXPECT_EQ(mpScene->GetPopupOfType(6), nullptr);

    // Made directly and never added to a scene, with no village either. It has no crest row, so a
    // touch is refused, and continuing must come back without sending a level event.
    LevelUpPopup* alone = LevelUpPopup::create(nullptr, {});
    ASSERT_NE(alone, nullptr);
    engine::Touch touch;
    touch.setTouchInfo(1, 10, 10);
    EXPECT_FALSE(alone->onTouchBegan(&touch, nullptr));
    // Without a scene continue does nothing.
    alone->ContinueCallback();
    EXPECT_TRUE(mEvents->levels.empty());
}

} // namespace
