/*
 * Tests the popup that ends a board: its prices and buttons, its layout, the celebration of a best
 * result, and what happens to the board after a continue or a skip. Layout tests create the popup
 * directly with a chosen finish count, while flow tests finish the board and let its scene open
 * the popup. A continue is paid in runes; the mine then plays on in place, whereas farm and sea
 * leave for the village and may keep the board for the next visit. Rules, configuration and
 * profile are shared objects, so what a test changes there also holds for the boards it builds
 * later.
 */
#include "BoardPopupStage.h"

#include "Board/Board.h"
#include "Board/BoardSave.h"
#include "BoardScene/TimeFlowBar.h"
#include "Config/Config.h"
#include "Config/FarmParameters.h"
#include "Config/MineParameters.h"
#include "Config/PuzzleDefinition.h"
#include "Config/SeaParameters.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/SamAnimNode.h"
#include "Popups/BoardFinishedPopup.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupCreation.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "Village/VillageScene.h"

#include "data/FileUtils.h"
#include "director/Director.h"
#include "scene/Menu.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "support/LogRecorder.h"
#include "text/Label.h"

#include <cmath>
#include <set>
#include <string>

namespace {

using Content = testsupport::BoardContent;

// An empty popup handed out in place of a shop, so that a request for one can be counted without
// shop content.
class RecordedPopup : public KVPopup
{
public:
    RecordedPopup(KVScene* scene, KVPopupType type) : KVPopup(scene, type) {}
    void SetInteractive(bool) override {}
};

class BoardFinishedPopupTest : public BoardPopupStage
{
protected:
    // Every rule record allows a continue at these base prices.
    void allowContinues(int farmPrice, int minePrice, int seaPrice)
    {
        // This is the village's own rule record, not a copy, so boards created later in the test
        // see the new values.
        GameRuleset* rules = mContent->village()->GetGameRuleset();
        // A voyage with moves: the sea board does not end as it starts.
        rules->GetSeaParams()->miShipMoves = 10;
        rules->GetSeaParams()->miIslandMoves = 5;
        rules->GetFarmParams()->mbContinueAllowed = true;
        rules->GetFarmParams()->miContinuePrice = farmPrice;
        rules->GetMineParams()->mbContinueAllowed = true;
        rules->GetMineParams()->miContinuePrice = minePrice;
        rules->GetSeaParams()->mbContinueAllowed = true;
        rules->GetSeaParams()->miContinuePrice = seaPrice;
    }

    // Builds the popup directly, without finishing the board or adding the popup to the scene. It
    // has no parent at first, so helpers that look beside the popup cannot be used on it. Null
    // rules mean the scene's own.
    BoardFinishedPopup* popupOn(BoardScene* scene, int finishCount = 0, bool highScore = false,
                                GameRuleset* rules = nullptr)
    {
        return BoardFinishedPopup::create(scene, rules != nullptr ? rules : scene->GetGameRuleset(), finishCount,
                                          highScore);
    }

    // The board ends on its own: its scene opens the result popup through the factory.
    BoardFinishedPopup* finish(BoardScene* scene)
    {
        scene->GetBoard()->FinishBoard();
        // The scene opens the popup with a delay, and it can be fetched as type 7 after these
        // frames.
        runFor(0.3f);
        return open<BoardFinishedPopup>(scene, 7);
    }

    // The bursts that appear beside the popup over `seconds`.
    // Counted as they come: a finished burst's node may be freed and its address given to the next.
    int burstsWithin(const KVPopup* popup, float seconds)
    {
        // Bursts are siblings of the popup, not its children, so the search goes through the
        // parent.
        const auto shown = [popup] {
            std::set<const engine::Node*> bursts;
            for (engine::Node* node : popup->getParent()->getChildren())
                if (dynamic_cast<engine::ParticleSystem*>(node) != nullptr)
                    bursts.insert(node);
            return bursts;
        };
        // Bursts that are already there go into the first set and are not counted as new.
        std::set<const engine::Node*> before = shown();
        int came = 0;
        for (float t = 0; t < seconds; t += 1.0f / 60.0f)
        {
            runFor(1.0f / 60.0f);
            std::set<const engine::Node*> now = shown();
            // A burst counts when the frame before did not have it. Comparing with the last frame
            // alone, and not with all bursts seen so far, lets a reused address count again once
            // the old burst has been gone for a frame.
            for (const engine::Node* burst : now)
                came += before.count(burst) == 0 ? 1 : 0;
            before = std::move(now);
        }
        return came;
    }

    // Bursts beside the popup.
    static int particles(const KVPopup* popup)
    {
        int n = 0;
        for (engine::Node* node : popup->getParent()->getChildren())
            n += dynamic_cast<engine::ParticleSystem*>(node) != nullptr ? 1 : 0;
        return n;
    }

    static std::string text(const engine::Label* label) { return label != nullptr ? label->getString() : "(none)"; }

    // Steps up to 180 frames, three seconds at 60 a second, until a game scene that is not a board
    // is running. Null means none came in time, which makes the caller's cast check fail instead
    // of looping for ever.
    engine::Scene* sceneAfterTransition()
    {
        engine::Director* director = engine::Director::getInstance();
        for (int frame = 0; frame < 180; ++frame)
        {
            mDriver->step();
            engine::Scene* running = director->getRunningScene();
            if (dynamic_cast<KVScene*>(running) != nullptr && dynamic_cast<BoardScene*>(running) == nullptr)
            {
                // One more frame lets the new scene settle in before the test looks at it.
                mDriver->step();
                return running;
            }
        }
        return nullptr;
    }
};

TEST_F(BoardFinishedPopupTest, TheRulesDecideTheContinueAndItsPrice)
{
    allowContinues(7, 10, 9);
    struct Case
    {
        const char* name;
        int mode;
        int finishCount;
        bool allowed;
        bool canContinue;
        int price;
    };
    // The mine's price grows with the finishes before it: 10 * (0 + 1) = 10 at first, 10 * (1 + 1)
    // = 20 after one continue. The sea keeps its price of 9 but offers a single continue, so the
    // second finish has a price and no button. A rule that forbids the continue likewise leaves
    // the price readable.
    for (const Case& c : {Case{"farm", 1, 0, true, true, 7}, Case{"farm, not allowed", 1, 0, false, false, 7},
                          Case{"mine, first finish", 2, 0, true, true, 10},
                          Case{"mine after a continue", 2, 1, true, true, 20},
                          Case{"sea, first finish", 3, 0, true, true, 9}, Case{"sea, again", 3, 1, true, false, 9}})
    {
        SCOPED_TRACE(c.name);
        GameRuleset* rules = mContent->village()->GetGameRuleset();
        // Only the farm record follows the case's flag; the mine and the sea stay allowed from the
        // setup above.
        rules->GetFarmParams()->mbContinueAllowed = c.allowed;
        BoardFinishedPopup* popup = popupOn(board(c.mode), c.finishCount);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->CanContinue(), c.canContinue);
        EXPECT_EQ(popup->GetContinuePrice(), c.price);
        // The price button and the question come and go together with the continue itself.
        EXPECT_EQ(popup->GetPriceButton() != nullptr, c.canContinue);
        EXPECT_EQ(popup->GetQuestionLabel() != nullptr, c.canContinue);
        leave();
    }

    // Rules without a farm record: the plain continue button and no question.
    GameRuleset* bare = rulesetOfKind(1);
    // A missing record must count as no continue at price 0, not be dereferenced.
    bare->mpFarmParams = nullptr;
    BoardFinishedPopup* popup = popupOn(board(1), 0, false, bare);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->CanContinue());
    EXPECT_EQ(popup->GetContinuePrice(), 0);
    ASSERT_NE(popup->GetSkipButton(), nullptr);
    EXPECT_EQ(popup->GetSkipButton()->GetNormalLabel()->getString(), "Continue");
    EXPECT_EQ(popup->GetQuestionLabel(), nullptr);
    // With no price button beside it, the single button stands in the middle of the inner width of
    // 374, at 187.
    EXPECT_FLOAT_EQ(popup->GetSkipButton()->getPositionX(), 187);
    EXPECT_FLOAT_EQ(popup->GetSkipButton()->getBoundingBox().getMinY(), 21);

    // Not on a board scene: no popup.
    EXPECT_EQ(BoardFinishedPopup::create(nullptr, bare, 0, false), nullptr);
}

TEST_F(BoardFinishedPopupTest, ButtonsQuestionAndFrameFollowTheLayout)
{
    allowContinues(7, 10, 9);
    for (int mode : {1, 2, 3})
    {
        SCOPED_TRACE(mode);
        BoardFinishedPopup* popup = popupOn(board(mode));
        ASSERT_NE(popup, nullptr);
        const engine::Rect skip = popup->GetSkipButton()->getBoundingBox();
        const engine::Rect price = popup->GetPriceButton()->getBoundingBox();
        // The pair is laid out as one block: 30 between the buttons, the whole centred on 187,
        // both standing 21 above the bottom. A wider text on one button therefore moves the other
        // as well.
        EXPECT_NEAR(price.getMinX() - skip.getMaxX(), 30, 0.01);
        EXPECT_NEAR((skip.getMinX() + price.getMaxX()) / 2, 187, 0.01);
        EXPECT_NEAR(skip.getMinY(), 21, 0.01);
        EXPECT_NEAR(price.getMinY(), 21, 0.01);
        const engine::Label* question = popup->GetQuestionLabel();
        // The question hangs on the buttons' upper edge, 18 above it, so a change of button height
        // moves it too.
        EXPECT_NEAR(question->getBoundingBox().getMinY(), skip.getMaxY() + 18, 0.01);
        EXPECT_EQ(question->getString(), mode == 1   ? "Do you want to start a new year?"
                                         : mode == 2 ? "Do you want to dig again?"
                                                     : "Do you want to sail again?");

        const engine::Size frame = popup->GetFrame()->getContentSize();
        // The inner width of 374 plus a border of 21 on either side makes 416. The height has no
        // fixed value, but must be the panel's plus the same two borders, 42.
        EXPECT_FLOAT_EQ(frame.width, 416);
        EXPECT_EQ(popup->getContentSize(), frame);
        const KVGUIBackground* panel = popup->GetBackground();
        EXPECT_EQ(panel->getPosition(), engine::Vec2(21, 21));
        EXPECT_FLOAT_EQ(panel->getContentSize().height + 42, frame.height);
        leave();
    }
}

// A word for "skip" far longer than any language's: the pair of buttons stays inside the frame.
class BoardFinishedPopupLongTextTest : public BoardFinishedPopupTest
{
protected:
    // Filled in the constructor, which gtest runs before SetUp, so the long text is in place
    // before the stage is brought up.
    BoardFinishedPopupLongTextTest()
    {
        const std::string skip = "Diesen Teil des Spiels jetzt einfach überspringen";
        std::string row = "_skip";
        // The row gets the long text in the even columns and an empty cell in the odd ones, after
        // the key in front. The tabs have to stay even for empty cells, since the columns are told
        // apart by them.
        for (int column = 0; column < 20; ++column)
            row += "\t" + (column % 2 == 0 ? skip : std::string());
        mPackFiles["Config/stringdb.csv"] = "key\n" + row;
    }
};

TEST_F(BoardFinishedPopupLongTextTest, ALongSkipShrinksOnItsButtonBesideThePrice)
{
    allowContinues(7, 10, 9);
    BoardFinishedPopup* popup = popupOn(board(1));
    ASSERT_NE(popup, nullptr);
    const engine::Rect skip = popup->GetSkipButton()->getBoundingBox();
    const engine::Rect price = popup->GetPriceButton()->getBoundingBox();
    EXPECT_GE(skip.getMinX(), -0.01f);
    // The lower and upper bounds together say that the pair may fill the inner width but not cross
    // it, with a hundredth for rounding.
    EXPECT_LE(price.getMaxX(), BoardFinishedPopup::kInnerWidth + 0.01f);
    EXPECT_NEAR(price.getMinX() - skip.getMaxX(), 30, 0.01);
    const engine::Node* text = popup->GetSkipButton()->GetNormalContainer()->getChildByTag(KVButton::kContentTag);
    ASSERT_NE(text, nullptr);
    EXPECT_LT(text->getScale(), 1.0f);
    // The content size does not include the node's own scale, so the width seen on screen is the
    // product of the two.
    EXPECT_LE(text->getContentSize().width * text->getScale(), skip.size.width);
    leave();
}

TEST_F(BoardFinishedPopupTest, PiecesAreListedByCategoryFourAtMost)
{
    const Config* config = Config::GetInstance();
    // Six pieces with six different categories, one more than the row can show twice over is not
    // needed: four fit, so two have to fall out.
    const std::map<int, int> categories{{Content::kWheat, 1},   {Content::kWheat2, 6},    {Content::kCarrot, 3},
                                        {Content::kIron, 5},    {Content::kSilver, 2},    {Content::kSeaLine23, 4}};
    for (const auto& [id, category] : categories)
        config->GetPuzzleDefinition(id)->miClass = category;

    BoardScene* scene = board(1);
    // The counts are three times the category, 3 * (1 + 6 + 3 + 5 + 2 + 4) = 63, which matches the
    // total set below. The total is a field of its own on the scene and is not derived from these
    // counts here.
    for (const auto& [id, category] : categories)
        scene->GetBoard()->CountCollectedPuzzle(id, category * 3);
    scene->miPuzzlesCollected = 63;
    BoardFinishedPopup* popup = popupOn(scene);
    ASSERT_NE(popup, nullptr);
    // Highest category first: 6, 5, 4, 3. Categories 2 and 1, silver and the first wheat, are
    // beyond the fourth place and drop out.
    EXPECT_EQ(popup->GetListedPuzzles(),
              (std::vector<int>{Content::kWheat2, Content::kIron, Content::kSeaLine23, Content::kCarrot}));
    const engine::Node* row = popup->GetTileRow();
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->getChildrenCount(), 4u);
    float widths = 0;
    for (const engine::Node* tile : row->getChildren())
        widths += tile->getContentSize().width;
    // Four tiles have three gaps of 8 between them. A gap added after the last tile would widen
    // the row and push it off centre.
    EXPECT_FLOAT_EQ(row->getContentSize().width, widths + 3 * 8);
    EXPECT_FLOAT_EQ(row->getChildren().back()->getBoundingBox().getMaxX(), row->getContentSize().width)
        << "no gap after the last tile";
    EXPECT_FLOAT_EQ(row->getPositionX(), 187);
    EXPECT_EQ(text(popup->GetPiecesLabel()), "63");
    leave();

    // Nothing collected: the band stays, the count says 0.
    popup = popupOn(board(1));
    // With nothing collected there is no row at all, so code that uses it has to allow for null.
    EXPECT_EQ(popup->GetTileRow(), nullptr);
    ASSERT_NE(popup->GetBand(), nullptr);
    EXPECT_GT(popup->GetBand()->getScaleY(), 0);
    EXPECT_EQ(text(popup->GetPiecesLabel()), "0");
}

// The caption stands above the collected pieces whatever its length: on the sea, in the longer
// languages, it took two lines and its last one lay behind the first fish and its count.
TEST_F(BoardFinishedPopupTest, TheCaptionStandsClearAboveTheCollectedPieces)
{
    // A bounding box is given in the space of the node's parent. Both edges are converted to world
    // space, so that they can be compared even if caption and row have different parents.
    const auto bottom = [](const engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getBoundingBox().origin).y;
    };
    const auto top = [](const engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(engine::Vec2(box.getMinX(), box.getMaxY())).y;
    };
    LocalisationManager* texts = LocalisationManager::GetInstance();
    ASSERT_NE(texts, nullptr);
    for (int mode : {1, 2, 3})
    {
        for (int language : {kLanguageEnglish, kLanguageGerman, kLanguageFrench, kLanguagePolish, kLanguageRussian})
        {
            SCOPED_TRACE("board " + std::to_string(mode) + ", language " + std::to_string(language));
            // The language is set before board and popup are created, so that their texts are made
            // in it.
            texts->SetLanguage(language);
            BoardScene* scene = board(mode);
            // Four pieces fill the row to its limit, and with equal counts the tiles come from the
            // same situation in each language.
            for (int id : {Content::kWheat, Content::kIron, Content::kSeaLine23, Content::kSeaLine28})
                scene->GetBoard()->CountCollectedPuzzle(id, 12);
            BoardFinishedPopup* popup = popupOn(scene);
            ASSERT_NE(popup, nullptr);
            ASSERT_NE(popup->GetTileRow(), nullptr);
            ASSERT_NE(popup->GetCaptionLabel(), nullptr);
            EXPECT_GE(bottom(popup->GetCaptionLabel()), top(popup->GetTileRow()))
                << popup->GetCaptionLabel()->getString();
            leave();
        }
    }
    // The manager is shared, so the language goes back to English for whatever runs next.
    texts->SetLanguage(kLanguageEnglish);
}

TEST_F(BoardFinishedPopupTest, ExperienceLineOnlyUnderRulesThatGiveExperience)
{
    GameRuleset* village = mContent->village()->GetGameRuleset();
    village->mbExperienceEnabled = true;
    BoardScene* scene = board(1);
    scene->miExperienceGained = 42;
    // The running bonus is what makes the star turn; it is granted before the popup is created.
    Profile::GetInstance()->AddXPBonusTime(600);
    BoardFinishedPopup* popup = popupOn(scene);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(text(popup->GetExperienceLabel()), "+42");
    ASSERT_NE(popup->GetStar(), nullptr);
    // The sprite is recognised by its rectangle in the texture, compared with that of the named
    // frame.
    EXPECT_TRUE(popup->GetStar()->getTextureRect().equals(
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("gui_exp_star_03.png")->getRect()));
    EXPECT_EQ(popup->GetStar()->getNumberOfRunningActions(), 1u) << "it turns during the bonus";
    EXPECT_NEAR(popup->GetStar()->getBoundingBox().getMinX(), popup->GetExperienceLabel()->getBoundingBox().getMaxX() + 2,
                0.01);
    // The two numbers share the line. With experience shown, the pieces count ends 30 before the
    // right edge, at 344; without it, the count starts at the middle, 187, as checked below.
    EXPECT_NEAR(popup->GetPiecesLabel()->getBoundingBox().getMaxX(), 374 - 30, 0.01);

    // The same scene gets a second popup under changed rules. It still has its 42 experience, so
    // the line disappears because of the rule and not for want of a value.
    village->mbExperienceEnabled = false;
    popup = popupOn(scene);
    EXPECT_EQ(popup->GetExperienceLabel(), nullptr);
    EXPECT_EQ(popup->GetStar(), nullptr);
    EXPECT_NEAR(popup->GetPiecesLabel()->getBoundingBox().getMinX(), 187, 0.01);
}

// The title's ribbon lies on the header strip, the score line clear below it; a best result's
// crown stands above the ribbon. All in the frame's space.
void expectTitleOnItsStrip(BoardFinishedPopup* popup)
{
    ASSERT_NE(popup->GetRibbon(), nullptr);
    const KVScaleBar* strip = popup->GetBackground()->GetTopRow();
    ASSERT_NE(strip, nullptr);
    const engine::Rect ribbon = popup->GetRibbon()->getBoundingBox();
    // The strip's position is relative to the panel and the ribbon's to the frame, so the panel's
    // own offset is added before the two are compared. The score and the crown get the same
    // treatment below.
    const float stripMiddle =
        popup->GetBackground()->getPositionY() + strip->getPositionY() + strip->getContentSize().height / 2;
    EXPECT_FLOAT_EQ(ribbon.getMidY(), stripMiddle);
    engine::Label* score = popup->GetPiecesLabel();
    const float scoreTop = popup->GetBackground()->getPositionY() + score->getBoundingBox().getMaxY();
    EXPECT_LE(scoreTop, ribbon.getMinY());
    // Together with the line before, this keeps the score's top within 40 below the ribbon:
    // neither overlapping nor adrift.
    EXPECT_GE(scoreTop, ribbon.getMinY() - 40) << "no empty room between the ribbon and the score";
    // An ordinary result has no badge, and the crown's check is then left out.
    if (engine::Node* badge = popup->GetBadge())
    {
        ASSERT_FALSE(badge->getChildren().empty());
        const engine::Node* crown = badge->getChildren().at(0);
        const float crownBottom =
            popup->GetBackground()->getPositionY() + badge->getBoundingBox().getMinY() + crown->getBoundingBox().getMinY();
        EXPECT_GE(crownBottom, ribbon.getMaxY()) << "the crown above the ribbon";
    }
}

TEST_F(BoardFinishedPopupTest, ANewBestResultIsCelebrated)
{
    BoardScene* scene = board(2);
    scene->miExperienceGained = 0;
    // The first board of a kind is a best result, even with nothing earned.
    EXPECT_TRUE(scene->CheckNewHighScore());
    // The comparison is strict. The first call stored 0 as the best, so another 0 does not beat
    // it, while the 5 below does.
    EXPECT_FALSE(scene->CheckNewHighScore()) << "equal to the best is no new best";
    scene->miExperienceGained = 5;
    EXPECT_TRUE(scene->CheckNewHighScore());

    // Emptied here so that the count below covers this popup's opening alone.
    mSounds.clear();
    BoardFinishedPopup* popup = finish(scene);
    ASSERT_NE(popup, nullptr);
    // Finishing the board compares the result with the best by itself. The 5 is already stored
    // from the call above, so this finish merely equals it.
    EXPECT_FALSE(popup->IsNewHighScore());
    EXPECT_EQ(plays(BoardFinishedPopup::kShowSound), 1);
    EXPECT_EQ(text(popup->GetTitleLabel()), "The mine is closed");
    EXPECT_EQ(popup->GetBadge(), nullptr);
    EXPECT_EQ(popup->GetLeftRibbonAnim(), nullptr);
    expectTitleOnItsStrip(popup);
    EXPECT_FALSE(scene->AreNotificationsAllowed()) << "banners wait while it is open";
    EXPECT_TRUE(scene->IsShadowOverlayVisible());
    EXPECT_EQ(burstsWithin(popup, 1.0f), 0);
    scene->ClosePopupOfType(7);
    runFor(0.3f);
    leave();

    scene = board(2);
    // The best result outlives the board it was made on: 6 beats the 5 from the board before.
    scene->miExperienceGained = 6;
    popup = finish(scene);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsNewHighScore());
    EXPECT_EQ(text(popup->GetTitleLabel()), "New best result!");
    EXPECT_NE(popup->GetBadge(), nullptr);
    for (SamAnim::SamAnimNode* end : {popup->GetLeftRibbonAnim(), popup->GetRightRibbonAnim()})
    {
        ASSERT_NE(end, nullptr);
        EXPECT_TRUE(end->isVisible());
        EXPECT_EQ(end->GetCurrentSectionName(), "01");
    }
    // Each end hangs from the ribbon itself, tucked under its end and reaching past it, not at
    // the frame's side where the narrower ribbon leaves a gap.
    ASSERT_NE(popup->GetRibbon(), nullptr);
    const engine::Rect ribbon = popup->GetRibbon()->getBoundingBox();
    const engine::Rect left = popup->GetLeftRibbonAnim()->getBoundingBox();
    const engine::Rect right = popup->GetRightRibbonAnim()->getBoundingBox();
    // Each end straddles one side of the ribbon: its outer edge lies beyond the ribbon and its
    // inner edge behind it, so no gap can show between them.
    EXPECT_LT(left.getMinX(), ribbon.getMinX());
    EXPECT_GT(left.getMaxX(), ribbon.getMinX());
    EXPECT_GT(right.getMaxX(), ribbon.getMaxX());
    EXPECT_LT(right.getMinX(), ribbon.getMaxX());
    for (const engine::Rect& end : {left, right})
        EXPECT_TRUE(end.getMidY() < ribbon.getMaxY() && end.getMidY() > ribbon.getMinY());
    // The lower order draws the end behind the ribbon, which hides the place where they overlap.
    EXPECT_LT(popup->GetLeftRibbonAnim()->getLocalZOrder(), popup->GetRibbon()->getLocalZOrder());
    expectTitleOnItsStrip(popup);
    // Bursts every half second, within 0.4 of the window around the frame's centre.
    EXPECT_GE(burstsWithin(popup, 1.0f), 2);
    // The bursts live beside the popup and the frame inside it, so both are brought to world space
    // before the distance is taken.
    const engine::Vec2 centre = popup->GetFrame()->convertToWorldSpace(
        engine::Vec2(popup->GetFrame()->getContentSize().width / 2, popup->GetFrame()->getContentSize().height / 2));
    for (engine::Node* node : popup->getParent()->getChildren())
        if (dynamic_cast<engine::ParticleSystem*>(node) != nullptr)
        {
            const engine::Vec2 offset = node->getParent()->convertToWorldSpace(node->getPosition()) - centre;
            EXPECT_LE(std::fabs(offset.x), 0.4f * kWidth + 0.01f);
            EXPECT_LE(std::fabs(offset.y), 0.4f * kHeight + 0.01f);
            // The bursts must be drawn behind the popup, or they would cover its text.
            EXPECT_LT(node->getLocalZOrder(), popup->getLocalZOrder());
        }
}

TEST_F(BoardFinishedPopupTest, APaidContinueTakesExactlyItsPrice)
{
    allowContinues(7, 10, 9);
    int shopRequests = 0;
    // Either type counts as a request for the shop, so the test expects one in total, whichever of
    // the two is opened.
    for (KVPopupType type : {10, 20})
        KVScene::SetPopupCreator(type, [&shopRequests](KVScene& scene, KVPopupType popupType, PopupData*) {
            ++shopRequests;
            KVPopupCreation made;
            made.popup = new RecordedPopup(&scene, popupType);
            made.popup->autorelease();
            return made;
        });
    Profile* profile = Profile::GetInstance();

    // One rune short (as the top bar shows them): the rune shop, nothing else.
    BoardScene* scene = board(2);
    BoardFinishedPopup* popup = finish(scene);
    ASSERT_NE(popup, nullptr);
    Config::GetInstance()->miVarData1 = 3;
    profile->SetRunes(12);
    // The adjustment is part of what the player can spend: 12 - 3 = 9, one less than the price of
    // 10.
    profile->miRunesAdjustment = -3;
    popup->BuyContinueCallback();
    EXPECT_EQ(shopRequests, 1);
    // A refused purchase must leave everything as it was: the runes, both outcome flags and the
    // popup, which stays open for another try.
    EXPECT_EQ(profile->Runes, 12);
    EXPECT_FALSE(popup->ShouldResumeBoard());
    EXPECT_FALSE(popup->ShouldKeepBoard());
    EXPECT_NE(scene->GetPopupOfType(7), nullptr);
    // The shop popup is closed by either type, since the test does not depend on which one came.
    scene->ClosePopupOfType(10);
    scene->ClosePopupOfType(20);
    runFor(0.3f);

    // Exactly the price: the mine goes on with the moves given back.
    profile->miRunesAdjustment = -2;
    TimeFlowBar* bar = scene->GetTimeFlowBar();
    ASSERT_NE(bar, nullptr);
    // Three moves are given back, so 5 used become 5 - 3 = 2. The runes now suffice exactly, 12 -
    // 2 = 10, and the payment comes off the stored amount: 12 - 10 = 2.
    bar->miMovesUsed = 5;
    popup->BuyContinueCallback();
    EXPECT_EQ(profile->Runes, 2);
    EXPECT_EQ(bar->GetMoves(), 2);
    EXPECT_TRUE(popup->ShouldResumeBoard());
    runFor(0.3f);
    EXPECT_EQ(scene->GetPopupOfType(7), nullptr);
    EXPECT_NE(scene->GetBoard()->meState, 19) << "the board checked its moves again and plays on";
    EXPECT_TRUE(scene->AreNotificationsAllowed());
    // The mine continues in the very same scene; no transition has replaced it.
    EXPECT_EQ(dynamic_cast<BoardScene*>(engine::Director::getInstance()->getRunningScene()), scene);

    // The second finish costs one base price more; fewer moves used than given back drop to 0.
    profile->miRunesAdjustment = 0;
    profile->SetRunes(20);
    popup = finish(scene);
    ASSERT_NE(popup, nullptr);
    // One continue has been bought, so the price is 10 * (1 + 1) = 20, all the runes there are.
    EXPECT_EQ(popup->GetContinuePrice(), 20);
    bar->miMovesUsed = 1;
    popup->BuyContinueCallback();
    // 1 - 3 would be negative, and the count stops at 0 so that the player does not gain moves
    // beyond a full set.
    EXPECT_EQ(bar->GetMoves(), 0);
    EXPECT_EQ(profile->Runes, 0);
}

TEST_F(BoardFinishedPopupTest, FarmAndSeaKeepTheBoardForTheNextVisit)
{
    allowContinues(7, 10, 9);
    Profile* profile = Profile::GetInstance();
    struct Case
    {
        const char* name;
        int mode;
        bool buy;
        int earlierFinishes;
        bool kept;
    };
    // Buying keeps the board on both farm and sea. Skipping keeps it in one case, on the sea after
    // an earlier finish; the last two rows differ in nothing but that.
    for (const Case& c : {Case{"farm bought", 1, true, 0, true}, Case{"farm skipped", 1, false, 0, false},
                          Case{"sea bought", 3, true, 0, true}, Case{"sea skipped", 3, false, 0, false},
                          Case{"sea skipped after a finish", 3, false, 1, true}})
    {
        SCOPED_TRACE(c.name);
        BoardScene* scene = board(c.mode);
        scene->GetBoard()->TakeSnapshot();
        // The scene's count of earlier finishes is set directly, which spares the test a real
        // first finish.
        scene->miMineMovesExtensions = c.earlierFinishes;
        // Entering a kept board brings its purses back.
        profile->SetRunes(100);
        ASSERT_EQ(scene->GetOpenPopupsCount(), 0);
        BoardFinishedPopup* popup = finish(scene);
        ASSERT_NE(popup, nullptr);
        if (c.buy)
            popup->BuyContinueCallback();
        else
            popup->SkipCallback();
        // Unlike the mine, these boards do not go on in place even when paid for; a purchase shows
        // in the keep flag instead.
        EXPECT_FALSE(popup->ShouldResumeBoard());
        EXPECT_EQ(popup->ShouldKeepBoard(), c.kept);
        // The farm leaves 100 - 7 = 93 and the sea 100 - 9 = 91; a skip costs nothing.
        EXPECT_EQ(profile->Runes, c.buy ? 100 - (c.mode == 1 ? 7 : 9) : 100);
        engine::Scene* next = sceneAfterTransition();
        EXPECT_NE(dynamic_cast<VillageScene*>(next), nullptr);
        // The flag on the popup is just the decision. After the transition the stored board itself
        // is looked up.
        EXPECT_EQ(BoardSave::DoesKeptBoardExist(c.mode, Content::kVillage, false), c.kept);
        // The cases reuse the same village and modes, so a board kept by one would still be found
        // by the next, such as the skipped farm after the bought one.
        BoardSave::RemoveKeptBoard(c.mode, Content::kVillage, false);
        leave();
    }
}

TEST_F(BoardFinishedPopupTest, MissingContentLeavesPartsOutWithoutStopping)
{
    // The sea's reference piece 31 is not in the pack: the band has no tile to measure.
    BoardScene* sea = board(3);
    BoardFinishedPopup* popup = popupOn(sea);
    ASSERT_NE(popup, nullptr);
    // With no tile to take its height from, the band falls back to 20. Its height comes from
    // stretching, so scale and content size are multiplied.
    EXPECT_FLOAT_EQ(popup->GetBand()->getScaleY() * popup->GetBand()->getContentSize().height, 20);
    EXPECT_EQ(BoardFinishedPopup::CreatePuzzleTile(31, 2), nullptr);

    // Without the ribbon's animation the best result shows without its ribbon ends.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> paths = files->getSearchPaths();
    files->setSearchPaths({mContent->bundle().path() + "/"});
    // Resolved paths are cached, so without the purge a file found earlier would still be found
    // under the old search paths.
    files->purgeFullPathCache();
    popup = popupOn(sea, 0, true);
    sea->addChild(popup);
    // The narrowed paths stay in force until the popup has been shown, so neither creating nor
    // showing it can find the animation.
    popup->ShowPopup(0.2f);
    files->setSearchPaths(paths);
    // Purged again, so that lookups made under the narrowed paths do not linger.
    files->purgeFullPathCache();
    EXPECT_EQ(popup->GetLeftRibbonAnim(), nullptr);
    EXPECT_EQ(popup->GetRightRibbonAnim(), nullptr);
    EXPECT_NE(popup->GetTitleLabel(), nullptr);
    // The ribbon and the title do not depend on the animation and must still be there.
    EXPECT_NE(popup->GetRibbon(), nullptr);
}

TEST_F(BoardFinishedPopupTest, ACollectedPieceWithoutDefinitionIsLeftOutWithALogLine)
{
    BoardScene* scene = board(1);
    scene->GetBoard()->CountCollectedPuzzle(Content::kWheat, 1);
    scene->GetBoard()->CountCollectedPuzzle(9999, 1);
    // The recorder has to be in place before the popup is created, since the missing definition is
    // reported while it is being built.
    testsupport::LogRecorder log;
    BoardFinishedPopup* popup = popupOn(scene);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetListedPuzzles(), std::vector<int>{Content::kWheat});
    ASSERT_NE(popup->GetTileRow(), nullptr);
    // The unknown piece takes no tile and leaves no empty place in the row.
    EXPECT_EQ(popup->GetTileRow()->getChildrenCount(), 1u);
    EXPECT_EQ(log.count("collected piece 9999 has no row in Config/puzzle_def.csv"), 1);
}

} // namespace
