/*
 * Opens the daily reward book for a chosen day and checks its strip of five cards, the claim, the
 * special prize with its discovery popup, the tooltip and the slide to the next days. The helpers
 * at the top read the node tree back into plain values, a Card for each card, because most of what
 * is checked is what the player sees. The fixture sets the day, opens the popup by its type 48 and
 * claims by tapping the button. Days passed in count from 0, while labels, definitions and taken
 * prizes count from 1. Several tests edit the shared reward table and must leave it as it was.
 */
#include "RewardPopupStage.h"

#include "Config/Config.h"
#include "Config/DailyRewardDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/TimeManager.h"
#include "Popups/ChooseSexPopup.h"
#include "Popups/DailyRewardPopup.h"
#include "Popups/PuzzleDiscoveryPopup.h"
#include "Progress/DailyRewardsManager.h"
#include "Progress/Profile.h"
#include "UI/EntityBubble.h"
#include "UI/KVButton.h"
#include "UI/KVRewardButton.h"
#include "UI/KVScale9Node.h"

#include "data/FileUtils.h"
#include "director/Director.h"
#include "platform/FileUtilsApple.h"
#include "scene/ClippingNode.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <functional>
#include <string>
#include <vector>

namespace {

// The piece given as the special prize of day 5; the fifth card and the discovery popup are both
// checked against it.
constexpr int kRose = 51;

// What one card of a strip shows.
struct Card
{
    std::string day;       // the label above it
    bool darkLabel = false; // today's
    bool claim = false;
    bool check = false;
    bool lock = false;
    // Not owned: it points into the strip and is good only while that strip exists.
    engine::Node* node = nullptr;
};

// Searches the node and everything below it. Frames are compared by texture and rectangle and not
// by pointer, so two frame objects for the same picture count as equal. A name the frame cache
// does not know matches nothing.
bool shows(const engine::Node* node, const std::string& frameName)
{
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node); sprite != nullptr && frame != nullptr &&
                                                                          sprite->getSpriteFrame() != nullptr &&
                                                                          sprite->getSpriteFrame()->getTexture() == frame->getTexture() &&
                                                                          sprite->getSpriteFrame()->getRect().equals(frame->getRect()))
        return true;
    for (const engine::Node* child : node->getChildren())
        if (shows(child, frameName))
            return true;
    return false;
}

// Accepts only a sprite that is a direct child and has no children itself, so a picture nested
// deeper in the card does not count as the card's own.
bool showsDirectly(const engine::Node* node, const std::string& frameName)
{
    for (const engine::Node* child : node->getChildren())
        if (dynamic_cast<const engine::Sprite*>(child) != nullptr && shows(child, frameName) && child->getChildren().empty())
            return true;
    return false;
}

// Depth first, a label before its children and siblings in child order; the tooltip test relies on
// this order.
std::vector<std::string> labelsIn(const engine::Node* node)
{
    std::vector<std::string> texts;
    if (const auto* label = dynamic_cast<const engine::Label*>(node))
        texts.push_back(label->getString());
    for (const engine::Node* child : node->getChildren())
        for (const std::string& text : labelsIn(child))
            texts.push_back(text);
    return texts;
}

bool hasLabel(const engine::Node* node, const std::string& text)
{
    for (const std::string& each : labelsIn(node))
        if (each == text)
            return true;
    return false;
}

// Day labels and cards are siblings in the strip, with nothing linking them, so they are paired by
// order: the first label goes with the first card. A card is recognised by its size of 150 by 258,
// so a change of that size empties the result. A card without a matching label keeps an empty day.
std::vector<Card> cardsOf(const engine::Node* strip)
{
    std::vector<Card> cards;
    std::vector<const engine::Label*> days;
    for (engine::Node* child : strip->getChildren())
    {
        if (auto* label = dynamic_cast<engine::Label*>(child))
            days.push_back(label);
        else if (child->getContentSize().equals(engine::Size(150, 258)))
        {
            Card card;
            card.node = child;
            // Only the card with the claim button has a menu directly in it.
            for (engine::Node* part : child->getChildren())
                card.claim = card.claim || dynamic_cast<engine::Menu*>(part) != nullptr;
            card.check = showsDirectly(child, "gui_almanac_check_sign.png");
            card.lock = showsDirectly(child, "gui_lock.png");
            cards.push_back(card);
        }
    }
    for (std::size_t i = 0; i < cards.size() && i < days.size(); ++i)
    {
        cards[i].day = days[i]->getString();
        const engine::Color4B colour = days[i]->getTextColor();
        cards[i].darkLabel = colour.r == 110 && colour.g == 77 && colour.b == 56;
    }
    return cards;
}

// Reward buttons in the same menu are ruled out first, so the result does not depend on the order
// of the children.
KVButton* claimButton(DailyRewardPopup* popup)
{
    for (engine::Node* child : popup->GetClaimMenu()->getChildren())
        if (dynamic_cast<KVRewardButton*>(child) == nullptr)
            if (auto* button = dynamic_cast<KVButton*>(child))
                return button;
    return nullptr;
}

// Tests read the reward from this button to see what a claim will grant, but tap the one from
// claimButton.
KVRewardButton* hiddenReward(DailyRewardPopup* popup)
{
    for (engine::Node* child : popup->GetClaimMenu()->getChildren())
        if (auto* button = dynamic_cast<KVRewardButton*>(child))
            return button;
    return nullptr;
}

// Takes the const away so that a test can edit the row. The table is shared by the whole process,
// so the old value has to be put back, through mRestores or at once.
DailyRewardDefinition* definition(int id)
{
    return const_cast<DailyRewardDefinition*>(Config::GetInstance()->GetDailyRewardDefinition(id));
}

class DailyRewardPopupTest : public RewardPopupStage
{
protected:
    // The day is set before the popup is made, since the popup is built for the day it finds. The
    // scene is made once and kept, so a test can close the book and open it again for another day.
    // Gives null when the scene refused the popup.
    DailyRewardPopup* open(int day, const std::vector<int>& taken = {})
    {
        setDailyDay(day, taken);
        if (mpScene == nullptr)
            mpScene = runScene();
        mpScene->TryToAddPopup(48, nullptr, false);
        return static_cast<DailyRewardPopup*>(mpScene->GetPopupOfType(48));
    }

    // Claims through the visible button, as a tap does.
    void claim(DailyRewardPopup* popup)
    {
        KVButton* button = claimButton(popup);
        // A failed assertion leaves only this helper; the test itself goes on.
        ASSERT_NE(button, nullptr);
        tapAt(worldCentre(button));
    }

    // The calendar cut to seven days: the rows after the seventh day are moved onto it.
    void useSevenDays()
    {
        for (int id = 8; id <= 10; ++id)
        {
            DailyRewardDefinition* row = definition(id);
            const int day = row->miDay;
            const int piece = row->miPuzzleId;
            // The old values and the row's pointer are copied into the restore before the row is
            // changed, so putting it back does not need a search in the changed table.
            mRestores.push_back([row, day, piece] {
                row->miDay = day;
                row->miPuzzleId = piece;
            });
            row->miDay = 7;
            row->miPuzzleId = -1;
        }
        // Day 5 loses its piece as well. Without it a claim there would open the discovery popup
        // first, and the strip would not slide at once.
        DailyRewardDefinition* fifth = definition(5);
        const int piece = fifth->miPuzzleId;
        mRestores.push_back([fifth, piece] { fifth->miPuzzleId = piece; });
        fifth->miPuzzleId = -1;
    }

    void TearDown() override
    {
        // Runs even when an assertion ended the test early, and before the base class takes the
        // stage down, as some restores still look rows up in the config. They run in the order
        // they were added, so a field should be saved only once in a test.
        for (auto& restore : mRestores)
            restore();
        RewardPopupStage::TearDown();
    }

    PopupScene* mpScene = nullptr;
    std::vector<std::function<void()>> mRestores;
};

// The strip shows whole blocks of five and is not centred on today. Index 7 lies in the block that
// starts at 5 and so at position 2, with two checks before it and two locks after it; index 4 is
// the last card of the first block.
TEST_F(DailyRewardPopupTest, TheStripShowsTheBlockOfTodayWithChecksBeforeAndLocksAfter)
{
    struct Case
    {
        int day;
        std::vector<std::string> labels;
        int today; // position in the strip
    };
    const Case cases[] = {
        {7, {"Day 6", "Day 7", "Day 8", "Day 9", "Day 10"}, 2},
        {0, {"Day 1", "Day 2", "Day 3", "Day 4", "Day 5"}, 0},
        {4, {"Day 1", "Day 2", "Day 3", "Day 4", "Day 5"}, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.day);
        DailyRewardPopup* popup = open(c.day);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetFirstIndex(), 5 * (c.day / 5));
        EXPECT_EQ(popup->GetDayCount(), 10);
        const std::vector<Card> cards = cardsOf(popup->GetStrip());
        ASSERT_EQ(cards.size(), 5u);
        for (int i = 0; i < 5; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(cards[i].day, c.labels[i]);
            EXPECT_EQ(cards[i].darkLabel, i == c.today);
            EXPECT_EQ(cards[i].claim, i == c.today);
            EXPECT_EQ(cards[i].check, i < c.today);
            EXPECT_EQ(cards[i].lock, i > c.today);
            // Cards are 150 wide and 162 apart, which leaves a gap of 12.
            EXPECT_FLOAT_EQ(cards[i].node->getPositionX(), 162.0f * i);
        }
        // Closing takes a few frames, and the next round needs a scene without the old book.
        mpScene->CloseAllPopups();
        runFor(0.2f);
    }
}

// Days 5 and 10 have the special prizes. While one is left the book is 75 taller to make room for
// the row that announces it; with both taken the row is gone and the height drops from 557 to 482.
TEST_F(DailyRewardPopupTest, TheBookIsTallerWhileASpecialPrizeIsLeftAndNamesItsDay)
{
    DailyRewardPopup* popup = open(1);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetBook()->getContentSize(), engine::Size(857, 557));
    EXPECT_EQ(popup->getContentSize(), engine::Size(857, 557));
    ASSERT_NE(popup->GetSpecialRow(), nullptr);
    EXPECT_TRUE(hasLabel(popup->GetSpecialRow(), "Come back on day 5 for a special prize!"));
    EXPECT_FLOAT_EQ(popup->GetSpecialRow()->getPositionY(), 76.0f);
    mpScene->CloseAllPopups();
    runFor(0.2f);

    popup = open(1, {5, 10});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetBook()->getContentSize(), engine::Size(857, 482));
    EXPECT_EQ(popup->GetSpecialRow(), nullptr);
    mpScene->CloseAllPopups();
    runFor(0.2f);

    // A prize whose piece is unknown: no row, and its day gives its currency.
    const int piece = definition(5)->miPuzzleId;
    // The table row is fetched again when the restore runs, so the config must still be there at
    // that time.
    mRestores.push_back([piece] { definition(5)->miPuzzleId = piece; });
    definition(5)->miPuzzleId = 99999;
    popup = open(1);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetSpecialRow(), nullptr);
    EXPECT_EQ(popup->GetSpecialPrizeSprite(), nullptr);
    EXPECT_FALSE(popup->IsSpecialCard(definition(5)));
    // The fifth card falls back to the amount of the row's currency, so the day is never without a
    // reward.
    EXPECT_TRUE(hasLabel(cardsOf(popup->GetStrip())[4].node, "+3"));
}

// The first child of a card is its top and the second its bottom, a piece mirrored by a vertical
// scale of -1. Today's card, a special card and an ordinary one differ in their fills, and only
// the ordinary one has none at the top.
TEST_F(DailyRewardPopupTest, CardsTakeTheFramesAndContentOfTheirKind)
{
    DailyRewardPopup* popup = open(0);
    ASSERT_NE(popup, nullptr);
    const std::vector<Card> cards = cardsOf(popup->GetStrip());
    ASSERT_EQ(cards.size(), 5u);
    struct Case
    {
        int card;
        const char* topFill; // empty: none
        const char* bottomFill;
        const char* label;
        const char* picture;
    };
    const Case cases[] = {
        {0, "daily_bg_13.png", "daily_bg_14.png", "+100", "gui_coins.png"}, // today's
        {4, "daily_bg_12.png", "daily_bg_15.png", "Special prize", "yellow_ray.png"},
        {2, "", "daily_bg_11.png", "+1", "gui_rune.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.card);
        engine::Node* node = cards[static_cast<std::size_t>(c.card)].node;
        ASSERT_GE(node->getChildrenCount(), 2u);
        engine::Node* top = node->getChildren().at(0);
        engine::Node* bottom = node->getChildren().at(1);
        EXPECT_FLOAT_EQ(top->getContentSize().height, 182.0f);
        EXPECT_FLOAT_EQ(bottom->getScaleY(), -1.0f);
        if (*c.topFill != '\0')
            EXPECT_TRUE(showsDirectly(top, c.topFill));
        else
            EXPECT_FALSE(showsDirectly(top, "daily_bg_13.png") || showsDirectly(top, "daily_bg_12.png"));
        EXPECT_TRUE(showsDirectly(bottom, c.bottomFill));
        EXPECT_TRUE(hasLabel(node, c.label));
        EXPECT_TRUE(showsDirectly(node, c.picture));
    }
    // Searched at any depth, because the piece need not be a direct child of the card.
    EXPECT_TRUE(shows(cards[4].node, puzzle(kRose)->GetImageName()));
}

TEST_F(DailyRewardPopupTest, AClaimGrantsTheCurrencyReportsOnceSavesAndClosesAtOnce)
{
    struct Case
    {
        int currency;
        int kind;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{9, 7}})
    {
        SCOPED_TRACE(c.currency);
        const int kept = definition(2)->miRewardType;
        // The type is changed only while the popup is built, since that is when the reward is made
        // from it. It is put back before the assertions, so a failing one cannot leave the table
        // changed.
        definition(2)->miRewardType = c.currency;
        DailyRewardPopup* popup = open(1);
        definition(2)->miRewardType = kept;
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(hiddenReward(popup), nullptr);
        ASSERT_EQ(hiddenReward(popup)->GetRewards().size(), 1u);
        EXPECT_EQ(hiddenReward(popup)->GetRewards()[0]->type, c.kind);
        mpScene->CloseAllPopups();
        runFor(0.2f);
    }

    EventLog events({kMRWEventDailyRewardCollected});
    const int gold = Profile::GetInstance()->GetCurrencyAmount(1);
    DailyRewardPopup* popup = open(1);
    ASSERT_NE(popup, nullptr);
    // The book starts very small and grows; the wait gives the button its place and size before it
    // is tapped.
    runFor(0.3f);
    claim(popup);
    // The second tap comes while the book is still there. It must neither pay the 150 again nor
    // send a second event.
    claim(popup);
    EXPECT_EQ(Profile::GetInstance()->GetCurrencyAmount(1), gold + 150);
    EXPECT_EQ(events.count(kMRWEventDailyRewardCollected), 1);
    EXPECT_EQ(events.names.front(), "DailyRewardCollected");
    EXPECT_TRUE(popup->IsClaimed());
    // Checked before any more time passes, so the save belongs to the claim and not to the closing
    // of the book.
    EXPECT_TRUE(CloudSaveManager::GetInstance()->doesSaveExist(Profile::kEntryName));
    runFor(0.2f);
    EXPECT_EQ(mpScene->GetPopupOfType(48), nullptr);
    // The manager moved its window on: the next offer waits for tomorrow.
    EXPECT_GT(Profile::GetInstance()->mpDailyRewardsManager->GetWindowStartTime(), 0);
}

// The amount is taken as 0 instead of -500: the card says +0, the problem is logged and the
// balance stays. The claim still works and closes the book, which the player could not leave
// otherwise.
TEST_F(DailyRewardPopupTest, ANegativeAmountFromAHandEditedTableGivesNothing)
{
    const int kept = definition(2)->miRewardAmount;
    mRestores.push_back([kept] { definition(2)->miRewardAmount = kept; });
    definition(2)->miRewardAmount = -500;
    const int gold = Profile::GetInstance()->GetCurrencyAmount(1);
    DailyRewardPopup* popup = open(1);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(hasLabel(popup->GetStrip(), "+0"));
    EXPECT_GE(logCount("day 2 has the amount -500"), 1);
    runFor(0.3f);
    claim(popup);
    runFor(0.2f);
    EXPECT_EQ(Profile::GetInstance()->GetCurrencyAmount(1), gold);
    EXPECT_EQ(mpScene->GetPopupOfType(48), nullptr);
}

// The order matters here: the claim opens the discovery popup over the book, the book waits until
// that popup is gone, and only then do the next days slide in and the book close.
TEST_F(DailyRewardPopupTest, ASpecialClaimWaitsForTheDiscoveryPopupThenSlidesTheNextDaysIn)
{
    DailyRewardPopup* popup = open(4);
    ASSERT_NE(popup, nullptr);
    runFor(0.3f);
    ASSERT_NE(hiddenReward(popup), nullptr);
    EXPECT_EQ(hiddenReward(popup)->GetRewards()[0]->type, kButtonRewardPackage);
    claim(popup);
    auto* discovery = static_cast<PuzzleDiscoveryPopup*>(mpScene->GetPopupOfType(16));
    ASSERT_NE(discovery, nullptr);
    EXPECT_EQ(discovery->GetPuzzle(), puzzle(kRose));
    EXPECT_TRUE(popup->IsWaitingForDiscovery());
    // The prize counts as taken as soon as it is claimed, before the discovery has been watched to
    // its end.
    EXPECT_TRUE(Profile::GetInstance()->IsDailyAlternativeRewardTaken(5));

    // Another popup going is not the discovery.
    ChooseSexPopup* other = ChooseSexPopup::create(mpScene);
    other->retain();
    other->release();
    runFor(0.1f);
    EXPECT_TRUE(popup->IsWaitingForDiscovery());

    // Steps until the discovery accepts a touch, as an earlier tap would not close it. The limit
    // of 600 frames, 10 seconds, ends the loop if that state is never reached.
    for (int frame = 0; frame < 600 && discovery->GetState() != PuzzleDiscoveryPopup::State::WaitingForTouch; ++frame)
        runFor(1.0f / 60.0f);
    tapAt(worldCentre(discovery));
    runFor(1.5f);
    EXPECT_EQ(mpScene->GetPopupOfType(16), nullptr);
    EXPECT_FALSE(popup->IsWaitingForDiscovery());
    // The fifth day: the strip of days 6 to 10 slides in, then the book goes.
    ASSERT_NE(mpScene->GetPopupOfType(48), nullptr);
    const std::vector<Card> next = cardsOf(popup->GetStrip());
    ASSERT_EQ(next.size(), 5u);
    EXPECT_EQ(next[0].day, "Day 6");
    EXPECT_EQ(next[4].day, "Day 10");
    runFor(1.3f);
    // When the slide is over, the new strip stands at the middle of the clipping area.
    EXPECT_NEAR(popup->GetStrip()->getPositionX(), popup->GetClipping()->getContentSize().width / 2, 0.5f);
    runFor(1.2f);
    EXPECT_EQ(mpScene->GetPopupOfType(48), nullptr);
}

TEST_F(DailyRewardPopupTest, AfterTheFifthDayTheNextStripWrapsAndTheBookClosesLater)
{
    // A seven-day table: after day 5 come days 6, 7 and then 1, 2, 3.
    useSevenDays();
    DailyRewardPopup* popup = open(4);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetDayCount(), 7);
    EXPECT_EQ(popup->getContentSize().height, 482.0f);
    runFor(0.3f);
    // GetStrip gives the incoming strip once the claim is made, so the outgoing one and its
    // position have to be kept beforehand.
    engine::Node* first = popup->GetStrip();
    const float start = first->getPositionX();
    claim(popup);
    engine::Node* incoming = popup->GetStrip();
    ASSERT_NE(incoming, first);
    std::vector<std::string> days;
    for (const Card& card : cardsOf(incoming))
        days.push_back(card.day);
    // Day indexes run on from 5 and wrap at 7: 5 and 6 are days 6 and 7, then 7 becomes 0, which
    // is day 1 again.
    EXPECT_EQ(days, (std::vector<std::string>{"Day 6", "Day 7", "Day 1", "Day 2", "Day 3"}));
    // Both strips move left by the same step, the strip's width plus a gap of 10, so the new one
    // ends exactly where the old one began.
    const float step = first->getContentSize().width + 10;
    EXPECT_FLOAT_EQ(incoming->getPositionX(), start + step);
    // Eased out over 1.3 s: most of the way early, all of it at the end.
    runFor(0.3f);
    EXPECT_GT(start - first->getPositionX(), 0.5f * step);
    runFor(1.1f);
    EXPECT_NEAR(first->getPositionX(), start - step, 0.5f);
    EXPECT_NEAR(incoming->getPositionX(), start, 0.5f);
    // Brings the time since the claim to 2.2 seconds, with the book still open; at 2.5 seconds it
    // must be gone.
    runFor(0.8f);
    EXPECT_NE(mpScene->GetPopupOfType(48), nullptr);
    runFor(0.3f);
    EXPECT_EQ(mpScene->GetPopupOfType(48), nullptr);
}

TEST_F(DailyRewardPopupTest, TheSpecialPieceExplainsItselfInATooltip)
{
    PuzzleDefinition* rose = puzzle(kRose);
    const int mask = rose->miPropertyMask;
    mRestores.push_back([rose, mask] { rose->miPropertyMask = mask; });
    // Fixes two flags, 1 and 4, so that the number of lines does not depend on the table: the
    // title, two flag lines and one description make four.
    rose->miPropertyMask = 1 | 4;
    DailyRewardPopup* popup = open(1);
    ASSERT_NE(popup, nullptr);
    runFor(0.3f);
    ASSERT_NE(popup->GetSpecialPrizeSprite(), nullptr);

    // Built directly and not shown, to read its text; the tooltip that a tap brings up is checked
    // further down.
    EntityBubble* made = popup->CreateSpecialPrizeTooltip(kRose);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getText(), "Rose");
    const std::vector<std::string> texts = labelsIn(made);
    // The title, then one line per flag and the extra descriptions, first at the top.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1], "pf_1");
    EXPECT_EQ(texts[2], "pf_4");
    EXPECT_EQ(texts[3], LocalisationManager::GetInstance()->GetString("puzzle_rose_d1"));
    EXPECT_EQ(popup->CreateSpecialPrizeTooltip(99999), nullptr);

    tapAt(worldCentre(popup->GetSpecialPrizeSprite()));
    EntityBubble* tooltip = popup->GetTooltip();
    ASSERT_NE(tooltip, nullptr);
    // It hangs on the scene and not on the book, with the highest z-order, so that nothing in the
    // scene covers it.
    EXPECT_EQ(tooltip->getParent(), mpScene);
    EXPECT_EQ(tooltip->getLocalZOrder(), INT_MAX);
    EXPECT_TRUE(tooltip->isVisible());
    // Any touch takes it away first.
    tapAt(engine::Vec2(5, 5));
    EXPECT_EQ(popup->GetTooltip(), nullptr);
    mpScene->CloseAllPopups();
    runFor(0.3f);

    // Without a special prize the touch is not taken.
    popup = open(1, {5, 10});
    ASSERT_NE(popup, nullptr);
    // With no special prize on show the popup has to refuse before it looks at the touch, which is
    // why null will do here.
    EXPECT_FALSE(popup->onTouchBegan(nullptr, nullptr));
}

// Only the book inside the popup is scaled for the opening; the popup itself stays at 1. The
// ribbon ends are looked at after one frame.
TEST_F(DailyRewardPopupTest, TheBookPopsInWithItsSoundAndRibbonEndsAndNoWayOutButTheClaim)
{
    DailyRewardPopup* popup = open(2);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(_sounds->plays(122), 1);
    EXPECT_FLOAT_EQ(popup->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(popup->GetBook()->getScale(), 0.078f);
    runFor(1.0f / 60.0f);
    ASSERT_NE(popup->GetRightRibbonEnd(), nullptr);
    EXPECT_TRUE(popup->GetRightRibbonEnd()->isVisible());
    EXPECT_TRUE(popup->GetLeftRibbonEnd()->isVisible());
    EXPECT_EQ(popup->GetLeftRibbonEnd()->GetCurrentSectionName(), "01");
    float largest = 0;
    // The scale is sampled frame by frame because the peak, about 1.085, lies between two frames
    // and is soon over. After 21 frames in all the book rests at exactly 1.
    for (int frame = 0; frame < 20; ++frame)
    {
        runFor(1.0f / 60.0f);
        largest = std::max(largest, popup->GetBook()->getScale());
    }
    EXPECT_NEAR(largest, 1.085f, 0.03f);
    EXPECT_FLOAT_EQ(popup->GetBook()->getScale(), 1.0f);
    EXPECT_FALSE(KVPopup::IsClosableByBackButton(48));
    // The scene may report the back button as handled; what must not happen is that this takes the
    // book away.
    EXPECT_FALSE(mpScene->HandleBackButton() && mpScene->GetPopupOfType(48) == nullptr);
}

// The scene refuses the popup when the day has no row in the table. The logged day is the index
// plus one, so index 20 is reported as day 21.
TEST_F(DailyRewardPopupTest, NoBookWithoutADefinitionForToday)
{
    mpScene = runScene();
    setDailyDay(20);
    EXPECT_FALSE(mpScene->TryToAddPopup(48, nullptr, false));
    EXPECT_EQ(logCount("no definition for day 21"), 1);
    // Days a damaged save may hold.
    setDailyDay(INT_MAX);
    EXPECT_FALSE(mpScene->TryToAddPopup(48, nullptr, false));
    EXPECT_EQ(logCount("no definition for day 2147483648"), 1);
    setDailyDay(-3);
    EXPECT_FALSE(mpScene->TryToAddPopup(48, nullptr, false));
    EXPECT_EQ(mpScene->GetPopupOfType(48), nullptr);
}

// Goes the way the game does, from the profile through the running scene, so the scene has to run
// before the profile is asked to show the book.
TEST_F(DailyRewardPopupTest, TheProfileOffersTheBookThroughTheScene)
{
    mpScene = runScene();
    Profile* profile = Profile::GetInstance();
    profile->Villages[2] = 1; // daily rewards are unlocked
    // Yesterday's claim opened today's window.
    delete profile->mpDailyRewardsManager;
    // The profile holds a plain pointer, so the old manager is deleted and the new one takes its
    // place there.
    profile->mpDailyRewardsManager = new DailyRewardsManager();
    const std::int64_t now = TimeManager::GetCurrentTime();
    // The window began 10 seconds ago and ends in a day, 86400 seconds, so a reward is due now.
    // The stored day 3 moves on by one, and the book opens for index 4.
    profile->mpDailyRewardsManager->InitFromProfile(now - 10, now + 86400, 3, {});
    profile->TryShowDailyRewardPopup();
    auto* popup = dynamic_cast<DailyRewardPopup*>(mpScene->GetPopupOfType(48));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetCurrentDay(), 4);
}

} // namespace
