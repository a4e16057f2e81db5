/*
 * Shows the result of an ended board and lets the player stop or pay to go on, asking the board
 * scene for its figures through one shared set of hooks. init first settles whether a continue is
 * allowed and what it costs, then lays the panel out from the bottom up, each builder handing on
 * the height where the next may start, and only then sizes the frame round the result. ShowPopup
 * adds the ribbon and title to that frame. The button callbacks set the resume and keep flags
 * before they close the popup, because the scene reads them afterwards.
 */
#include "Popups/BoardFinishedPopup.h"

#include "Popups/PopupHelpers.h"

#include "Board/Board.h"
#include "Config/Config.h"
#include "Config/FarmParameters.h"
#include "Config/MineParameters.h"
#include "Config/PuzzleDefinition.h"
#include "Config/SeaParameters.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/GUIHelper.h"
#include "UI/KVButton.h"
#include "UI/KVCounter.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"
#include "UI/TopBar.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/RepeatForever.h"
#include "actions/RotateBy.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <climits>
#include <any>
#include <cstdio>
#include <utility>

namespace {

// One instance serves every popup. Being a local static, it is built on first use, so hooks can be
// set at any moment of start-up without depending on the order in which other statics are built.
BoardFinishedPopup::Hooks& hooks()
{
    static BoardFinishedPopup::Hooks instance;
    return instance;
}

constexpr int kFarm = 1;
constexpr int kMine = 2;
constexpr int kSea = 3;
constexpr int kRunes = 2;
constexpr int kRunesRefreshMask = 0x20;
constexpr int kMaxListedKinds = 4;
constexpr int kSeaReferencePuzzle = 31;
constexpr int kReferencePuzzle = 1;
constexpr float kButtonMargin = 27.0f;
constexpr float kButtonBottom = 21.0f;
constexpr float kButtonGap = 30.0f;
constexpr float kGap = 18.0f;
constexpr float kTileGap = 8.0f;
constexpr float kTileScale = 0.8f;
constexpr float kFrameBorder = 21.0f;
constexpr float kStarTurnSeconds = 4.0f;
constexpr float kParticleInterval = 0.5f;
constexpr float kParticleSpread = 0.4f;
constexpr int kContentZ = 2;
// Where the title ribbon hung before it sat on the header strip, below the frame's top.
constexpr float kLowRibbonTop = 70.0f;
const engine::Color3B kBrown(99, 63, 39);
const engine::Color3B kCaptionBrown(97, 62, 34);
// Deeper than the usual amount orange, which reads at under 2 : 1 on the cream panel.
const engine::Color3B kAmount(168, 88, 0);
const engine::Color3B kPriceText(99, 63, 39);

// Null both when there is no configuration yet and when the id has no definition, so callers test
// one result for the two cases.
const PuzzleDefinition* definitionOf(int puzzleId)
{
    const Config* config = Config::GetInstance();
    return config != nullptr ? config->GetPuzzleDefinition(puzzleId) : nullptr;
}

// Higher category first; only pieces with a definition are sorted.
bool ComparePuzzles(int first, int second)
{
    // Dereferences both definitions unchecked, so an id without one must be filtered out before
    // sorting, as CreatePuzzleList does.
    return definitionOf(first)->miClass > definitionOf(second)->miClass;
}

} // namespace

void BoardFinishedPopup::Register()
{
    // The argument order and exact types are a contract with the caller: scene, ruleset as a plain
    // void pointer, 32-bit finish count, high-score flag. any_cast does not convert, so a ruleset
    // stored as GameRuleset* would throw here, and at() throws when an argument is left out.
    KVPopupFactory::SetCreateFunction("BoardFinishedPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)),
                      static_cast<GameRuleset*>(std::any_cast<void*>(arguments.at(1))),
                      std::any_cast<std::int32_t>(arguments.at(2)), std::any_cast<bool>(arguments.at(3)));
    });
}

BoardFinishedPopup* BoardFinishedPopup::create(KVScene* scene, GameRuleset* ruleset, int finishCount, bool newHighScore)
{
    auto* popup = new BoardFinishedPopup(scene);
    return Created(popup, popup->init(ruleset, finishCount, newHighScore));
}

void BoardFinishedPopup::SetHooks(Hooks services)
{
    hooks() = std::move(services);
}

const BoardFinishedPopup::Hooks& BoardFinishedPopup::GetHooks()
{
    return hooks();
}

KVScene* BoardFinishedPopup::GetBoardScene() const
{
    // The hook is tested before it is called, since calling an empty std::function throws. Unset
    // hooks therefore give null, and init then refuses to build the popup.
    return hooks().isBoardScene && hooks().isBoardScene(mpScene) ? mpScene : nullptr;
}

// The steps depend on one another. The board kind must be known before the continue rule and the
// price, both must be known before CreateButtons picks its layout, and the pieces label must exist
// before the panel's height is summed. Content nodes are held in members meanwhile and join the
// background at the end, once it exists.
bool BoardFinishedPopup::init(GameRuleset* ruleset, int finishCount, bool newHighScore)
{
    if (!KVPopup::init())
        return false;
    KVScene* board = GetBoardScene();
    if (board == nullptr)
        return false;
    const Hooks& scene = hooks();
    mbNewHighScore = newHighScore;
    mpGameRuleset = ruleset;
    miFinishCount = finishCount;
    board->SetNotificationsAllowed(false);
    // Without the hook or without a board the counts stay empty, and the popup is still built,
    // with a bare band in place of the tiles.
    if (const Board* pieces = scene.getBoard ? scene.getBoard(board) : nullptr)
        mCollectedPuzzles = pieces->GetCollectedPuzzleCounts();
    miBoardKind = scene.getBoardKind ? scene.getBoardKind(board) : 0;
    UpdateCanContinue();
    UpdateContinuePrice();

    mpMenu = engine::Menu::create();
    mpMenu->setAnchorPoint(engine::Vec2(0, 0));
    mpMenu->setPosition(engine::Vec2(0, 0));

    // From here y is the lowest free height inside the panel; each builder takes its room and
    // returns the next free one.
    float y = CreateButtons();
    y = CreatePuzzleList(y);

    const char* caption = miBoardKind == kMine  ? "mine_finished_t"
                          : miBoardKind == kSea ? "sea_finished_t"
                                                : "farm_finished_t";
    mpCaptionLabel = popuphelpers::Label(popuphelpers::Text(caption), 4, static_cast<unsigned>(kInnerWidth));
    const float captionHeight = mpCaptionLabel->getContentSize().height;
    mpCaptionLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpCaptionLabel->setColor(kCaptionBrown);
    // Placed for one line; a caption of more lines would run down over the pieces' band, so its
    // lowest line stays where a single line's does.
    const float captionCentre = std::max(y + 85 - 2 * captionHeight - kGap, y + captionHeight / 2 - 8);
    // The two limits meet at a caption height of 30. At height 20 the centre is y + 27; at height
    // 40 the second limit wins with y + 12, which puts the caption's lower edge at y - 8.
    mpCaptionLabel->setPosition(kInnerWidth / 2, captionCentre);
    // The height of 10000 is far beyond what a caption reaches, so in practice only the width
    // limits the scale.
    ScaleNodeToFit(mpCaptionLabel, engine::Size(kInnerWidth, 10000));

    CreateScoreLine(y + 85 + captionHeight - 75);

    // Has to follow CreateScoreLine, which makes the pieces label measured here. RibbonRise gets
    // 70 - 21 = 49, the low ribbon's distance below the background's top instead of the frame's.
    const float height = y + 85 + captionHeight + mpPiecesLabel->getContentSize().height + kGap + 54 -
                         popuphelpers::RibbonRise(kLowRibbonTop - kFrameBorder);
    // The border is added on both sides of the height; the fixed widths agree with that, 374 + 2 *
    // 21 = 416.
    const engine::Size frameSize(kFrameWidth, height + 2 * kFrameBorder);
    mpFrame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", frameSize);
    if (mpFrame == nullptr)
        return false;
    mpFrame->setAnchorPoint(engine::Vec2(0, 0));
    mpFrame->setPosition(engine::Vec2(0, 0));
    addChild(mpFrame, -5);
    setContentSize(frameSize);

    mpBackground = KVGUIBackground::create(engine::Size(kInnerWidth, height), true);
    if (mpBackground == nullptr)
        return false;
    // Shifted in by one border, so positions computed against kInnerWidth and height are the
    // background's own coordinates and need no further offset.
    mpBackground->setPosition(engine::Vec2(kFrameBorder, kFrameBorder));
    mpFrame->addChild(mpBackground, 1);

    if (mbNewHighScore)
    {
        engine::Sprite* plate = engine::Sprite::createWithSpriteFrameName("store_ico_bg.png");
        engine::Sprite* influence = engine::Sprite::createWithSpriteFrameName("gui_influence.png");
        if (plate != nullptr)
        {
            // A tab behind the ribbon, its crown standing clear above it.
            const float crown = influence != nullptr ? influence->getContentSize().height : 0;
            plate->setPosition(kInnerWidth / 2, popuphelpers::CrownPlateY(height, 24, crown));
            if (influence != nullptr)
            {
                influence->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2 + 24);
                plate->addChild(influence);
            }
            mpBackground->addChild(plate, kContentZ);
            mpBadge = plate;
        }
    }

    // Several entries may be null: the question exists only with a continue on offer, the tile row
    // only with tiles, the experience label and star only when experience is enabled. The band
    // stands before the tile row because both get the same z, and the one added later is drawn on
    // top.
    const std::vector<engine::Node*> content{mpMenu,        mpQuestionLabel, mpBand,          mpTileRow, mpCaptionLabel,
                                             mpPiecesLabel, mpExperienceLabel, mpStar, mpPiecesIcon};
    for (engine::Node* node : content)
    {
        if (node != nullptr)
            mpBackground->addChild(node, kContentZ);
    }
    return true;
}

// Starts from false, so a missing ruleset, missing parameters for the board's kind or an unknown
// kind all end without a continue.
void BoardFinishedPopup::UpdateCanContinue()
{
    mbCanContinue = false;
    if (mpGameRuleset == nullptr)
        return;
    switch (miBoardKind)
    {
    case kFarm:
        mbCanContinue = mpGameRuleset->GetFarmParams() != nullptr && mpGameRuleset->GetFarmParams()->mbContinueAllowed;
        break;
    case kMine:
        mbCanContinue = mpGameRuleset->GetMineParams() != nullptr && mpGameRuleset->GetMineParams()->mbContinueAllowed;
        break;
    case kSea:
        // A sea board offers its continue only at the first finish; from a finish count of 1 on,
        // the popup has the single button.
        mbCanContinue = mpGameRuleset->GetSeaParams() != nullptr && mpGameRuleset->GetSeaParams()->mbContinueAllowed &&
                        miFinishCount == 0;
        break;
    default:
        break;
    }
}

// Worked out even when no continue is allowed, so a price above zero does not mean that one is
// offered. Farm and sea prices do not depend on the finish count.
void BoardFinishedPopup::UpdateContinuePrice()
{
    miContinuePrice = 0;
    if (mpGameRuleset == nullptr)
        return;
    switch (miBoardKind)
    {
    case kFarm: miContinuePrice = mpGameRuleset->GetFarmContinuePrice(); break;
    case kMine:
    {
        // Grows by one base price per earlier finish; a table's huge price stops at the int's end.
        const long long price = (static_cast<long long>(std::max(miFinishCount, 0)) + 1) * mpGameRuleset->GetMineContinuePrice();
        // With a base price of 5 and two earlier finishes the price is (2 + 1) * 5 = 15; a
        // negative count is taken as 0 and costs 5. The product is formed in long long, because an
        // int could overflow before the clamp sees it.
        miContinuePrice = static_cast<int>(std::clamp<long long>(price, INT_MIN, INT_MAX));
        break;
    }
    case kSea: miContinuePrice = mpGameRuleset->GetSeaContinuePrice(); break;
    default: break;
    }
}

namespace {

// The amount's white figures are lost on the yellow price button: brown reads there.
engine::Node* priceContent(int price)
{
    engine::Node* content = CreateAmountWithCurrencyIcon(price, kRunes);
    if (content == nullptr)
        return nullptr;
    // Only direct children that are labels are recoloured; the cast skips the others, so the
    // currency icon keeps its own colours.
    for (engine::Node* child : content->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child))
            label->setColor(kPriceText);
    return content;
}

} // namespace

float BoardFinishedPopup::CreateButtons()
{
    const KVButton::Callback skip = [this](engine::Ref*) { SkipCallback(); };
    // With nothing to buy there is one centred button. It reads "continue" but runs the same
    // callback as skip, and no question is made, so mpQuestionLabel and mpPriceButton stay null.
    if (!mbCanContinue)
    {
        mpSkipButton = KVButton::create(2, "", popuphelpers::Text("_CONTINUE"), nullptr, 0);
        if (mpSkipButton == nullptr)
            return kButtonBottom + kGap;
        mpSkipButton->SetMargin(kButtonMargin);
        mpSkipButton->SetCallbackWithSound(skip);
        mpSkipButton->setAnchorPoint(engine::Vec2(0.5f, 0));
        mpSkipButton->setPosition(kInnerWidth / 2, kButtonBottom);
        mpMenu->addChild(mpSkipButton, kContentZ);
        return mpSkipButton->getContentSize().height + kButtonBottom + kGap;
    }

    mpSkipButton = KVButton::create(2, "", popuphelpers::Text("_SKIP"), nullptr, 0);
    // The content is built twice because a node can have only one parent, so the button's two
    // contents cannot share one.
    mpPriceButton = KVButton::createWithContent(1, priceContent(miContinuePrice), priceContent(miContinuePrice), nullptr, 0);
    if (mpSkipButton == nullptr || mpPriceButton == nullptr)
        return kButtonBottom + kGap;
    mpSkipButton->SetMargin(kButtonMargin);
    mpPriceButton->SetMargin(kButtonMargin);
    // A long word for "skip" shrinks on its button rather than push the pair past the frame.
    const float skipRoom = kInnerWidth - mpPriceButton->getContentSize().width - kButtonGap;
    // With a price button 120 wide the room is 374 - 120 - 30 = 224. A room of zero or less is not
    // passed on, since 0 is what the other calls give when they want no width limit.
    if (mpSkipButton->getContentSize().width > skipRoom && skipRoom > 0)
    {
        if (KVButton* narrow = KVButton::create(2, "", popuphelpers::Text("_SKIP"), nullptr, skipRoom))
            mpSkipButton = narrow;
    }
    // Set after the possible swap above; a callback given earlier would stay on the button that
    // was replaced.
    mpSkipButton->SetCallbackWithSound(skip);
    mpPriceButton->SetCallbackWithSound([this](engine::Ref*) { BuyContinueCallback(); });
    const float skipWidth = mpSkipButton->getContentSize().width;
    const float priceWidth = mpPriceButton->getContentSize().width;
    // Half the width of the pair with its gap, which centres both as one block. Widths of 150 and
    // 120 give half = 150 and centres at 112 and 277, so the buttons span 37 to 187 and 217 to
    // 337, 30 apart.
    const float half = (skipWidth + priceWidth + kButtonGap) / 2;
    for (KVButton* button : {mpSkipButton, mpPriceButton})
        button->setAnchorPoint(engine::Vec2(0.5f, 0));
    mpSkipButton->setPosition(kInnerWidth / 2 - half + skipWidth / 2, kButtonBottom);
    mpPriceButton->setPosition(kInnerWidth / 2 + half - priceWidth / 2, kButtonBottom);
    mpMenu->addChild(mpSkipButton);
    mpMenu->addChild(mpPriceButton);

    const char* question = miBoardKind == kMine  ? "mine_finished_question"
                           : miBoardKind == kSea ? "sea_finished_question"
                                                 : "farm_finished_question";
    mpQuestionLabel = popuphelpers::Label(popuphelpers::Text(question), 2, static_cast<unsigned>(kInnerWidth * 0.8f));
    mpQuestionLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpQuestionLabel->setColor(kBrown);
    const float skipHeight = mpSkipButton->getContentSize().height;
    const float questionHeight = mpQuestionLabel->getContentSize().height;
    mpQuestionLabel->setPosition(kInnerWidth / 2, kButtonBottom + skipHeight + kGap + questionHeight / 2);
    // Buttons 50 high and a question 20 high give 50 + 21 + 18 + 20 + 18 = 127: the question spans
    // 89 to 109, and one gap above it is the next free height.
    return skipHeight + kButtonBottom + kGap + questionHeight + kGap;
}

// Fills mvListedPuzzles, then places the band and the row of tiles at y. The band's height comes
// from a reference piece and not from the collected ones, so it is the same whatever was
// collected.
float BoardFinishedPopup::CreatePuzzleList(float y)
{
    // The map is walked in ascending id order, which the stable sort below keeps among pieces of
    // equal class.
    for (const auto& entry : mCollectedPuzzles)
    {
        if (definitionOf(entry.first) == nullptr)
        {
            engine::log("BoardFinishedPopup: collected piece %d has no row in Config/puzzle_def.csv; left out of the list",
                        entry.first);
            continue;
        }
        mvListedPuzzles.push_back(entry.first);
    }
    std::stable_sort(mvListedPuzzles.begin(), mvListedPuzzles.end(), ComparePuzzles);
    // Cut only after sorting, so the pieces dropped are those of the lowest class.
    // GetListedPuzzles therefore reports the shortened list and not everything collected.
    if (mvListedPuzzles.size() > static_cast<std::size_t>(kMaxListedKinds))
        mvListedPuzzles.resize(kMaxListedKinds);

    // Without the reference piece the band has no tile to measure: it stays a bare strip.
    engine::Node* reference = CreatePuzzleTile(miBoardKind == kSea ? kSeaReferencePuzzle : kReferencePuzzle, 0);
    // A pack without the sea's reference piece still measures the band by a tile of the same frame.
    if (reference == nullptr && miBoardKind == kSea)
        reference = CreatePuzzleTile(kReferencePuzzle, 0);
    // The reference tile is only measured and never joins the tree; 0 means that no tile could be
    // made.
    const float tileHeight = reference != nullptr ? reference->getContentSize().height : 0;

    mpBand = KVScaleBar::createWithThreePieces("info_bg_07.png", "info_bg_08.png", "info_bg_09.png", kInnerWidth);
    if (mpBand != nullptr)
    {
        mpBand->setAnchorPoint(engine::Vec2(0, 0));
        // The band reaches 10 below and 10 above the tiles. For tiles 60 high and a strip picture
        // 40 high the scale is (60 + 20) / 40 = 2, covering y - 10 to y + 70.
        mpBand->setPosition(0, y - 10);
        const float bandHeight = mpBand->getContentSize().height;
        if (bandHeight > 0)
            mpBand->setScaleY((tileHeight + 20) / bandHeight);
    }

    std::vector<engine::Node*> tiles;
    for (int id : mvListedPuzzles)
    {
        // A tile is null when its picture cannot be made, so the row can be shorter than the list.
        // The id came from this same map, so the lookup cannot insert a new entry.
        if (engine::Node* tile = CreatePuzzleTile(id, mCollectedPuzzles[id]))
            tiles.push_back(tile);
    }
    if (tiles.empty())
        // The empty band keeps its place, so the lines above stand where they do with tiles.
        return y + tileHeight + kGap;

    mpTileRow = engine::Node::create();
    float x = 0;
    float rowHeight = 0;
    for (std::size_t i = 0; i < tiles.size(); ++i)
    {
        // The gap goes before each tile but the first, leaving none at the end: tiles 50 and 60
        // wide start at 0 and 58 and make a row 118 wide, which the centring below relies on.
        if (i > 0)
            x += kTileGap;
        tiles[i]->setAnchorPoint(engine::Vec2(0, 0));
        tiles[i]->setPosition(x, 0);
        mpTileRow->addChild(tiles[i]);
        x += tiles[i]->getContentSize().width;
        rowHeight = std::max(rowHeight, tiles[i]->getContentSize().height);
    }
    mpTileRow->setContentSize(engine::Size(x, rowHeight));
    mpTileRow->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpTileRow->setPosition(kInnerWidth / 2, y + rowHeight / 2);
    return y + rowHeight + kGap;
}

// Places the pieces figure with its icon and, when the ruleset counts experience, the gained
// experience with a star on the left. The figures fall back to 0 when a hook is unset.
void BoardFinishedPopup::CreateScoreLine(float baseY)
{
    KVScene* board = GetBoardScene();
    const Hooks& scene = hooks();
    // Large enough for any 32-bit int with the leading plus sign and the terminator, so nothing is
    // cut off.
    char text[32];
    std::snprintf(text, sizeof(text), "%i",
                  board != nullptr && scene.getPuzzlesCollected ? scene.getPuzzlesCollected(board) : 0);
    mpPiecesLabel = popuphelpers::Label(text, 7, 0);
    mpPiecesLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpPiecesLabel->setColor(kAmount);
    const engine::Size pieces = mpPiecesLabel->getContentSize();

    if (mpGameRuleset != nullptr && mpGameRuleset->IsExperienceEnabled())
    {
        std::snprintf(text, sizeof(text), "+%i",
                      board != nullptr && scene.getExperienceGained ? scene.getExperienceGained(board) : 0);
        mpExperienceLabel = popuphelpers::Label(text, 7, 0);
        mpExperienceLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpExperienceLabel->setColor(kAmount);
        const engine::Size experience = mpExperienceLabel->getContentSize();
        mpExperienceLabel->setPosition(experience.width / 2 + 30, baseY + experience.height / 2);

        const Profile* profile = Profile::GetInstance();
        const bool bonus = profile != nullptr && profile->IsXPBonusActive();
        mpStar = engine::Sprite::createWithSpriteFrameName(bonus ? "gui_exp_star_03.png" : "gui_exp_star_01.png");
        if (mpStar != nullptr)
        {
            mpStar->setPosition(30 + experience.width + 2 + mpStar->getContentSize().width / 2,
                                mpExperienceLabel->getPositionY());
            if (bonus)
                mpStar->runAction(engine::RepeatForever::create(engine::RotateBy::create(kStarTurnSeconds, 360)));
        }
        // The figure's right edge stands 30 inside the panel, mirroring the experience label's
        // left edge at 30.
        mpPiecesLabel->setPosition(kInnerWidth - 30 - pieces.width / 2, baseY + pieces.height / 2);
    }
    else
    {
        // The figure begins exactly at the panel's middle, 187, which leaves the left half for the
        // icon; the pair as a whole straddles the centre.
        mpPiecesLabel->setPosition(kInnerWidth / 2 + pieces.width / 2, baseY + pieces.height / 2);
    }

    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName("puzzle_group_0.png");
    if (icon != nullptr)
    {
        icon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Worked back from the label's centre, so the icon sits 8 to the left of the figure in
        // both layouts.
        const float left = mpPiecesLabel->getPositionX() - pieces.width / 2;
        icon->setPosition(left - 8 - icon->getContentSize().width / 2, mpPiecesLabel->getPositionY());
        mpPiecesIcon = icon;
    }
}

engine::Node* BoardFinishedPopup::CreatePuzzleTile(int puzzleId, int count)
{
    const PuzzleDefinition* definition = definitionOf(puzzleId);
    if (definition == nullptr)
        return nullptr;
    engine::Sprite* sprite = definition->CreateSprite(false, false, false, false);
    if (sprite == nullptr)
        return nullptr;
    sprite->setScale(kTileScale);
    // The tile is the picture's visible part, so that trimmed pictures line up.
    const engine::Rect visible = sprite->getSourceColorRect();
    engine::Node* tile = engine::Node::create();
    tile->setContentSize(engine::Size(visible.size.width * kTileScale, visible.size.height * kTileScale));
    // The visible rect is measured from the top, node positions from the bottom, hence the
    // subtraction below. With a full height of 100, origin.y 10 and a visible height of 70, 20 are
    // empty underneath, and the sprite moves down by 20 * 0.8 = 16 so its visible part starts at
    // the tile's corner.
    const engine::Size full = sprite->getContentSize();
    sprite->setAnchorPoint(engine::Vec2(0, 0));
    // The sprite's texture rect lies at the visible part's place inside its untrimmed size.
    sprite->setPosition(-visible.origin.x * kTileScale, -(full.height - visible.origin.y - visible.size.height) * kTileScale);
    tile->addChild(sprite);
    if (KVCounter* counter = KVCounter::create(count, 0, 2))
    {
        counter->setAnchorPoint(engine::Vec2(0, 0));
        counter->setPosition(tile->getContentSize().width - counter->getContentSize().width, 0);
        tile->addChild(counter, 1);
    }
    return tile;
}

// Switches the whole menu, so both buttons follow together.
void BoardFinishedPopup::SetInteractive(bool interactive)
{
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
}

// Needs a popup whose init succeeded, as the frame and background are used without a test. Ribbon
// and title are made here, not in init, so their getters return null until the popup is shown.
void BoardFinishedPopup::ShowPopup(float duration)
{
    SoundPlayHook::PlaySound(kShowSound, false, 0, 1);
    KVPopup::ShowPopup(duration);

    const engine::Size frame = mpFrame->getContentSize();
    mpRibbon = engine::Sprite::createWithSpriteFrameName("ribbon.png");
    if (mpRibbon != nullptr)
    {
        // On the header strip, which would otherwise stand empty above it.
        if (!popuphelpers::PutRibbonOnHeader(mpRibbon, mpBackground))
        {
            mpRibbon->setAnchorPoint(engine::Vec2(0.5f, 1));
            mpRibbon->setPosition(frame.width / 2, frame.height - kLowRibbonTop);
        }
        mpFrame->addChild(mpRibbon, 5);
    }

    if (mbNewHighScore)
    {
        // The particle comes before the delay in the sequence, so the first one appears as the
        // action starts and the next follow half a second apart.
        runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::CallFunc::create([this] { SpawnHighScoreParticle(); }), engine::DelayTime::create(kParticleInterval))));
        mpLeftRibbonAnim = popuphelpers::RibbonEnd(mpFrame, true, 114);
        mpRightRibbonAnim = popuphelpers::RibbonEnd(mpFrame, false, 114);
        popuphelpers::HangRibbonEnd(mpLeftRibbonAnim, mpRibbon, true);
        popuphelpers::HangRibbonEnd(mpRightRibbonAnim, mpRibbon, false);
        PlayRibbonAnimations();
    }

    mpTitleLabel = popuphelpers::Label(popuphelpers::Text(GetTitleKey()), 9, 0);
    mpTitleLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpTitleLabel->setColor(engine::Color3B(250, 241, 229));
    // As the ribbon's child the title uses the ribbon's coordinates and moves with it. Without the
    // ribbon picture it hangs on the frame at the low ribbon's height, so the popup still has a
    // title.
    if (mpRibbon != nullptr)
    {
        const engine::Size ribbon = mpRibbon->getContentSize();
        mpTitleLabel->setPosition(ribbon.width / 2, ribbon.height / 2 + 4);
        ScaleNodeToFit(mpTitleLabel, engine::Size(ribbon.width * 0.7f, ribbon.height));
        mpRibbon->addChild(mpTitleLabel, 2);
    }
    else
    {
        mpTitleLabel->setPosition(frame.width / 2, frame.height - kLowRibbonTop);
        mpFrame->addChild(mpTitleLabel, 5);
    }
}

void BoardFinishedPopup::PlayRibbonAnimations()
{
    for (SamAnim::SamAnimNode* end : {mpLeftRibbonAnim, mpRightRibbonAnim})
    {
        if (end == nullptr)
            continue;
        end->setVisible(true);
        end->PlaySection("01", false);
    }
}

// A new best result outranks the board kind. An unknown kind gets the farm title, as it gets the
// farm caption in init.
const char* BoardFinishedPopup::GetTitleKey() const
{
    if (mbNewHighScore)
        return "BOARD_FINISHED_HIGHSCORE";
    switch (miBoardKind)
    {
    case kMine: return "MINE_FINISHED_H";
    case kSea: return "SEA_FINISHED_H";
    default: return "FARM_FINISHED_H";
    }
}

void BoardFinishedPopup::SpawnHighScoreParticle()
{
    popuphelpers::SpawnCelebrationParticle(this, mpFrame, kParticleSpread);
}

// Leaves both flags false except on a sea board finished before, which is to be kept. The flag is
// set ahead of ClosePopup because the scene takes its decision from it.
void BoardFinishedPopup::SkipCallback()
{
    if (mpScene == nullptr)
        return;
    if (miBoardKind == kSea && miFinishCount > 0)
        mbKeepBoard = true;
    ClosePopup();
}

// The affordability test comes first, so a refused purchase changes no flag, takes no runes and
// leaves this popup open behind the offer for more currency. Having exactly the price is enough.
void BoardFinishedPopup::BuyContinueCallback()
{
    Profile* profile = Profile::GetInstance();
    if (profile == nullptr || mpScene == nullptr)
        return;
    // The runes as the top bar shows them, reservations included.
    if (profile->GetCurrencyAmount(kRunes) < miContinuePrice)
    {
        mpScene->ShowPopupForMoreCurrency(kCurrencyRunes);
        return;
    }
    switch (miBoardKind)
    {
    case kFarm: mbKeepBoard = true; break;
    case kSea:
        mbResumeBoard = false;
        mbKeepBoard = true;
        break;
    case kMine:
        // The mine is the one kind that resumes instead of being kept, and the board gets its
        // moves back before the popup closes. Without a configuration the number handed back is 0.
        mbResumeBoard = true;
        if (KVScene* board = GetBoardScene())
        {
            const Config* config = Config::GetInstance();
            if (hooks().giveBackMoves)
                hooks().giveBackMoves(board, config != nullptr ? config->miVarData1 : 0);
        }
        break;
    default: break;
    }
    // Paid before the top bar is refreshed, so the bar shows the reduced amount. Closing comes
    // last, and nothing of the popup is used after it.
    profile->AddRunes(-miContinuePrice);
    TopBar::RefreshCurrent(kRunesRefreshMask, true);
    mpScene->ClosePopupOfType(kType);
}
