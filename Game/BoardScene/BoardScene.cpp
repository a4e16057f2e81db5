/*
 * Builds and runs the scene around one puzzle board, from construction through play to the fade
 * into the next scene. Two factory methods lead into init, which makes the bars first, places the
 * board in the room they leave, and then restores or fills it. During play the scene reacts to hub
 * events, popups that close and the end of its own entry transition. The board mode picks layout,
 * music and tutorials, while the ruleset kind and the village decide which end popup is shown and
 * where the player goes next. Finish is the single way out and runs once per scene, saving
 * progress before the scene is replaced.
 */
#include "BoardScene/BoardScene.h"

#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/TimeFlowBar.h"

#include "Board/Board.h"
#include "Board/SeaBoard.h"
#include "Config/CastleEntityDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/RoyalQuestDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/PlaySoundAction.h"
#include "Foundation/TimeManager.h"
#include "Foundation/TransitionDefferedFade.h"
#include "Online/ServerQuestData.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Progress/RoyalQuestProgress.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BoardFinishedData.h"
#include "UI/BottomMenuBar.h"
#include "UI/ChallengeSummaryPopupData.h"
#include "UI/DebugOverlay.h"
#include "UI/GUIHelper.h"
#include "UI/KVPopup.h"
#include "UI/MathHelper.h"
#include "UI/PuzzleDiscoveryPopupData.h"
#include "UI/SceneRoutes.h"
#include "UI/ToolNotification.h"
#include "UI/TopBar.h"

#include "actions/BezierTo.h"
#include "actions/CallFunc.h"
#include "actions/RemoveSelf.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "platform/MessageBox.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"
#include "scene/SpriteBatchNode.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr int kFinished = 19;
// A ruleset kind, compared with GetRulesetKind(). kSeaMode below has the same value but is a board
// mode, compared with meBoardMode, so the two can't stand in for each other.
constexpr int kCaravanKind = 3;
constexpr float kBoardMargin = 6.0f; // between a shrunk grid and the bar or the bottom edge
// Added to the grid's height when init tests whether the board fits under the bar, so the top
// row's pieces are counted as part of what needs room.
constexpr float kPieceOverhang = 30.0f;
constexpr int kSeaMode = 3;
constexpr int kBackdropZOrder = -1;
const engine::Color4B kWoodBackdrop(104, 69, 38, 255);
const engine::Color4B kSeaBackdrop(52, 96, 140, 255);
constexpr int kRoyalQuestKind = 4;
constexpr int kClosedVillageState = 4;
constexpr int kCalendarSound = 137;
constexpr int kXPBonusEndedKind = 8;
// Counters that belong to one board. init resets them for a board that starts afresh and leaves
// them alone when a saved board is restored, so progress made before the restore still counts.
constexpr AchievementType kAchievementKeysReset[] = {kAchievementPiecesOfKindCollectedOnBoard,
                                                     kAchievementPiecesCollectedOnBoard,
                                                     kAchievementPiecesOfClassCollectedOnBoard,
                                                     kAchievementExperienceOnBoardOfKind, kAchievementExperienceOnBoard};
constexpr int kToolsRaisingTutorialEntity = 1003;
constexpr float kToolNotificationGap = 25.0f;

// Holds the one reader shared by all board scenes. Being a function-local static, it is built at
// the first call, so no start-up order has to be kept. It starts empty, and OnEndPopupHidden tests
// for that before calling it.
BoardScene::FinishedPopupReader& finishedPopupReader()
{
    static BoardScene::FinishedPopupReader reader;
    return reader;
}

// Asked before sprites are made by frame name, so that a missing picture leaves out a decoration
// and the scene is still built.
bool frameExists(const char* name)
{
    return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr;
}

// Scenes built before the start-up stages (or after their clean-up) have no hub to tell.
void post(MRWEvent* event)
{
    // The caller hands over a newly made event and must not touch it afterwards: without a hub it
    // is deleted right here.
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(event);
    else
        delete event;
}

// The name the village's quest board opens on; empty without a running quest.
std::string runningQuestName()
{
    // The manager may be absent, and there may be no open quest. Both cases end in an empty name,
    // which Finish takes to mean that no quest board is to be opened.
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    const RoyalQuestProgress* quest = challenges != nullptr ? challenges->GetFirstOpenQuest() : nullptr;
    return quest != nullptr ? quest->GetQuest().QuestID : std::string();
}

bool isRoyalQuestActive()
{
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    return challenges != nullptr && challenges->GetActiveRoyalQuestDefinition() != nullptr;
}

void tryTutorial(KVScene* scene, TutorialType type)
{
    if (TutorialManager* tutorials = TutorialManager::GetInstance())
        tutorials->TryToPlayTutorial(scene, type);
}

bool wasTutorialPlayed(TutorialType type)
{
    // Without a tutorial manager a tutorial counts as played, so callers that ask first don't go
    // on to start one.
    const TutorialManager* tutorials = TutorialManager::GetInstance();
    return tutorials == nullptr || tutorials->WasTutorialPlayed(type);
}

} // namespace

// Kind 3 is also what SceneKindOfMode gives for board mode 1.
BoardScene::BoardScene() : BoardSceneInterface(3) {}
BoardScene::BoardScene(int sceneKind) : BoardSceneInterface(sceneKind) {}

BoardScene::~BoardScene()
{
    // The time callback captures this, so it must be gone before the object is. The flag is set
    // only where init adds the callback, so a scene whose init stopped early has nothing to
    // remove.
    if (mbTimeCallbackAdded)
    {
        if (TimeManager* time = TimeManager::GetInstance())
            time->removeCallback(this);
    }
    unregisterFromAllEvents(this);
}

// Translates a board mode into a scene kind. The numbers overlap without matching: mode 3 is scene
// kind 5, while scene kind 3 belongs to mode 1. A mode outside 1 to 4 gives the caller's own
// fallback, 255 from create and -1 from createWithRuleset.
int BoardScene::SceneKindOfMode(int boardMode, int otherwise)
{
    switch (boardMode)
    {
    case 1: return 3;
    case 2: return 4;
    case 3: return 5;
    case 4: return 2;
    default: return otherwise;
    }
}

// Translates a ruleset kind into the number sent with the activation event in init. Kinds 2 and 3
// map to 2 and 1, so the order is not the same on both sides. The result -1 means that no manager
// is to be activated.
int BoardScene::ChallengeManagerOfRulesetKind(int rulesetKind)
{
    switch (rulesetKind)
    {
    case 1: return 0;
    case 2: return 2;
    case 3: return 1;
    case 4: return 3;
    default: return -1;
    }
}

// Replaces the reader for every board scene, those already running included, because the reader is
// shared and looked up when the end popup closes.
void BoardScene::SetFinishedPopupReader(FinishedPopupReader reader)
{
    finishedPopupReader() = std::move(reader);
}

// Makes a board that belongs to a village and takes its rules from it. A null village is accepted
// and gives a scene without rules, which the methods below allow for by testing mpGameRuleset.
// Returns null when init fails.
BoardScene* BoardScene::create(int boardMode, int entryMode, VillageDefinition* village)
{
    // Sent before the scene exists, so the listener is told before init fills the board.
    if (boardMode == 1)
        post(new MRWEventSetResearchListenerActive("set research listener active", kMRWEventSetResearchListenerActive,
                                                   new MRWEventData<bool>(true)));
    auto* scene = new BoardScene(SceneKindOfMode(boardMode, 255));
    scene->miEntryMode = entryMode;
    if (!scene->init(boardMode, village != nullptr ? village->GetGameRuleset() : nullptr, village))
    {
        // The scene isn't in the autorelease pool yet, so a failed one is deleted directly.
        // Calling autorelease before init would make this a double release.
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    SceneRoutes::BoardSceneMade();
    return scene;
}

// Makes a board that has rules but no village, the case Finish handles by ruleset kind. Unlike
// create, it refuses to work without a ruleset.
BoardScene* BoardScene::createWithRuleset(int boardMode, int entryMode, GameRuleset* ruleset)
{
    if (ruleset == nullptr)
    {
        engine::showMessageBox("trying to create BoardScene with no GameRuleset", "Error");
        return nullptr;
    }
    auto* scene = new BoardScene(SceneKindOfMode(boardMode, -1));
    scene->miEntryMode = entryMode;
    // Must come before init, which rebuilds the ruleset's available entities and fills the board
    // from the ruleset.
    ruleset->ActivatePuzzleGroups();
    if (!scene->init(boardMode, ruleset, nullptr))
    {
        delete scene;
        return nullptr;
    }
    scene->miSceneValue = ruleset->GetKind();
    scene->autorelease();
    SceneRoutes::BoardSceneMade();
    return scene;
}

bool BoardScene::onTouchBegan(engine::Touch*, engine::Event*)
{
    // Returning false leaves the touch unclaimed, so the listener gets no further moves of it and
    // other listeners can still take it.
    return false;
}

// The order of the steps matters: the bars give the almanac's area to the inventory panel, the
// time bar gives its height to the notification and the board, and the board has to be filled
// before the profile is changed. Returns false only when the base class fails; a missing bar,
// panel or board is tolerated.
bool BoardScene::init(int boardMode, GameRuleset* ruleset, VillageDefinition* village)
{
    if (!KVScene::init())
        return false;
    meBoardMode = boardMode;
    mpVillageDefinition = village;
    mpGameRuleset = ruleset;
    // Done before the panel and the board are created, since both are given this ruleset or the
    // village it came from.
    if (mpGameRuleset != nullptr)
        mpGameRuleset->RebuildAvailableEntities();

    // GetRulesetKind answers 1 when there is no ruleset, which would map to manager 0. The
    // separate null test below keeps a scene without rules from activating it.
    const int manager = ChallengeManagerOfRulesetKind(GetRulesetKind());
    if (mpGameRuleset != nullptr && manager != -1)
        post(new MRWEventActivateGivenChallengeManager("activate given challenge manager",
                                                       kMRWEventActivateGivenChallengeManager,
                                                       new MRWEventData<int>(manager)));

    CreateBars(village);

    const engine::Size& window = engine::Director::getInstance()->getWinSize();
    // The panel stops 72 units short of the window's top. Its width also fixes where the board's
    // share of the window begins.
    const engine::Size panelSize(kSidePanelWidth, window.height - 72.0f);
    mpInventoryNode = village != nullptr ? BoardInventoryNode::createWithVillage(this, panelSize, village)
                                         : BoardInventoryNode::create(this, panelSize, ruleset);
    if (mpInventoryNode != nullptr)
    {
        mpInventoryNode->setPosition(4.0f, 4.0f);
        addChild(mpInventoryNode, kInventoryZOrder);
        // The almanac stands over the panel's foot: the tools stay clear of it.
        mpInventoryNode->KeepListClearOf(mAlmanacArea);
    }
    CreateSideBackground(panelSize);

    // The middle of the space to the right of the panel. With a window 1024 wide and a panel 200
    // wide this is (1024 + 204) / 2 = 614, halfway between 204 and 1024.
    const float centreX = (window.width + panelSize.width + 4.0f) / 2.0f;
    CreateTimeFlowBar(centreX);
    CreateToolNotification();

    // A window wider than the board's frame shows the frame's wood (the sea's water) beside a
    // board made smaller to fit its height, not the black behind the scene.
    if (engine::LayerColor* backdrop = engine::LayerColor::create(boardMode == kSeaMode ? kSeaBackdrop : kWoodBackdrop))
        addChild(backdrop, kBackdropZOrder);
    // The time bar's lower edge is the ceiling for the board. Without a bar the whole window
    // height is available.
    const float barY = mpTimeFlowBar != nullptr ? mpTimeFlowBar->getPositionY() : window.height;
    mpBoard = Board::Create(this, boardMode, ruleset);
    if (mpBoard != nullptr)
    {
        const engine::Size& board = mpBoard->getContentSize();
        mpBoard->setPosition(centreX - board.width / 2.0f, barY / 2.0f - board.height / 2.0f);
        // On a short screen under a tall bar the grid would pass under the bar and its frame
        // under the bottom edge: grid and frame are centred in the room between them instead,
        // smaller when they must be. The top row's pieces stand a little above the grid's top
        // line; the frame's top may pass under the bar.
        const float grid = Board::kAreaCells * Board::kCellSize + kPieceOverhang;
        // A negative frame bottom means that the frame reaches below the grid's origin. This turns
        // it into a distance, so -20 becomes 20, and a frame that doesn't reach below counts as 0.
        const float below = std::max(0.0f, -mpBoard->GetFrameBottom());
        const float gridBottom = mpBoard->getPositionY();
        // The board keeps its plain centred place when the frame stays above the window's bottom
        // edge and the grid with its overhang stays under the bar. Failing either test leads to
        // the new placement.
        if (gridBottom - below < 0.0f || gridBottom + grid > barY)
        {
            // A margin is kept at both ends. With the bar at 500 and grid plus frame 520 high, the
            // scale is (500 - 12) / 520, about 0.94. The cap at 1 means that a board which fits is
            // moved but not enlarged.
            const float scale = std::min(1.0f, (barY - 2.0f * kBoardMargin) / (grid + below));
            mpBoard->setScale(scale);
            // The board shrinks about its centre: its corner is put where the shrunk grid's
            // corner must land, less the shift the scaling gives it.
            mpBoard->setPosition(engine::Vec2::ZERO);
            // With the position set to zero, the world place of the board's own corner is exactly
            // the offset caused by scaling about the anchor. It must be measured after setScale.
            const engine::Vec2 shift = mpBoard->convertToWorldSpace(engine::Vec2::ZERO);
            // Half of the leftover height, plus the scaled part of the frame under the grid. In
            // the example above, with 20 of the 520 below the grid, this is 6 + 18.8 = 24.8.
            const float bottom = (barY - scale * (grid + below)) / 2.0f + scale * below;
            mpBoard->setPosition(engine::Vec2(centreX - scale * board.width / 2.0f, bottom) - shift);
        }
        addChild(mpBoard, kBoardZOrder);
    }
    // The cast gives null for other boards and for a missing one, so the chest callback is set on
    // sea boards only.
    if (auto* sea = dynamic_cast<SeaBoard*>(mpBoard))
    {
        // The voyage waits on the chest until its popup goes; without a popup it sails on.
        sea->mOpenChest = [this, sea] {
            // The popup may be showing or still waiting in the queue, so both are checked. Looking
            // at the visible one alone would let the voyage go on before a queued chest popup had
            // its turn.
            if (GetPopupOfType(KVPopupTypeChestOpened) == nullptr && !IsPopupQueued(KVPopupTypeChestOpened))
                sea->ContinueVoyage();
        };
    }
    // Must run before the profile is updated below: FillBoard compares the saved CurrentBoard with
    // this mode, and after the update the two would match whatever board was played last.
    const bool restored = FillBoard();

    RegisterEvents();
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    engine::Director::getInstance()->getEventDispatcher()->addListenerForNode(touches, this);
    if (mpInventoryNode != nullptr)
        mpInventoryNode->ReloadTools();

    const Config* config = Config::GetInstance();
    if (village != nullptr && config != nullptr)
    {
        // Raises the price of the village's resources as the board opens. Resources that the
        // configuration doesn't know are skipped.
        for (const auto& resource : village->GetResources())
        {
            if (ResourceDefinition* definition = config->GetResourceDefinition(resource.first))
                definition->RaisePrice();
        }
    }
    // A kept board from an earlier round also gets here, because FillBoard reports true only for a
    // state save.
    if (!restored)
    {
        if (AchievementManager* achievements = AchievementManager::GetInstance())
            for (AchievementType key : kAchievementKeysReset)
                achievements->ResetCounters(key, INT_MIN, false);
    }
    Profile* profile = Profile::GetInstance();
    // A royal quest's board leaves these fields alone, so the profile goes on naming the player's
    // ordinary board while the quest is played.
    if (!isRoyalQuestActive() && profile != nullptr)
    {
        profile->CurrentBoard = boardMode;
        profile->PlayerOnCaravan = GetRulesetKind() == kCaravanKind;
        profile->PlayerOnKingdom = false;
    }

    if (TimeManager* time = TimeManager::GetInstance())
    {
        time->addCallback(
            this,
            [this](const TimeManager::TimeEvent& event, bool) {
                // The low 32 bits of a tag hold the event's kind, and the rest is ignored. A tag
                // of 0x500000008 has the low part 8 and is accepted. Returning false tells the
                // caller that the event wasn't handled here.
                if (static_cast<std::uint32_t>(event.tag & 0xFFFFFFFFu) != kXPBonusEndedKind)
                    return false;
                if (TimeManager* manager = TimeManager::GetInstance())
                {
                    // The event is removed by its full tag, not by its kind, so other events of
                    // the same kind stay. The save follows at once so that the removal is kept.
                    manager->RemoveEvent(event.tag);
                    manager->Save(false);
                }
                HandleXPBonusFinished();
                return true;
            },
            false);
        // Tells the destructor that there is a callback to take back.
        mbTimeCallbackAdded = true;
    }

    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    // The profile and the royal quests are saved inside one transaction, so start and finish must
    // stay paired around both, with no return between them.
    saves->startSaveTransaction();
    if (profile != nullptr)
        profile->Save();
    if (ChallengeManager* challenges = ChallengeManager::GetInstance())
        challenges->SaveRoyalQuests();
    saves->finishSaveTransaction();

    DebugOverlay::AttachToScene(this);
    return true;
}

// Builds the top and bottom bars and records in mAlmanacArea the space the almanac button takes
// up. init hands that area to the inventory panel, so this has to run before the panel is made.
// The early returns leave the area as it was.
void BoardScene::CreateBars(VillageDefinition* village)
{
    CreateTopBar(2, village);
    // The bar is built with empty amounts; later refreshes come only with changes.
    if (TopBar* top = GetTopBar())
        top->RefreshAll(false);
    CreateBottomMenuBar(2, village, nullptr);
    BottomMenuBar* bottom = GetBottomMenuBar();
    if (bottom == nullptr)
        return;
    const float windowWidth = engine::Director::getInstance()->getWinSize().width;
    bottom->setPosition(windowWidth / 2.0f - bottom->getContentSize().width / 2.0f, 0.0f);
    bottom->UpdateButtonStates();

    const engine::Node* almanac = bottom->GetAlmanacButton();
    if (almanac == nullptr)
        return;
    const engine::Size button = almanac->getContentSize();
    // The corner is taken in world coordinates, because the button sits inside the bar and its own
    // position is relative to that. The bar must already be in its final place, hence the
    // setPosition above.
    const engine::Vec2 corner = almanac->convertToWorldSpace(engine::Vec2::ZERO);
    mAlmanacArea = engine::Rect(corner.x, corner.y, button.width, button.height);
    if (!frameExists("almanac_ico_bg.png"))
        return;
    // The plate backs the book, centred behind it: set off beside it, it read as a second button.
    engine::Sprite* almanacBackground = engine::Sprite::createWithSpriteFrameName("almanac_ico_bg.png");
    almanacBackground->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    almanacBackground->setPosition(almanac->convertToWorldSpace(engine::Vec2(button.width / 2, button.height / 2)));
    // Added to the bar's parent one layer lower, so that the plate is drawn behind the whole bar,
    // the book included.
    bottom->getParent()->addChild(almanacBackground, bottom->getLocalZOrder() - 1);
    // The plate may be larger than the button, so the area grows to cover both.
    mAlmanacArea = mAlmanacArea.unionWithRect(almanacBackground->getBoundingBox());
}

// Lays a column of pictures behind the inventory panel: one head piece at the top and a repeated
// piece from the bottom upwards. It is decoration, so missing pictures simply leave it out.
void BoardScene::CreateSideBackground(const engine::Size& panelSize)
{
    // Both pieces must come from one sheet to share the batch.
    if (!frameExists("sidebar_background_01.png") || !frameExists("sidebar_background_02.png"))
        return;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    engine::SpriteFrame* top = frames->getSpriteFrameByName("sidebar_background_01.png");
    engine::SpriteFrame* piece = frames->getSpriteFrameByName("sidebar_background_02.png");
    // A batch node draws from a single texture, so frames that lie on different sheets can't be
    // its children together.
    if (top->getTexture() != piece->getTexture())
        return;
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create(top->getTexture(), 29);
    if (batch == nullptr)
        return;
    batch->setContentSize(panelSize);
    batch->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    batch->setPosition(0.0f, 0.0f);

    const float windowHeight = engine::Director::getInstance()->getWinSize().height;
    engine::Sprite* head = engine::Sprite::createWithSpriteFrame(top);
    head->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    head->setPosition(0.0f, windowHeight);
    batch->addChild(head, 2);

    const float headHeight = head->getContentSize().height;
    const float pieceHeight = piece->getOriginalSize().height;
    // Rounded up so that no gap is left under the head. With a window of 768, a head of 200 and
    // pieces of 100, 5.68 becomes 6 pieces. The last one runs up behind the head, which has the
    // higher order in the batch. A piece without height gives none and avoids dividing by zero.
    const int count = pieceHeight > 0.0f ? static_cast<int>(std::ceil((windowHeight - headHeight) / pieceHeight)) : 0;
    float y = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        engine::Sprite* part = engine::Sprite::createWithSpriteFrame(piece);
        part->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        part->setPosition(0.0f, y);
        batch->addChild(part, 1);
        y += part->getContentSize().height;
    }
    addChild(batch, kSideBackgroundZOrder);
}

// Places the time bar flush with the window's top, centred on centreX. The board and the tool
// notification take their upper limit from its position, so it is created before both.
void BoardScene::CreateTimeFlowBar(float centreX)
{
    const engine::Size& window = engine::Director::getInstance()->getWinSize();
    // At sea the bar spans nearly the whole room beside the panel, so it needs no covers at its
    // sides. The other modes use a fixed width and fill the rest below.
    const float width = meBoardMode == 3 ? window.width - kSidePanelWidth - 6.0f : kFarmAndMineBarWidth;
    mpTimeFlowBar = TimeFlowBar::Create(meBoardMode, width);
    if (mpTimeFlowBar == nullptr)
        return;
    const engine::Size& bar = mpTimeFlowBar->getContentSize();
    const float y = window.height - bar.height;
    if (meBoardMode != 3 && frameExists("timebar_cover.png"))
    {
        // The free width on either side of the bar. With a window of 1024, a panel of 200 and a
        // bar of 600 it is (1024 - 204 - 600) / 2 = 110.
        const float gap = (window.width - kSidePanelWidth - 4.0f - bar.width) / 2.0f;
        const engine::Node* calendar = mpTimeFlowBar->GetCalendarNode();
        const float calendarWidth = calendar != nullptr ? calendar->getContentSize().width : 0.0f;

        engine::Sprite* left = engine::Sprite::createWithSpriteFrameName("timebar_cover.png");
        const float coverWidth = left->getContentSize().width;
        left->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
        // The picture is stretched to fill the gap: a cover 55 wide in a gap of 110 gets a scale
        // of 2. Anchored by its right edge at the bar's left end, it grows outwards.
        left->setScaleX(coverWidth > 0.0f ? gap / coverWidth : 0.0f);
        left->setPosition(centreX - bar.width / 2.0f, y);
        addChild(left, kTimeBarZOrder);

        engine::Sprite* right = engine::Sprite::createWithSpriteFrameName("timebar_cover.png");
        right->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        // The right cover begins under the calendar, inside the bar's right end, so its width is
        // the gap plus the calendar's width.
        right->setScaleX(coverWidth > 0.0f ? (gap + calendarWidth) / coverWidth : 0.0f);
        right->setPosition(centreX + bar.width / 2.0f - calendarWidth, y);
        addChild(right, kTimeBarZOrder);
    }
    mpTimeFlowBar->setPosition(centreX - bar.width / 2.0f, y);
    // Added after the covers with the same z order, so the bar is drawn over the one that reaches
    // beneath its calendar.
    addChild(mpTimeFlowBar, kTimeBarZOrder);
}

void BoardScene::CreateToolNotification()
{
    mpToolNotification = ToolNotification::create();
    if (mpToolNotification == nullptr)
        return;
    const engine::Size& window = engine::Director::getInstance()->getWinSize();
    const engine::Size& size = mpToolNotification->getContentSize();
    const float barY = mpTimeFlowBar != nullptr ? mpTimeFlowBar->getPositionY() : window.height;
    const float y = barY - kToolNotificationGap - size.height / 2.0f;
    // The notification waits just outside the right edge, and the position stored below is where
    // it stands when shown. With a window of 1024 and a width of 200, it waits at x 1124 and is
    // shown at 924. Both share the same height under the time bar.
    mpToolNotification->setPosition(window.width + size.width / 2.0f, y);
    mToolNotificationShownPosition = engine::Vec2(window.width - size.width / 2.0f, y);
    addChild(mpToolNotification, kToolNotificationZOrder);
}

// Chooses among three beginnings: the saved state of an interrupted board, a board kept from the
// last round, or a new one. Returns true only for the first, which tells init to leave the
// achievement counters alone.
bool BoardScene::FillBoard()
{
    if (mpBoard == nullptr)
        return false;
    const Profile* profile = Profile::GetInstance();
    const bool sameBoard = profile != nullptr && profile->CurrentBoard == meBoardMode;
    // A save is used when the profile last stood on this kind of board. During a royal quest that
    // test is skipped, because init doesn't write the quest's board into the profile.
    if (mpBoard->HasValidStateSave(nullptr) && (isRoyalQuestActive() || sameBoard))
    {
        mpBoard->RestoreFromStateSave(nullptr);
        return true;
    }
    if (mpTimeFlowBar != nullptr)
        mpTimeFlowBar->InitFromRuleset(mpGameRuleset);
    // A kept board comes from Finish being called with keepBoard. Either way play starts a new
    // round, so the bar has just been set up from the ruleset.
    if (mpBoard->HasKeptBoard())
        mpBoard->RestoreForNextYear();
    else
        mpBoard->StartFillBoard();
    return false;
}

VillageDefinition* BoardScene::GetVillageDefinition()
{
    return mpVillageDefinition;
}

std::int32_t BoardScene::GetBoardKind()
{
    return meBoardMode;
}

std::int32_t BoardScene::GetRememberedPieceId()
{
    return miLastGatheredResourceID;
}

Board* BoardScene::GetBoard()
{
    return mpBoard;
}

// The autoplay comes with the board's tools.
void BoardScene::ToggleAutoplay()
{
    if (mpBoard != nullptr)
        mpBoard->mbAutoplay = !mpBoard->mbAutoplay;
}

int BoardScene::GetRulesetKind() const
{
    // A scene without rules passes for kind 1. Callers for whom the difference matters have to
    // test mpGameRuleset themselves, as init and ShowBoardFinishedPopup do.
    return mpGameRuleset != nullptr ? mpGameRuleset->GetKind() : 1;
}

// Switches the board and the panel together, so tools can't be used while the board is locked.
void BoardScene::SetInteractive(bool interactive)
{
    if (mpBoard != nullptr)
        mpBoard->SetTouchEnabled(interactive);
    if (mpInventoryNode != nullptr)
        mpInventoryNode->SetInteractive(interactive);
}

void BoardScene::RegisterEvents()
{
    KVScene::RegisterEvents();
    for (MRWEventType type : {kMRWEventPuzzlesCollected, kMRWEventToolBoughtGold, kMRWEvent3OrLessMovesLeft,
                              kMRWEventBoardBlocked, kMRWEventPuzzleSelected147, kMRWEventPresentOpened,
                              kMRWEventShowPuzzleDiscoveryPopup, kMRWEventCaravanChallengeClaimed,
                              kMRWEventVillageChallengeClaimed})
        registerForEvent(this, type);
    // Found resources go into a village's store, so a board without a village doesn't listen for
    // them.
    if (mpVillageDefinition != nullptr)
        registerForEvent(this, kMRWEventResourceFound);
}

// The base class has the first say, and an event it handles goes no further. Events handled here
// still return false. Payloads are read with dynamic_cast, so one of an unexpected type is
// ignored.
bool BoardScene::HandleEvent(const MRWEvent& event)
{
    if (KVScene::HandleEvent(event))
        return true;
    const IMRWEventData* data = event.GetData();
    switch (event.GetType())
    {
    case kMRWEventPuzzlesCollected:
        if (mpTimeFlowBar != nullptr)
            mpTimeFlowBar->HideBonusInfo();
        ShowNextQueuedPopup();
        break;
    case kMRWEventToolBoughtGold:
        if (const auto* bought = dynamic_cast<const MRWEventData<std::pair<EntityDefinition*, bool>>*>(data))
        {
            const EntityDefinition* tool = bought->GetValue().first;
            const Config* config = Config::GetInstance();
            if (tool != nullptr && config != nullptr)
            {
                // The refundable part of the price is added up as whole units, with the fraction
                // dropped: a ratio of 0.25 on a price of 50 gives 12. Currency 1 goes to gold and
                // 2 to runes, and other currencies add nothing.
                const int value = static_cast<int>(config->mfToolRefundRatio * static_cast<float>(tool->GetPrice()));
                if (tool->miPriceCurrency == 1)
                    miGold += value;
                else if (tool->miPriceCurrency == 2)
                    miRunes += value;
            }
        }
        break;
    case kMRWEvent3OrLessMovesLeft:
        if (const TimeFlowBar* bar = TimeFlowBar::GetCurrent())
            ShowMovesLeftWarning(bar->GetMovesLeft());
        break;
    case kMRWEventBoardBlocked:
        ShowBoardBlocked();
        break;
    case kMRWEventPuzzleSelected147:
        if (const auto* gathered = dynamic_cast<const ActionIntIntData*>(data))
        {
            // A count of zero or less leaves the last remembered piece as it was.
            if (gathered->miSecond > 0)
                miLastGatheredResourceID = gathered->miFirst;
        }
        break;
    case kMRWEventResourceFound:
        if (const auto* found = dynamic_cast<const ActionIntIntData*>(data))
        {
            if (mpVillageDefinition != nullptr)
                mpVillageDefinition->ChangeResourceQuantity(found->miFirst, found->miSecond, true);
        }
        break;
    case kMRWEventPresentOpened:
        if (const auto* present = dynamic_cast<const MRWEventData<int>*>(data))
        {
            const Config* config = Config::GetInstance();
            PuzzleDefinition* puzzle = config != nullptr ? config->GetPuzzleDefinition(present->GetValue()) : nullptr;
            if (puzzle != nullptr)
                OpenDiscoveryPopup(puzzle, 1, "Package");
        }
        break;
    case kMRWEventShowPuzzleDiscoveryPopup:
        if (const auto* discovered = dynamic_cast<const MRWEventData<PuzzleDefinition*>*>(data))
        {
            if (discovered->GetValue() != nullptr)
                OpenDiscoveryPopup(discovered->GetValue(), 0, "Bush");
        }
        break;
    case kMRWEventCaravanChallengeClaimed:
        if (GetRulesetKind() == kCaravanKind && mpBoard != nullptr)
        {
            // Set before FinishBoard, so the board already knows that its challenge was claimed
            // when it ends.
            mpBoard->mbChallengeClaimed = true;
            mpBoard->FinishBoard();
        }
        break;
    case kMRWEventVillageChallengeClaimed:
        if (const auto* claimed = dynamic_cast<const MRWEventData<int>*>(data))
            TryToPlayVillageChallengeTutorial(claimed->GetValue());
        break;
    default:
        break;
    }
    return false;
}

void BoardScene::OpenDiscoveryPopup(PuzzleDefinition* puzzle, int presentFlag, const char* source)
{
    TryToAddPopup(KVPopupTypePuzzleDiscovery, new PuzzleDiscoveryPopupData(puzzle, presentFlag, source), true);
}

// Plays the tutorial on claimed challenges once 3 and 4 have both reached state 4, in whichever
// order that happens. If 3 is claimed while 4 is still in another state, nothing is played, and
// the later claim of 4 sets it off.
void BoardScene::TryToPlayVillageChallengeTutorial(int challengeId)
{
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    if (challenges == nullptr || challenges->FindChallengeById(challengeId) == nullptr)
        return;
    // Finish adds the visit when the board is left, so the count is still 0 throughout the
    // village's first board of mode 1.
    if (mpVillageDefinition == nullptr || mpVillageDefinition->GetBoardVisits(1) != 0)
        return;
    if (wasTutorialPlayed(kTutorialChallengesClaimed) || (challengeId != 3 && challengeId != 4))
        return;
    for (int id : {3, 4})
    {
        const ChallengeDefinition* challenge = challenges->FindChallengeById(id);
        if (challenge == nullptr || challenge->miState != 4)
            return;
    }
    tryTutorial(this, kTutorialChallengesClaimed);
}

std::string BoardScene::GetActiveVillageDesc()
{
    if (mpVillageDefinition == nullptr)
        return "Caravan";
    char text[64];
    std::snprintf(text, sizeof(text), "%s %i",
                  mpVillageDefinition->meVillageState == kClosedVillageState ? "Closed village" : "Village",
                  mpVillageDefinition->GetId());
    return text;
}

void BoardScene::OnKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event*)
{
    if (keyCode != engine::EventKeyboard::KeyCode::KEY_BACK)
        return;
    // The explicit base call gives KVScene the key first. The scene's own handler, which acts like
    // the top bar's back button, runs only when the base reports that it did nothing.
    if (!KVScene::HandleBackButton())
        HandleBackButton();
}

bool BoardScene::HandleBackButton()
{
    TopBar::BackCallback(GetTopBar());
    return true;
}

bool BoardScene::CanSceneShowPopup(KVPopupType type, PopupData*, bool)
{
    // A special offer is held back while the board has a touch claimed, so that it doesn't cut
    // into a move. Other popups are let through.
    return type != KVPopupTypeSpecialOffer || mpBoard == nullptr || !mpBoard->mbTouchClaimed;
}

int BoardScene::GetSceneMusicId()
{
    switch (meBoardMode)
    {
    case 1: return 8;
    case 2: return 6;
    case 3: return 5;
    default: return 0;
    }
}

// Starts play once the transition into the scene is over. Each path with a board ends in
// kBoardStateStarted, at once or after the calendar's flight, and without that change the board
// would not begin.
void BoardScene::onEnterTransitionDidFinishBeforeAchievementCheck()
{
    const Profile* profile = Profile::GetInstance();
    const bool onCaravan = profile != nullptr && profile->PlayerOnCaravan;
    // The entry is reported for entry mode 2 alone, and not for caravan or royal quest boards.
    if (!onCaravan && GetRulesetKind() != kRoyalQuestKind && miEntryMode == 2)
        post(new MRWEventEnteredPuzzleBoard("MRWEventEnterPuzzleBoard", kMRWEventEnterPuzzleBoard,
                                            new MRWEventData<int>(meBoardMode)));
    if (mpBoard == nullptr)
        return;
    if (mpTimeFlowBar == nullptr)
    {
        mpBoard->ChangeState(kBoardStateStarted);
        return;
    }
    if (meBoardMode == 1 && mpTimeFlowBar->GetCalendarNode() != nullptr)
    {
        // Set before the flight begins, so that the step after the achievement check waits. The
        // board's start is delayed to give the calendar time to land.
        mbCalendarFlying = true;
        FlyEntryCalendar();
        mpBoard->ChangeStateDelayed(kBoardStateStarted, kCalendarStartDelay);
        return;
    }
    if (meBoardMode != 1 && mpTimeFlowBar->GetMovesMultiplier() != 1)
        mpTimeFlowBar->PulseCalendar();
    mpBoard->ChangeState(kBoardStateStarted);
}

// Sends a copy of the calendar, with the number of moves left on it, from the board to its place
// on the time bar. The caller has made sure that the bar, its calendar and the board exist.
void BoardScene::FlyEntryCalendar()
{
    engine::Node* calendar = mpTimeFlowBar->GetCalendarNode();
    engine::Node* flying = engine::Node::create();
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("gui_calendar_02.png");
    engine::Sprite* picture = frame != nullptr ? engine::Sprite::createWithSpriteFrame(frame)
                                               : engine::Sprite::createWithSpriteFrameName("gui_calendar_02.png");
    const engine::Size size = picture->getContentSize();
    flying->setContentSize(size);
    flying->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    picture->setPosition(size.width / 2.0f, size.height / 2.0f);
    flying->addChild(picture);
    if (const LocalisationManager* texts = LocalisationManager::GetInstance())
    {
        char moves[16];
        std::snprintf(moves, sizeof(moves), "%i", mpTimeFlowBar->GetMovesLeft());
        if (engine::Label* label = texts->CreateLabel(moves, 8, engine::TextHAlignment::CENTER, 0))
        {
            label->setScale(1.9f);
            label->setColor(engine::Color3B(95, 84, 56));
            label->setPosition(size.width * 0.5f, size.height * 0.45f);
            flying->addChild(label, 1);
        }
    }

    const engine::Vec2 start = mpBoard->getPosition() + engine::Vec2(mpBoard->getContentSize().width / 2.0f,
                                                                     mpBoard->getContentSize().height / 2.0f);
    // The calendar sits inside the bar, so its centre goes through world coordinates into this
    // scene's space, where the flying copy lives.
    const engine::Vec2 target =
        convertToNodeSpace(calendar->convertToWorldSpace(engine::Vec2(calendar->getContentSize().width / 2.0f,
                                                                      calendar->getContentSize().height / 2.0f)));
    // The point where the path bends: far to the right on the board and 30% of the way up. With a
    // start at y 300 and a target at 700 it lies at 420.
    const engine::Vec2 middle(mpBoard->getPositionX() + mpBoard->getContentSize().width * 0.9f,
                              start.y + (target.y - start.y) * 0.3f);
    flying->setPosition(start);
    addChild(flying, mpTimeFlowBar->getLocalZOrder() + 1);

    const std::array<engine::BezierConfig, 2> path = GetCurveControlPointsForThreePoints(start, middle, target);
    // Chosen so that the copy arrives at the real calendar's width: 60 against a picture of 120
    // gives 0.5. A picture without width keeps a scale of 1, which avoids a division by zero.
    const float scale = size.width > 0.0f ? calendar->getContentSize().width / size.width : 1.0f;
    // Two curves of 0.15 seconds run one after the other beside a scaling of 0.3, so movement and
    // size end together. Changing one time means changing the others.
    auto* flight = engine::Spawn::create(
        engine::Sequence::create(engine::BezierTo::create(0.15f, path[0]), engine::BezierTo::create(0.15f, path[1])),
        engine::ScaleTo::create(0.3f, scale));
    flying->runAction(engine::Sequence::create(
        PlaySoundAction::create(kCalendarSound), CreateBoingAction(0.0f, flying->getScale(), 0.7f), flight,
        engine::CallFunc::create([calendar] {
            calendar->runAction(CreateBoingAction(0.0f, calendar->getScale(), 0.75f));
            calendar->setVisible(true);
        }),
        engine::RemoveSelf::create(true), engine::CallFunc::create([this] {
            // Cleared before the call, which would otherwise return at its first test and leave
            // out the reward and the tutorials.
            mbCalendarFlying = false;
            onEnterTransitionDidFinishAfterAchievementCheck();
        })));
    // The real calendar stays hidden while its copy is on the way. The sequence above shows it
    // again on landing.
    calendar->setVisible(false);
}

// Does the work that has to wait for a settled scene: daily reward, tutorials and the first
// almanac tab. A call during the calendar's flight does nothing, and the end of the flight makes
// the call again.
void BoardScene::onEnterTransitionDidFinishAfterAchievementCheck()
{
    if (mbCalendarFlying)
        return;
    // A finished board leaves the daily reward to the next scene.
    if (mpBoard == nullptr || mpBoard->meState != kBoardStateFinished)
        if (Profile* profile = Profile::GetInstance())
            profile->TryShowDailyRewardPopup();
    // Tutorials already under way are resumed before new ones are offered below.
    if (TutorialManager* tutorials = TutorialManager::GetInstance())
        tutorials->ResumeTutorials(this);
    if (meBoardMode == 1)
    {
        tryTutorial(this, kTutorialFirstField);
        if (mpGameRuleset != nullptr)
        {
            for (const EntityDefinition* tool : mpGameRuleset->GetAvailableTools())
                if (tool != nullptr && tool->GetId() == kToolsRaisingTutorialEntity)
                {
                    tryTutorial(this, kTutorialFirstTool);
                    break;
                }
            if (mpGameRuleset->AreNextPuzzlesUnlocked(1))
                tryTutorial(this, kTutorialNextPuzzles);
        }
        // The scripted piece of the first village, while the seventh castle is the one ordered.
        constexpr std::int32_t kScriptedPieceCastle = 7;
        const Profile* ordering = Profile::GetInstance();
        if (!wasTutorialPlayed(kTutorialScriptedPiece) && ordering != nullptr &&
            ordering->mpNextKingdomBuilding != nullptr &&
            ordering->mpNextKingdomBuilding->GetId() == kScriptedPieceCastle && mpVillageDefinition != nullptr &&
            mpVillageDefinition->GetId() == 1)
            tryTutorial(this, kTutorialScriptedPiece);
    }
    else if (meBoardMode == 3)
    {
        // The else lets one sea tutorial through per entry: the calm sea one is tried on a later
        // visit, once the first counts as played.
        if (!wasTutorialPlayed(kTutorialSeaBoard))
            tryTutorial(this, kTutorialSeaBoard);
        else if (!wasTutorialPlayed(kTutorialCalmSeaBoard))
            tryTutorial(this, kTutorialCalmSeaBoard);
    }
    Profile* profile = Profile::GetInstance();
    // Sets the tab's state once puzzle 2 is unlocked. The flag test keeps later boards from
    // setting and saving it again.
    if (profile != nullptr && profile->IsPuzzleUnlocked(2) && !profile->GetAlmanacTabFlag(0, 0))
    {
        profile->SetAlmanacTabState(0, 0, true, true);
        profile->Save();
    }
}

// The end popups are dealt with before the base class does its own work, while the popup can still
// be asked for its type and choice.
void BoardScene::OnPopupHidden(KVPopup* popup)
{
    if (popup != nullptr)
        OnEndPopupHidden(popup);
    KVScene::OnPopupHidden(popup);
}

// Turns the closing of an end popup into the next step: a challenge summary leaves the board, and
// a result popup either continues play or leaves. Other popups are ignored. The popup must not be
// null, which OnPopupHidden checks.
void BoardScene::OnEndPopupHidden(KVPopup* popup)
{
    if (popup->GetPopupType() == KVPopupTypeChallengeSummary)
    {
        const TimeFlowBar* bar = TimeFlowBar::GetCurrent();
        // The board counts as left early while the moves made differ from the maximum. Without a
        // time bar it doesn't count as early.
        bool leftEarly = bar != nullptr && bar->GetMoves() != bar->GetMaxMoves();
        // A royal quest whose goal is reached was not left early, whatever moves remain.
        const ChallengeManager* challenges = ChallengeManager::GetInstance();
        const RoyalQuestDefinition* quest = challenges != nullptr ? challenges->GetActiveRoyalQuestDefinition() : nullptr;
        // Progress below the target keeps the early mark. With a target of 10, progress of 10
        // clears it even with moves remaining, and the board then counts in Finish.
        if (leftEarly && quest != nullptr && quest->mpChallenge != nullptr)
            leftEarly = challenges->GetChallengeProgress(quest->mpChallenge->miId) < quest->mpChallenge->miTargetAmount;
        Finish(false, leftEarly);
        return;
    }
    if (popup->GetPopupType() != KVPopupTypeBoardFinished)
        return;
    // Without a reader the default choice applies, so a scene can run with none installed.
    const BoardFinishedChoice choice = finishedPopupReader() ? finishedPopupReader()(popup) : BoardFinishedChoice();
    if (choice.continued)
    {
        if (mpBoard != nullptr)
        {
            // No undo reaches back across the bought moves, and the final collection's dimming
            // ends with it: play goes on with every piece.
            mpBoard->mbClearPreviousMove = true;
            mpBoard->mbFinalCollection = false;
            // The state is changed after both flags are set, so the board enters it with them
            // already in force.
            mpBoard->ChangeState(kBoardStateNoMoreMoves);
        }
        SetNotificationsAllowed(true);
        return;
    }
    Finish(choice.keepBoard, false);
}

// Leaves the board: notes the quest, announces the exit, settles the board's saves, then picks the
// next scene. A village board returns to its village, a royal quest to the player's current
// village and a caravan to the kingdom map. keepBoard saves the pieces for the next round, and
// leftEarly withholds the finished event.
void BoardScene::Finish(bool keepBoard, bool leftEarly)
{
    // A second way out while the first fades (the back key during the end popup's hiding)
    // would save and leave twice.
    if (mbFinishing)
        return;
    mbFinishing = true;
    // Opened before the first save below, so that what is saved on the way out belongs to the
    // transition.
    CloudSaveManager::GetInstance()->startSceneTransitionTransaction();
    // Noted before the exit event, which ends the player's turn in the quest.
    const bool questRunning = isRoyalQuestActive();
    const std::string questName = runningQuestName();
    post(new MRWEventPuzzleBoardExited("MRWEvent Puzzle Board Exited", kMRWEventPuzzleBoardExited));
    if (mpBoard != nullptr)
    {
        if (keepBoard)
            mpBoard->KeepBoardForNextYear();
        else
            mpBoard->DiscardKeptBoard();
        // The state save goes in both cases. Otherwise FillBoard would prefer it at the next
        // visit, restoring a board that has ended instead of using the kept one or filling afresh.
        mpBoard->ClearStateSaves();
    }

    const int previousScene = meBoardMode == 3 ? 5 : meBoardMode == 2 ? 4 : 3;
    const int rulesetKind = GetRulesetKind();
    GameRuleset* ruleset = mpGameRuleset;
    const Profile* player = Profile::GetInstance();
    const Config* settings = Config::GetInstance();
    VillageDefinition* home =
        player != nullptr && settings != nullptr ? settings->GetVillageDefinition(player->CurrentVillage) : nullptr;
    // The board's count reaches the challenges before the fade, so that it is saved with the rest
    // of what the board brought: the process may not live to see the next scene.
    const bool toItsVillage = mpVillageDefinition != nullptr;
    // A quest's board is counted if the quest was still running before the exit event and the
    // player's village can be found. questRunning has to be the noted value, as asking again here
    // would come too late.
    const bool toQuestVillage = !toItsVillage && rulesetKind == kRoyalQuestKind && questRunning && home != nullptr;
    if (!leftEarly && (toItsVillage || toQuestVillage))
        post(new MRWEventPuzzleBoardFinished("MRWEventEnterPuzzleBoard", kMRWEventEnterPuzzleBoard233,
                                             new ActionIntIntData(meBoardMode, rulesetKind)));
    // Runs during the fade, when this scene may be gone. It therefore captures plain copies and
    // not this, which is also why the ruleset was put into a local.
    const auto toVillage = [previousScene, ruleset](VillageDefinition* village) {
        return static_cast<engine::Scene*>(SceneRoutes::CreateVillageScene(village, 0, previousScene, ruleset));
    };

    engine::Director* director = engine::Director::getInstance();
    if (mpVillageDefinition != nullptr)
    {
        // The village scene says so once it is built; a start that ends during the fade must
        // come back to the village too, not to a new board of this kind.
        if (Profile* profile = Profile::GetInstance(); profile != nullptr && !isRoyalQuestActive())
        {
            // No board has mode -1, so FillBoard won't take a later board for a continued one. A
            // royal quest leaves the field alone, as init did.
            profile->CurrentBoard = -1;
            profile->Save();
        }
        VillageDefinition* village = mpVillageDefinition;
        // Counted however the board ended, early exits included. The challenge tutorial reads this
        // count to recognise a first visit.
        village->AddBoardVisit(meBoardMode, 1);
        village->Save();
        if (TransitionDefferedFade* fade = TransitionDefferedFade::create(
                engine::Color3B(0, 0, 0), [toVillage, village] { return toVillage(village); }, kTransitionSeconds))
        {
            // The village's pictures decode while the screen fades.
            fade->WaitBeforeBuilding(SceneRoutes::PrepareVillageScene(village), kVillageSheetsWaitBound);
            director->replaceScene(fade);
        }
        return;
    }
    if (rulesetKind == kRoyalQuestKind)
    {
        // The exit event has ended the player's turn: a start during the fade must not play it again.
        if (ChallengeManager* challenges = ChallengeManager::GetInstance())
            challenges->SaveRoyalQuests();
        TransitionDefferedFade* fade = TransitionDefferedFade::create(
            engine::Color3B(0, 0, 0),
            [toVillage, questRunning, questName] {
                // Profile and configuration are looked up again when the scene is built, not
                // captured, so the village is the one current at that moment.
                const Profile* profile = Profile::GetInstance();
                const Config* config = Config::GetInstance();
                VillageDefinition* current = profile != nullptr && config != nullptr
                                                 ? config->GetVillageDefinition(profile->CurrentVillage)
                                                 : nullptr;
                engine::Scene* scene = current != nullptr ? toVillage(current) : nullptr;
                if (scene == nullptr)
                {
                    // A profile naming a village the configuration lacks: the kingdom is always there.
                    engine::log("BoardScene::Finish: the player's village %d has no scene; the quest's board ends "
                                "on the kingdom map",
                                profile != nullptr ? profile->CurrentVillage : -1);
                    scene = SceneRoutes::CreateKingdomScene();
                }
                // The quest board is opened in the village only if the quest ran when the board
                // ended and its name was noted. The cast also filters out a scene that can't
                // receive the event.
                if (auto* village = dynamic_cast<KVScene*>(scene); village != nullptr && questRunning && !questName.empty())
                    SceneRoutes::SendOrQueueVillageEvent(
                        village, new MRWEventOpenRoyalQuests("open royal quests", kMRWEventOpenRoyalQuests,
                                                             new MRWEventData<std::pair<std::string, std::int32_t>>(
                                                                 {questName, 0})));
                // Saved a second time, now that the next scene has been built and may have changed
                // the quests.
                if (ChallengeManager* challenges = ChallengeManager::GetInstance())
                    challenges->SaveRoyalQuests();
                return scene;
            },
            kTransitionSeconds);
        if (fade == nullptr)
            return;
        // Without a known home there are no village pictures to wait for, and the fade builds its
        // scene straight away.
        if (home != nullptr)
            fade->WaitBeforeBuilding(SceneRoutes::PrepareVillageScene(home), kVillageSheetsWaitBound);
        director->replaceScene(fade);
        return;
    }
    if (rulesetKind == kCaravanKind)
    {
        // The kingdom map says so once it is built; a start during the fade must find the map too.
        if (Profile* profile = Profile::GetInstance())
        {
            // The counterpart of what init wrote for a caravan. All three fields change before the
            // one save, so a stored profile can't show the player in both places.
            profile->PlayerOnCaravan = false;
            profile->PlayerOnKingdom = true;
            profile->CurrentBoard = -1;
            profile->Save();
        }
        if (TransitionDefferedFade* fade = TransitionDefferedFade::create(
                engine::Color3B(0, 0, 0), [] { return SceneRoutes::CreateKingdomScene(); }, kTransitionSeconds))
        {
            // The kingdom draws its castle from the buildings' sheet.
            fade->WaitBeforeBuilding(SceneRoutes::PrepareVillageScene(nullptr), kVillageSheetsWaitBound);
            director->replaceScene(fade);
        }
        return;
    }
    ENGINE_ASSERT(false && "Oh what to do, what to do?");
}

// Called when play on the board ends. Ordinary rules get the result popup, while caravan and royal
// quest boards get a summary of their challenge. The choice made there comes back through
// OnEndPopupHidden.
void BoardScene::ShowBoardFinishedPopup()
{
    const int kind = GetRulesetKind();
    if (kind != kCaravanKind && kind != kRoyalQuestKind)
    {
        // The factory makes no result popup without rules; scenes built that way are tests' only.
        if (mpGameRuleset == nullptr)
        {
            engine::log("BoardScene::ShowBoardFinishedPopup: a board without rules has no result popup");
            return;
        }
        // The popup receives the extension count as it stands before the increment below, so its
        // first showing and its second see different numbers. The high score is stored here too,
        // as part of making the data.
        TryToAddPopup(KVPopupTypeBoardFinished,
                      new BoardFinishedData(this, mpGameRuleset, miMineMovesExtensions, CheckNewHighScore()), true);
        ++miMineMovesExtensions;
        return;
    }
    const KVPopup* top = GetTopPopup();
    // A summary already on top is not shown twice, but the call is still counted.
    if (top != nullptr && top->GetPopupType() == KVPopupTypeChallengeSummary)
    {
        ++miMineMovesExtensions;
        return;
    }
    ChallengeDefinition* challenge = nullptr;
    if (const ChallengeManager* challenges = ChallengeManager::GetInstance())
    {
        if (kind == kRoyalQuestKind)
        {
            const RoyalQuestDefinition* quest = challenges->GetActiveRoyalQuestDefinition();
            challenge = quest != nullptr ? quest->mpChallenge : nullptr;
        }
        else if (const std::vector<ChallengeDefinition*>* list = challenges->GetChallengeList(3, -1))
        {
            // The caravan's summary covers the first challenge of the list, and an empty list
            // gives none.
            challenge = list->empty() ? nullptr : list->front();
        }
    }
    if (challenge == nullptr)
    {
        engine::log("BoardScene::ShowBoardFinishedPopup: no challenge to sum up, the board ends");
        // With no popup to close there would be no OnEndPopupHidden call to leave the board, so it
        // is ended directly, without keeping the pieces.
        Finish(false, false);
        return;
    }
    TryToAddPopup(KVPopupTypeChallengeSummary, new ChallengeSummaryPopupData(challenge, kind == kRoyalQuestKind), true);
    ++miMineMovesExtensions;
}

// Asking also stores the score: SetBoardHighscore gets this board's experience, and its answer is
// passed on. Scores are kept for ruleset kind 1 alone.
bool BoardScene::CheckNewHighScore()
{
    Profile* profile = Profile::GetInstance();
    if (GetRulesetKind() != 1 || profile == nullptr)
        return false;
    return profile->SetBoardHighscore(meBoardMode, miExperienceGained);
}

void BoardScene::GiveBackMoves(int count)
{
    if (mpTimeFlowBar == nullptr || count <= 0)
        return;
    // Giving back is spending a negative number, limited to the moves already made so that the
    // count can't fall below zero. With 3 moves made and 5 to return, SpendMoves gets -3.
    mpTimeFlowBar->SpendMoves(-std::min(count, std::max(mpTimeFlowBar->GetMoves(), 0)), false);
}
