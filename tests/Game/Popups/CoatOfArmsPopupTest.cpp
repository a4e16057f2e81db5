/*
 * Opens the coat of arms popup on the popup test stage and checks its crest table and buttons
 * against the profile, the recorded events and the played sounds. A test that depends on crests
 * fills the profile before it opens the popup, then touches cells or calls the button handlers and
 * reads the selection back from the popup's crest source. The selection in the source and the
 * crest in the profile are separate states: touches and random picks change the first, done writes
 * the second. Time is advanced by hand with runFor, so bubbles and closing popups go only when a
 * test lets frames pass.
 */
#include "PopupStage.h"

#include "App/SceneWiring.h"
#include "Config/ColorDefinition.h"
#include "Config/Config.h"
#include "Config/CrestDefinition.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "Popups/CoatOfArmsPopup.h"
#include "Popups/ColorDataSource.h"
#include "Popups/ColorTableCell.h"
#include "Popups/ColorTableRow.h"
#include "Popups/IconDataSource.h"
#include "Popups/IconTableCell.h"
#include "Popups/IconTableRow.h"
#include "Progress/Profile.h"
#include "Tutorial/SocialTutorials.h"
#include "UI/FingerPointer.h"
#include "UI/CoatOfArms.h"
#include "UI/EntityBubble.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScene.h"

#include "extension/TableView.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

// Adds three things to the stage: the popup's type is registered, so that it can be opened by
// kType, played sound ids are collected, and crest cells can be found and touched by crest id.
class CoatOfArmsPopupTest : public PopupStage
{
protected:
    void SetUp() override
    {
        PopupStage::SetUp();
        CoatOfArmsPopup::Register();
        // The hook captures this fixture, so TearDown has to clear it before the fixture goes; a
        // sound played later would otherwise write into a dead _played.
        SoundPlayHook::Set([this](int id, bool, float, float) { _played.push_back(id); });
    }
    void TearDown() override
    {
        SoundPlayHook::Set(nullptr);
        PopupStage::TearDown();
    }
    int Plays(int id) const { return static_cast<int>(std::count(_played.begin(), _played.end(), id)); }
    std::vector<int> _played;
    CoatOfArmsPopup* Open() { return open<CoatOfArmsPopup>(CoatOfArmsPopup::kType, nullptr); }

    // The first row's cell that holds the crest, or null.
    static IconTableCell* CellOf(CoatOfArmsPopup* popup, int crestId)
    {
        // Rows are asked of the table, not built by the source, so the cells found are the ones on
        // show. A row the table has no cell for gives null, fails the cast and is passed over.
        for (std::ptrdiff_t r = 0; r < popup->GetCrestSource()->tableCellCount(nullptr); ++r)
            if (auto* row = dynamic_cast<IconTableRow*>(popup->GetCrestTable()->cellAtIndex(r)))
                for (IconTableCell* cell : row->mvCells)
                    if (cell->GetCrest() != nullptr && cell->GetCrest()->miId == crestId)
                        return cell;
        return nullptr;
    }
    // Calls the table's touch handler directly, without a tap on the screen. The point is in the
    // coordinates of the row, the cell's parent: the cell's own position plus 35 each way, so that
    // it lands inside this cell and not on its edge. The cell must still sit in its row.
    static void Touch(CoatOfArmsPopup* popup, IconTableCell* cell)
    {
        popup->tableCellTouched(popup->GetCrestTable(), static_cast<engine::extension::TableViewCell*>(cell->getParent()),
                                cell->getPosition() + engine::Vec2(35, 35));
    }
};

// The events are recorded from before the popup opens, so the single event at the end also proves
// that opening sends none and that done sends one even when nothing was changed.
TEST_F(CoatOfArmsPopupTest, OpensOnTheSymbolPageAndDoneStoresTheUnchangedCrest)
{
    Profile* profile = Profile::GetInstance();
    profile->UnlockedCrests = {1, 2};
    profile->CurrentCrest = Config::GetInstance()->GetCrestDefinition(2);
    profile->CoatLeftColor = {200, 40, 40};
    profile->CoatRightColor = {40, 80, 170};
    recordEvents(kMRWEventChangedCoatOfArms);
    CoatOfArmsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->GetCrestTable()->isVisible());
    EXPECT_FALSE(popup->GetLeftTable()->isVisible());
    EXPECT_FALSE(popup->GetRightTable()->isVisible());
    EXPECT_EQ(Plays(CoatOfArmsPopup::kPageSound), 1);
    IconTableCell* current = CellOf(popup, 2);
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->IsSelected());
    EXPECT_TRUE(CellOf(popup, 6)->IsSilhouette()) << "a locked crest is a silhouette";
    EXPECT_FALSE(current->IsSilhouette());

    popup->OnDoneClicked();
    EXPECT_EQ(_events.size(), 1u);
    EXPECT_EQ(profile->CurrentCrest, Config::GetInstance()->GetCrestDefinition(2));
    EXPECT_EQ(profile->CoatLeftColor, (std::array<int, 3>{200, 40, 40}));
    runFor(0.3f);
    EXPECT_EQ(_scene->GetPopupOfType(CoatOfArmsPopup::kType), nullptr);
}

// A touch on a locked crest plays the sound and puts up a bubble but leaves the selection alone.
// The cells are looked up again after each touch, because a touch may rebuild the rows and leave
// an older cell pointer stale.
TEST_F(CoatOfArmsPopupTest, ALockedCrestExplainsItselfAndKeepsTheChoice)
{
    Profile* profile = Profile::GetInstance();
    profile->UnlockedCrests = {1, 2};
    profile->CurrentCrest = Config::GetInstance()->GetCrestDefinition(1);
    CoatOfArmsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    IconTableCell* locked = CellOf(popup, 5);
    ASSERT_NE(locked, nullptr);
    Touch(popup, locked);
    EXPECT_EQ(Plays(CoatOfArmsPopup::kPageSound), 2) << "the page, then the touch";
    EXPECT_EQ(popup->GetCrestSource()->mpSelectedCrest, Config::GetInstance()->GetCrestDefinition(1));
    EXPECT_TRUE(CellOf(popup, 1)->IsSelected());
    EntityBubble* first = popup->GetLockedCrestBubble();
    ASSERT_NE(first, nullptr);
    Touch(popup, CellOf(popup, 6));
    EXPECT_NE(popup->GetLockedCrestBubble(), first) << "a second locked crest replaces the bubble";
    // The bubble goes by itself; 3.5 seconds is enough for that, and the popup's pointer to it
    // must be null again.
    runFor(3.5f);
    EXPECT_EQ(popup->GetLockedCrestBubble(), nullptr);

    // An unlocked crest is chosen and shown on the preview.
    Touch(popup, CellOf(popup, 2));
    EXPECT_EQ(popup->GetCrestSource()->mpSelectedCrest, Config::GetInstance()->GetCrestDefinition(2));
    EXPECT_TRUE(CellOf(popup, 2)->IsSelected());
    EXPECT_FALSE(CellOf(popup, 1)->IsSelected());
    EXPECT_EQ(CoatOfArmsPopup::UnlockTextKey(4), std::string("coat_iap"));
    EXPECT_EQ(CoatOfArmsPopup::UnlockTextKey(9), std::string(""));
}

TEST_F(CoatOfArmsPopupTest, RandomPicksByTheRuleAndSavesNothing)
{
    Profile* profile = Profile::GetInstance();
    profile->UnlockedCrests = {1, 2};
    profile->CurrentCrest = Config::GetInstance()->GetCrestDefinition(1);
    CoatOfArmsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    recordEvents(kMRWEventChangedCoatOfArms);
    // The seed is set twice so that the test and the popup draw the same first number. Dividing by
    // 2 to the 31st brings it into the range from 0 up to 1, and with two unlocked crests 0.3
    // would mean crest 1 and 0.7 crest 2. This holds only while the crest is the first thing
    // OnRandomClicked draws.
    std::srand(11);
    const double u = static_cast<double>(std::rand()) / 2147483648.0;
    std::srand(11);
    popup->OnRandomClicked();
    const int expected = u < 0.5 ? 1 : 2;
    EXPECT_EQ(popup->GetCrestSource()->mpSelectedCrest->miId, expected) << "u " << u;
    EXPECT_EQ(_events.size(), 1u);
    EXPECT_EQ(profile->CurrentCrest, Config::GetInstance()->GetCrestDefinition(1)) << "only done stores it";

    // Without an unlocked crest only the colours change.
    profile->UnlockedCrests.clear();
    const CrestDefinition* before = popup->GetCrestSource()->mpSelectedCrest;
    popup->OnRandomClicked();
    EXPECT_EQ(popup->GetCrestSource()->mpSelectedCrest, before);
}

TEST_F(CoatOfArmsPopupTest, TheCoatOfArmsLessonReachesTheRandomButtonsPointer)
{
    SceneWiring::Connect();
    const SocialTutorialHooks& lessons = SocialTutorials::GetHooks();
    CoatOfArmsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(lessons.isCoatOfArmsPopup(popup));
    // A named std::function, since the lambda calls itself and captures itself by reference. It
    // counts the pointers in the whole subtree, so it does not matter where the popup hangs the
    // pointer.
    std::function<int(const engine::Node*)> countIn = [&countIn](const engine::Node* node) {
        int found = dynamic_cast<const FingerPointer*>(node) != nullptr ? 1 : 0;
        for (const engine::Node* child : node->getChildren())
            found += countIn(child);
        return found;
    };
    auto pointers = [&countIn, popup] { return countIn(popup); };
    lessons.showCoatOfArmsPointer(popup);
    EXPECT_EQ(pointers(), 1);
    lessons.hideCoatOfArmsPointer(popup);
    // Gives the hidden pointer half a second to go before it is shown again.
    runFor(0.5f);
    lessons.showCoatOfArmsPointer(popup);
    EXPECT_EQ(pointers(), 1) << "shown again, not a second one";
}

} // namespace
