/*
 * Checks the popup in which the player picks one piece out of a group: its size, its place beside
 * an anchor, its pages, the check icon and worker badge, and the ways it closes. The fixture first
 * opens a field popup, type 3, which serves as the owner that the choice popup, type 15, has to
 * stay within. openChoice then opens the choice and runs a moment before handing it back, so the
 * tests see it at rest. A second fixture swaps in a longer pieces table, which makes the group
 * large enough for two pages.
 */
#include "EntryPopupStage.h"

#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventType.h"
#include "Popups/ChoosePuzzlePopup.h"
#include "Popups/EnterFieldPopup.h"
#include "Progress/Profile.h"
#include "UI/ChoosePuzzlePopupData.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVScale9Node.h"
#include "UI/VillagePopupData.h"

#include "director/Director.h"
#include "scene/MenuItemSprite.h"
#include "scene/Sprite.h"

#include "support/TempDir.h"

#include <climits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Both ids belong to the same group, so the plain fixture offers two pieces.
constexpr int kWheat = 1;
constexpr int kWheat2 = 21;

// The pack's pieces table with nine more wheat pieces (ids 301 to 309, group 100); column 22
// (their ordering) counts down from 0.9, so that the table's order and the sorted order differ.
std::string piecesWithMoreWheat()
{
    const std::string table = testsupport::readFile(KV2_SOURCE_DIR "/Resources/Config/puzzle_def.csv");
    std::istringstream lines(table);
    std::string line;
    std::string wheat;
    // The comma is part of the match, so ids such as 10 or 12 are not taken for piece 1.
    while (std::getline(lines, line))
        if (line.rfind("1,", 0) == 0)
            wheat = line;
    std::string extended = table;
    // Without a line end here the first added row would run on from the table's last one.
    if (!extended.empty() && extended.back() != '\n')
        extended += '\n';
    for (int i = 1; i <= 9; ++i)
    {
        std::vector<std::string> fields;
        std::istringstream row(wheat);
        std::string field;
        while (std::getline(row, field, ','))
            fields.push_back(field);
        // The copies differ from the wheat row in just two fields, the id and the ordering value,
        // so they stay in its group.
        fields[0] = std::to_string(300 + i);
        // i = 1 gives 0.09 and i = 9 gives 0.01. The pattern works because 10 - i stays a single
        // digit. Fields are counted from 0, so this is the 23rd.
        fields[22] = "0.0" + std::to_string(10 - i);
        std::string joined;
        for (std::size_t f = 0; f < fields.size(); ++f)
            joined += (f == 0 ? "" : ",") + fields[f];
        extended += joined + "\n";
    }
    return extended;
}

class ChoosePuzzlePopupTest : public EntryPopupStage
{
protected:
    void SetUp() override
    {
        EntryPopupStage::SetUp();
        village(1)->ActivatePuzzleGroups();
        // The pieces are unlocked before the popups open, so that both are on offer.
        Profile::GetInstance()->UnlockedPuzzles.insert({kWheat, kWheat2});
        Profile::GetInstance()->UnlockedResources.insert(1);
        mScene = runScene(2, village(1));
        mField = nullptr;
        EXPECT_TRUE(mScene->TryToAddPopup(3, new VillagePopupData(village(1), false), false));
        runFor(0.3f);
        mField = dynamic_cast<EnterFieldPopup*>(mScene->GetPopupOfType(3));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use mField
        // without checking it.
        ASSERT_NE(mField, nullptr);
    }

    static PuzzleDefinition* piece(int id) { return Config::GetInstance()->GetPuzzleDefinition(id); }

    ChoosePuzzlePopup* openChoice(int current, engine::Vec2 anchor, bool above)
    {
        EXPECT_TRUE(mScene->TryToAddPopup(15, new ChoosePuzzlePopupData(mField, piece(current), village(1), anchor, above),
                                          false));
        runFor(0.3f);
        // Null when no popup of type 15 is open, which the callers assert against.
        return dynamic_cast<ChoosePuzzlePopup*>(mScene->GetPopupOfType(15));
    }

    KVScene* mScene = nullptr;
    EnterFieldPopup* mField = nullptr;
};

TEST(ChoosePuzzlePopupSizes, ThePanelFitsFiveColumnsAndTwoRowsAtMost)
{
    // A column or row adds 114 units to the 128 by 120 of a single piece. Five columns make 128 +
    // 4 * 114 = 584, and the sixth piece starts a second row, 120 + 114 = 234. From there the size
    // stays the same, because further pieces go onto other pages.
    const std::vector<std::pair<int, engine::Size>> cases{
        {1, {128, 120}}, {2, {242, 120}}, {5, {584, 120}}, {6, {584, 234}}, {11, {584, 234}}, {30, {584, 234}}};
    for (const auto& [pieces, size] : cases)
        EXPECT_EQ(ChoosePuzzlePopup::BackgroundSizeFor(pieces), size) << pieces << " pieces";
}

TEST_F(ChoosePuzzlePopupTest, TwoPiecesShowOnOnePageWithTheCheckOnTheCurrentPiece)
{
    ChoosePuzzlePopup* choice = openChoice(kWheat, engine::Vec2(512, 300), false);
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->GetPuzzles().size(), 2u);
    EXPECT_EQ(choice->GetBackground()->getContentSize(), engine::Size(242, 120));
    // The popup is 40 units larger each way than its background: 242 + 40 and 120 + 40.
    EXPECT_EQ(choice->getContentSize(), engine::Size(282, 160));
    EXPECT_FALSE(choice->GetShiftLeftButton()->isVisible());
    EXPECT_FALSE(choice->GetShiftRightButton()->isVisible());
    // The check icon sits at the current piece's button centre + (w / 3, -h / 3).
    engine::MenuItemSprite* current = choice->GetButtons().front();
    const engine::Size size = current->getContentSize();
    // Button and icon are compared in world space, so it does not matter which parents they hang
    // from.
    const engine::Vec2 expected =
        current->getParent()->convertToWorldSpace(current->getPosition() + engine::Vec2(size.width / 3, -size.height / 3));
    const engine::Vec2 icon = choice->GetCheckIcon()->getParent()->convertToWorldSpace(choice->GetCheckIcon()->getPosition());
    EXPECT_NEAR(icon.x, expected.x, 0.5f);
    EXPECT_NEAR(icon.y, expected.y, 0.5f);
}

TEST_F(ChoosePuzzlePopupTest, ChoosingTheCurrentPieceOnlyCloses)
{
    ChoosePuzzlePopup* choice = openChoice(kWheat, engine::Vec2(512, 300), false);
    ASSERT_NE(choice, nullptr);
    EventLog events({kMRWEventActivePuzzleInGroupChanged});
    const int clicks = played(ChoosePuzzlePopup::kClickSound);
    // Called directly with the piece that is already active: the click is heard and the popup
    // closes, but no change is announced and the group keeps its piece.
    choice->ChoosePuzzle(choice->GetButtons().front(), piece(kWheat));
    EXPECT_EQ(played(ChoosePuzzlePopup::kClickSound), clicks + 1);
    EXPECT_EQ(events.count(kMRWEventActivePuzzleInGroupChanged), 0);
    runFor(0.3f);
    EXPECT_EQ(mScene->GetPopupOfType(15), nullptr);
    EXPECT_EQ(Config::GetInstance()->GetPuzzleGroupOfPuzzle(kWheat)->GetActivePuzzleId(), kWheat);
}

TEST_F(ChoosePuzzlePopupTest, ATapBesideTheButtonsCloses)
{
    ChoosePuzzlePopup* choice = openChoice(kWheat, engine::Vec2(512, 300), false);
    ASSERT_NE(choice, nullptr);
    // The frame's lower-left corner: inside the popup, on no button.
    tapAt(choice->convertToWorldSpace(engine::Vec2(6, 6)));
    runFor(0.3f);
    EXPECT_EQ(mScene->GetPopupOfType(15), nullptr);
    // The tap closes the choice alone; the field popup it belongs to stays open.
    EXPECT_NE(mScene->GetPopupOfType(3), nullptr);
}

TEST_F(ChoosePuzzlePopupTest, TheFactoryPlacesItAboveOrBelowInsideTheOwnerWithItsTriangle)
{
    // A popup's position is its centre, so its edges are half a width away.
    const float ownerLeft = mField->getPositionX() - mField->getContentSize().width / 2;
    const float ownerRight = mField->getPositionX() + mField->getContentSize().width / 2;
    struct Case
    {
        const char* name;
        engine::Vec2 anchor;
        bool above;
    };
    // The choice is 282 wide, 141 to either side of its centre. An anchor 10 units inside the
    // owner's edge would let it stick out by 131, so the last two rows force it to be moved
    // inwards.
    for (const Case& entry : {Case{"below", {512, 300}, false}, Case{"above", {512, 300}, true},
                              Case{"clamped left", {ownerLeft + 10, 300}, false},
                              Case{"clamped right", {ownerRight - 10, 300}, true}})
    {
        SCOPED_TRACE(entry.name);
        ChoosePuzzlePopup* choice = openChoice(kWheat, entry.anchor, entry.above);
        ASSERT_NE(choice, nullptr);
        const engine::Size size = choice->getContentSize();
        // The popup touches the anchor's height with its near edge. At 160 high and an anchor at
        // 300, its centre is at 380 when above and 220 when below.
        EXPECT_FLOAT_EQ(choice->getPositionY(), entry.anchor.y + (entry.above ? size.height / 2 : -size.height / 2));
        const float left = choice->getPositionX() - size.width / 2;
        const float right = choice->getPositionX() + size.width / 2;
        if (entry.anchor.x - size.width / 2 < ownerLeft)
            EXPECT_FLOAT_EQ(left, ownerLeft);
        else if (entry.anchor.x + size.width / 2 > ownerRight)
            EXPECT_FLOAT_EQ(right, ownerRight);
        else
            EXPECT_FLOAT_EQ(choice->getPositionX(), entry.anchor.x);
        ASSERT_NE(choice->GetTriangle(), nullptr);
        // The triangle sits 4 units outside the frame on the side facing the anchor: under it when
        // the popup is above, over it and flipped when the popup is below.
        EXPECT_FLOAT_EQ(choice->GetTriangle()->getPositionY(), entry.above ? -4 : choice->GetFrame()->getContentSize().height + 4);
        EXPECT_EQ(choice->GetTriangle()->isFlippedY(), !entry.above);
        // The triangle points at the anchor.
        EXPECT_NEAR(choice->GetFrame()->convertToWorldSpace(choice->GetTriangle()->getPosition()).x, entry.anchor.x, 0.5f);
        mScene->ClosePopupOfType(15);
        runFor(0.3f);
    }
}

TEST_F(ChoosePuzzlePopupTest, AWorkerBadgeNeedsTheGroupsWorkerAndAResearchedOrPlainPiece)
{
    PuzzleGroup* wheat = Config::GetInstance()->GetPuzzleGroupOfPuzzle(kWheat);
    // The badge has no getter, so it is recognised by its z order: a child of the button's normal
    // image placed at INT_MAX, in front of its siblings.
    auto hasBadge = [](engine::MenuItemSprite* button) {
        for (engine::Node* child : button->getNormalImage()->getChildren())
            if (child->getLocalZOrder() == INT_MAX)
                return true;
        return false;
    };
    ChoosePuzzlePopup* plain = openChoice(kWheat, engine::Vec2(512, 300), false);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(hasBadge(plain->GetButtons().front()));
    mScene->ClosePopupOfType(15);
    runFor(0.3f);
    // This flag of the group is the one thing that differs between the two openings, so it alone
    // accounts for the badge. The popup is closed and opened anew to take it into account.
    wheat->mbChanged = true;
    ChoosePuzzlePopup* worked = openChoice(kWheat, engine::Vec2(512, 300), false);
    ASSERT_NE(worked, nullptr);
    EXPECT_TRUE(hasBadge(worked->GetButtons().front())) << "a piece that needs no research";
}

class ChoosePuzzlePagesTest : public ChoosePuzzlePopupTest
{
protected:
    // The table is replaced in the constructor because the test framework runs that before SetUp,
    // where the configuration is already in use.
    ChoosePuzzlePagesTest() { mPackFiles["Config/puzzle_def.csv"] = piecesWithMoreWheat(); }
    void SetUp() override
    {
        ChoosePuzzlePopupTest::SetUp();
        // The field popup is open by now, but the choice popup is not, so the added pieces are
        // unlocked in time for it.
        for (int id = 301; id <= 309; ++id)
            Profile::GetInstance()->UnlockedPuzzles.insert(id);
    }
};

TEST_F(ChoosePuzzlePagesTest, ElevenPiecesMakeTwoPagesSortedByTheirOrderingValue)
{
    ChoosePuzzlePopup* choice = openChoice(kWheat, engine::Vec2(512, 300), false);
    ASSERT_NE(choice, nullptr);
    // The two pieces of the plain fixture and the nine added ones. A page holds five columns by
    // two rows, so one piece is left for the second page.
    ASSERT_EQ(choice->GetPuzzles().size(), 11u);
    EXPECT_EQ(choice->GetBackground()->getContentSize(), engine::Size(584, 234));
    // Stable by column 22: pieces 1 and 21 (0) keep their order, then 309 (0.01) up to 301 (0.09).
    std::vector<int> order;
    for (const PuzzleDefinition* each : choice->GetPuzzles())
        order.push_back(each->miID);
    EXPECT_EQ(order, (std::vector<int>{1, 21, 309, 308, 307, 306, 305, 304, 303, 302, 301}));
    EXPECT_EQ(choice->GetFirstShownIndex(), 0);
    EXPECT_TRUE(choice->GetShiftRightButton()->isVisible());
    EXPECT_FALSE(choice->GetShiftLeftButton()->isVisible());

    const float start = choice->GetPagesNode()->getPositionX();
    // True moves on to the later pieces. The first shown index jumps to 10 at once, while the
    // pages take a moment to slide by one width of 584.
    choice->ShiftPuzzles(true);
    EXPECT_TRUE(choice->IsShifting());
    // A shift while the pages move is ignored.
    choice->ShiftPuzzles(false);
    EXPECT_EQ(choice->GetFirstShownIndex(), 10);
    runFor(0.4f);
    EXPECT_FALSE(choice->IsShifting());
    EXPECT_FLOAT_EQ(choice->GetPagesNode()->getPositionX(), start - 584);
    EXPECT_FALSE(choice->GetShiftRightButton()->isVisible());
    EXPECT_TRUE(choice->GetShiftLeftButton()->isVisible());
    // No third page.
    choice->ShiftPuzzles(true);
    EXPECT_EQ(choice->GetFirstShownIndex(), 10);
}

TEST_F(ChoosePuzzlePagesTest, ACurrentPieceOnTheSecondPageOpensThere)
{
    // Piece 301 has the highest ordering value and so comes last, at index 10. The popup therefore
    // opens with its pages already moved by one width, without a slide.
    ChoosePuzzlePopup* choice = openChoice(301, engine::Vec2(512, 300), false);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->GetFirstShownIndex(), 10);
    EXPECT_FLOAT_EQ(choice->GetPagesNode()->getPositionX(), -584);
    EXPECT_TRUE(choice->GetShiftLeftButton()->isVisible());
    EXPECT_FALSE(choice->GetShiftRightButton()->isVisible());
    EXPECT_TRUE(choice->GetCheckIcon()->isVisible());
}

} // namespace
