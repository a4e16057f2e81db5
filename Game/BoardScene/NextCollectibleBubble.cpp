/*
 * Builds the bubbles of a board scene, with a layout chosen by a kind from 0 to 8. Each public
 * create method checks its kinds, gets the node from make, stores the definitions it was given and
 * then runs one Build method, which reads them, so that order must stay. Afterwards SetCount,
 * ShowLocked and ShowOpenChest change what is visible, and AimPointer shifts the pointer. A
 * missing picture can end a Build early, so the later calls test the parts they use.
 */
#include "BoardScene/NextCollectibleBubble.h"

#include "BoardScene/BoardScene.h"

#include "Board/Board.h"
#include "Config/ChestDefinition.h"
#include "Config/Config.h"
#include "Config/PuzzleConnectionRules.h"
#include "Config/PuzzleDefinition.h"
#include "Config/SeaParameters.h"
#include "Foundation/AudioManager.h"
#include "Foundation/LocalisationManager.h"
#include "Rules/GameRuleset.h"
#include "UI/KVCounter.h"
#include "UI/KVScaleBar.h"

#include "platform/MessageBox.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

namespace {

constexpr int kSeaMode = 3;
constexpr int kFarmMode = 1;
constexpr int kWildPiece = 269;
constexpr int kCountSound = 22;
constexpr int kTextStyle = 5;
constexpr float kPointerMargin = 10.0f;
constexpr float kTextMargin = 16.0f;
const engine::Color3B kTextColour(5, 88, 122);

const Config* config()
{
    return Config::GetInstance();
}

// The scene's board; a board being built for the scene before the scene holds it counts too.
Board* boardOf(BoardScene* scene)
{
    if (Board* board = scene->GetBoard())
        return board;
    Board* current = Board::GetCurrentBoard();
    return current != nullptr && current->mpBoardScene == scene ? current : nullptr;
}

// These pieces stand for themselves: create takes such a piece as its own collectible without
// asking the board, and the telescope bubble hides its counter for it.
bool isOwnCollectible(int pieceId)
{
    return pieceId >= 251 && pieceId <= 253;
}

// Scales a picture to `height`.
void fit(engine::Node* picture, float height)
{
    // The unscaled height, so fitting a picture twice gives the same result: 100 fitted to 50 is
    // scale 0.5 each time. A picture without height keeps its scale.
    const float own = picture->getContentSize().height;
    if (own > 0.0f)
        picture->setScale(height / own);
}

// getContentSize leaves the scale out, so anything laid out after fit has to measure with this.
engine::Size scaledSize(const engine::Node* node)
{
    return engine::Size(node->getContentSize().width * node->getScaleX(),
                        node->getContentSize().height * node->getScaleY());
}

// A counter whose lower-right corner meets the picture's (anchor (0, 0) pictures and any).
void placeCounterAtCorner(KVCounter* counter, const engine::Node* picture)
{
    // The picture must already be scaled and placed, the counter must have a centred anchor, and
    // both need the same parent. A picture of 60 by 60 centred at (100, 50) has its lower right
    // corner at (130, 20), so a counter of 20 by 20 is centred at (120, 30).
    const engine::Size picture_ = scaledSize(picture);
    const engine::Vec2& anchor = picture->getAnchorPoint();
    const engine::Vec2 corner = picture->getPosition() +
                                engine::Vec2(picture_.width * (1.0f - anchor.x), -picture_.height * anchor.y);
    const engine::Size counter_ = scaledSize(counter);
    counter->setPosition(corner + engine::Vec2(-counter_.width / 2.0f, counter_.height / 2.0f));
}

// The open chest that a map or chest piece leads to; empty without a piece.
std::string openChestPicture(const PuzzleDefinition* piece)
{
    if (piece == nullptr)
        return std::string();
    char name[32];
    // Numbers below 10 get a leading zero: chest 7 gives chest_07_open.png.
    std::snprintf(name, sizeof(name), "chest_%02d_open.png", piece->GetChestNumber());
    return name;
}

// Gives null when there is no LocalisationManager to make the label, which both callers test for.
engine::Label* createText(const std::string& text)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    engine::Label* label = texts != nullptr ? texts->CreateLabel(text, kTextStyle, engine::TextHAlignment::CENTER, 0)
                                            : nullptr;
    if (label != nullptr)
    {
        label->setColor(kTextColour);
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    }
    return label;
}

} // namespace

NextCollectibleBubble* NextCollectibleBubble::make(BoardScene* scene, int kind)
{
    auto* bubble = new NextCollectibleBubble(scene, kind);
    if (!bubble->init())
    {
        // Deleted directly because nothing else holds the bubble yet. Once autoreleased it is the
        // engine's to free, so the receiver has to add it to a parent to keep it.
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

// Serves kinds 0, 1, 4 and 8; any other kind, an unknown piece or a missing configuration gives
// null. The checks come before make, so the Build methods can use mpPuzzle, and for kinds other
// than 8 also mpCollectible, without testing them.
NextCollectibleBubble* NextCollectibleBubble::create(BoardScene* scene, std::int32_t pieceId, int kind)
{
    if (scene == nullptr || (kind != 0 && kind != 1 && kind != 4 && kind != 8) || config() == nullptr)
        return nullptr;
    PuzzleDefinition* piece = config()->GetPuzzleDefinition(pieceId);
    if (piece == nullptr)
        return nullptr;
    const PuzzleDefinition* collectible = nullptr;
    // Kind 8 shows a value of the piece itself, so it needs neither a next piece nor a board.
    if (kind != 8)
    {
        Board* board = boardOf(scene);
        collectible = isOwnCollectible(pieceId) ? piece
                      : board != nullptr        ? board->GetNextLevelDefinition(piece)
                                                : nullptr;
        if (collectible == nullptr)
            return nullptr;
    }
    NextCollectibleBubble* bubble = make(scene, kind);
    if (bubble == nullptr)
        return nullptr;
    bubble->mpPuzzle = piece;
    bubble->mpCollectible = collectible;
    if (kind == 8)
        bubble->BuildMinimumBubble();
    else if (kind == 4)
        bubble->BuildTelescopeBubble();
    else
        bubble->BuildResourceBubble();
    return bubble;
}

// Serves kinds 2 and 3. A null chest is let through: BuildChestBubble then shows a message and the
// caller receives a bubble without content. An unknown piece leaves mpPuzzle null, which that
// method tests for.
NextCollectibleBubble* NextCollectibleBubble::createForChest(BoardScene* scene, const ChestDefinition* chest,
                                                             std::int32_t pieceId, int kind)
{
    if (scene == nullptr || (kind != 2 && kind != 3))
        return nullptr;
    NextCollectibleBubble* bubble = make(scene, kind);
    if (bubble == nullptr)
        return nullptr;
    bubble->mpChestDefinition = chest;
    bubble->mpPuzzle = config() != nullptr ? config()->GetPuzzleDefinition(pieceId) : nullptr;
    bubble->BuildChestBubble();
    return bubble;
}

NextCollectibleBubble* NextCollectibleBubble::createForMorpher(BoardScene* scene, const MorpherDefinition* morpher,
                                                               std::int32_t pieceId, int kind)
{
    if (scene == nullptr || (kind != 5 && kind != 6))
        return nullptr;
    NextCollectibleBubble* bubble = make(scene, kind);
    if (bubble == nullptr)
        return nullptr;
    bubble->mpMorpherDefinition = morpher;
    // A piece that is not found stays null; BuildMorpherBubble then has no groups and stops after
    // the frame.
    bubble->mpPuzzle = config() != nullptr ? config()->GetPuzzleDefinition(pieceId) : nullptr;
    bubble->BuildMorpherBubble();
    return bubble;
}

NextCollectibleBubble* NextCollectibleBubble::createForIsland(BoardScene* scene, int kind)
{
    if (scene == nullptr || kind != 7)
        return nullptr;
    NextCollectibleBubble* bubble = make(scene, kind);
    if (bubble == nullptr)
        return nullptr;
    bubble->BuildIslandBubble();
    return bubble;
}

// Not the opposite of IsKeptForChain: kinds 5, 7 and 8 answer true to both, 1 and 3 only to this
// one, and 0, 2, 4 and 6 only to the other.
bool NextCollectibleBubble::IsReplacedOnNewChain() const
{
    return miKind == 1 || miKind == 3 || miKind == 5 || miKind == 7 || miKind == 8;
}

bool NextCollectibleBubble::IsKeptForChain() const
{
    return miKind != 1 && miKind != 3 && miKind >= 0 && miKind <= 8;
}

// Has to run before PictureHeight is used for layout, since that measures the body made here. The
// width is the caller's choice.
void NextCollectibleBubble::BuildFrame(float width)
{
    KVScaleBar* body = KVScaleBar::create("resource_tooltip_04.png", "resource_tooltip_02.png", width);
    // If the bar cannot be made, a plain node of the same width takes its place, so the Build
    // methods can add children to mpBackground without testing it.
    mpBackground = body != nullptr ? static_cast<engine::Node*>(body) : engine::Node::create();
    if (body == nullptr)
        mpBackground->setContentSize(engine::Size(width, kPictureHeight + 30.0f));
    addChild(mpBackground, -3);
    setContentSize(mpBackground->getContentSize());
    const engine::Size& size = mpBackground->getContentSize();
    mpPointer = engine::Sprite::createWithSpriteFrameName("resource_tooltip_01.png");
    if (mpPointer != nullptr)
    {
        // Starts in the middle of the body; AimPointer later changes only its x.
        mpPointer->setPosition(size.width / 2.0f, size.height / 2.0f);
        mpBackground->addChild(mpPointer, 1);
    }
}

engine::Sprite* NextCollectibleBubble::CreatePicture(const PuzzleDefinition* piece) const
{
    if (piece == nullptr)
        return nullptr;
    // The wild piece wears the colour of the group it stands for on this board.
    const Board* board = boardOf(mpScene);
    // A group of -1 means that none is recorded on the board. special then stays null and the wild
    // piece is drawn like any other.
    const PuzzleDefinition* special = board != nullptr && board->miPrevNextPuzzleGroup != -1 && config() != nullptr
                                          ? config()->GetActivePuzzleOfGroup(board->miPrevNextPuzzleGroup)
                                          : nullptr;
    // config() needs no test of its own here, because special can only be set when there is a
    // configuration. If the tint or either description is missing, the ordinary sprite below is
    // used.
    if (piece->miID == kWildPiece && special != nullptr && piece->mbHasObjectDescription &&
        config()->GetPuzzleXmlDescription(piece->miID) != nullptr)
        return piece->CreateLayeredSprite(special->mTintColor);
    // Undiscovered farm pieces stay bushes; the piece kind says whether it hides.
    const bool hide = mpScene->GetBoardKind() == kFarmMode;
    return piece->CreateSprite(false, hide, false, piece->miID == kWildPiece);
}

void NextCollectibleBubble::BuildMinimumBubble()
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    const std::string text = (texts != nullptr ? texts->GetString("popup_min") : std::string("popup_min")) + " " +
                             std::to_string(mpPuzzle->GetResearchDependentValue2());
    // Made before the frame, because the text's width helps to decide the frame's. A text 150 wide
    // asks for 150 + 2 x 16 = 182, which counts only when it is more than kNarrowWidth.
    engine::Label* label = createText(text);
    // A longer translation widens the body rather than spilling out of it.
    const float textWidth = label != nullptr ? label->getContentSize().width + 2.0f * kTextMargin : 0.0f;
    BuildFrame(std::max(kNarrowWidth, textWidth));
    if (label == nullptr)
        return;
    const engine::Size& size = getContentSize();
    label->setPosition(size.width / 2.0f, size.height * 0.56f);
    addChild(label);
}

// Kind 1 gets a finished conversion row whose numbers stay as built. Kind 0 gets a single picture
// and keeps its counter in mpCounter, for SetCount to update.
void NextCollectibleBubble::BuildResourceBubble()
{
    BuildFrame(miKind == 1 ? kWideWidth : kNarrowWidth);
    const engine::Size& size = mpBackground->getContentSize();
    if (miKind == 1)
    {
        // The conversion row: the piece, how many of it, the sign, what they make.
        Board* board = boardOf(mpScene);
        const int perCollectible = board != nullptr ? board->GetNextLevelChainLengthFor(mpPuzzle->miID) : 0;
        engine::Sprite* from = CreatePicture(mpPuzzle);
        engine::Sprite* to = CreatePicture(mpCollectible);
        engine::Sprite* sign = engine::Sprite::createWithSpriteFrameName("resource_tooltip_05.png");
        // Tested together before anything is added, so a missing picture leaves the plain body
        // rather than half a row.
        if (from == nullptr || to == nullptr || sign == nullptr)
            return;
        for (engine::Sprite* picture : {from, to})
            fit(picture, PictureHeight());
        from->setPosition(size.width * 0.2f, size.height / 2.0f + 5.0f);
        sign->setPosition(size.width / 2.0f, size.height / 2.0f + 5.0f);
        to->setPosition(size.width * 0.8f, size.height / 2.0f + 5.0f);
        mpBackground->addChild(from, 2);
        mpBackground->addChild(sign, 2);
        mpBackground->addChild(to, 2);
        if (KVCounter* count = KVCounter::create(perCollectible, 0, 2))
        {
            // placeCounterAtCorner computes where the counter's centre goes, so the anchor has to
            // be in the middle.
            count->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            mpBackground->addChild(count, 3);
            placeCounterAtCorner(count, from);
        }
        if (KVCounter* one = KVCounter::create(1, 0, 2))
        {
            one->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            mpBackground->addChild(one, 3);
            placeCounterAtCorner(one, to);
        }
        return;
    }
    engine::Sprite* picture = CreatePicture(mpCollectible);
    if (picture == nullptr)
        return;
    fit(picture, PictureHeight());
    // The picture's top edge lies 10 below the body's: scaled to a height of 50 in a body of 90,
    // it is centred at 90 - 10 - 25 = 55.
    picture->setPosition(size.width / 2.0f, size.height - 10.0f - scaledSize(picture).height / 2.0f);
    mpBackground->addChild(picture, 2);
    mpCounter = KVCounter::create(0, 0, 2);
    if (mpCounter != nullptr)
    {
        mpCounter->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpBackground->addChild(mpCounter, 2);
        placeCounterAtCorner(mpCounter, picture);
    }
}

// Uses a body picture of its own instead of BuildFrame; without that picture the bubble stays
// empty, with neither counter nor pointer.
void NextCollectibleBubble::BuildTelescopeBubble()
{
    engine::Sprite* body = engine::Sprite::createWithSpriteFrameName("sea_puzzle_telescope_02.png");
    if (body == nullptr)
        return;
    mpBackground = body;
    const engine::Size size = body->getContentSize();
    body->setPosition(size.width / 2.0f, size.height);
    addChild(body, -3);
    setContentSize(size);
    mpPointer = engine::Sprite::createWithSpriteFrameName("resource_tooltip_01.png");
    if (mpPointer != nullptr)
    {
        mpPointer->setPosition(size.width / 2.0f, size.height / 2.0f);
        // Created but hidden, so AimPointer still has a pointer to move while none is seen.
        mpPointer->setVisible(false);
        body->addChild(mpPointer);
    }
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(mpCollectible->GetSmallImageName());
    if (picture != nullptr)
    {
        picture->setPosition(size.width / 2.0f, size.height / 2.0f);
        body->addChild(picture, 2);
        mpCounter = KVCounter::create(0, 0, 2);
        if (mpCounter != nullptr)
        {
            mpCounter->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            // Over the telescope's frame (z 3), which would hide its number.
            body->addChild(mpCounter, 4);
            placeCounterAtCorner(mpCounter, picture);
            // Hiding the counter also keeps SetCount silent, since its sound asks for a visible
            // counter.
            mpCounter->setVisible(!isOwnCollectible(mpCollectible->miID));
        }
    }
    if (engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("sea_puzzle_telescope_01.png"))
    {
        frame->setPosition(size.width / 2.0f, size.height / 2.0f);
        body->addChild(frame, 3);
    }
}

void NextCollectibleBubble::BuildChestBubble()
{
    if (mpChestDefinition == nullptr)
    {
        engine::showMessageBox("no chest definition ready!", "oops!");
        return;
    }
    BuildFrame(miKind == 3 ? kWideWidth : kNarrowWidth);
    const engine::Size& size = mpBackground->getContentSize();
    engine::Node* content = engine::Node::create();
    // The content gets its size only once its pictures are measured; the centred anchor then keeps
    // the row in the middle whatever its width.
    content->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Lifted by 10 when the pictures have their full height and by less as they shrink, so at half
    // height it is 5.
    content->setPosition(size.width / 2.0f, size.height / 2.0f + 10.0f * PictureHeight() / kPictureHeight);
    mpBackground->addChild(content, 2);
    const PuzzleDefinition* map = config() != nullptr ? config()->GetActivePuzzleOfGroup(mpChestDefinition->miPieceGroupId)
                                                      : nullptr;

    if (miKind == 2)
    {
        if (map == nullptr)
            return;
        mpMapSprite = CreatePicture(map);
        if (mpMapSprite == nullptr)
            return;
        fit(mpMapSprite, PictureHeight());
        mpMapSprite->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        content->addChild(mpMapSprite, 0);
        const float mapWidth = scaledSize(mpMapSprite).width;
        content->setContentSize(engine::Size(mapWidth, PictureHeight()));
        mpCounter = KVCounter::create(0, 0, 2);
        if (mpCounter != nullptr)
        {
            // Anchored by its lower right corner, so it meets the map's corner without
            // placeCounterAtCorner.
            mpCounter->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
            mpCounter->setPosition(mapWidth, 0.0f);
            content->addChild(mpCounter, 1);
        }
        mpLockSprite = engine::Sprite::createWithSpriteFrameName("gui_lock.png");
        const std::string chest = openChestPicture(mpPuzzle);
        mpOpenChestSprite = chest.empty() ? nullptr : engine::Sprite::createWithSpriteFrameName(chest);
        // Lock and open chest wait hidden in the map's place. SetCount, ShowLocked and
        // ShowOpenChest decide which of the three is seen, and either of these may be null.
        for (engine::Sprite* sprite : {mpLockSprite, mpOpenChestSprite})
        {
            if (sprite == nullptr)
                continue;
            fit(sprite, PictureHeight());
            sprite->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
            sprite->setPosition(mapWidth / 2.0f, 0.0f);
            sprite->setVisible(false);
            content->addChild(sprite, 2);
        }
        return;
    }

    // Three pairs are possible: for a chain of chests a ship and the chest in sea mode, or the map
    // and the chest elsewhere; for any other chain the map and the open chest it leads to.
    const bool chainOnChest = mpPuzzle != nullptr && mpPuzzle->IsChest();
    std::string left;
    std::string right;
    if (chainOnChest && mpChestDefinition->miBoardMode == kSeaMode)
    {
        const GameRuleset* ruleset = mpScene->GetGameRuleset();
        const SeaParameters* sea = ruleset != nullptr ? ruleset->GetSeaParams() : nullptr;
        const int ship = sea != nullptr ? sea->miShipLevel : 0;
        char name[48];
        // The level is always written with at least two digits: 7 gives sea_puzzle_ship_07_04.png
        // and 12 gives sea_puzzle_ship_12_04.png. Without sea parameters the level is 0.
        std::snprintf(name, sizeof(name), ship > 9 ? "sea_puzzle_ship_%i_04.png" : "sea_puzzle_ship_0%i_04.png", ship);
        left = name;
        right = mpPuzzle->GetImageName();
    }
    else if (chainOnChest)
    {
        left = map != nullptr ? map->GetImageName() : std::string();
        right = mpPuzzle->GetImageName();
    }
    else
    {
        left = map != nullptr ? map->GetImageName() : std::string();
        right = openChestPicture(mpPuzzle);
    }
    engine::Sprite* leftPicture = engine::Sprite::createWithSpriteFrameName(left);
    engine::Sprite* rightPicture = engine::Sprite::createWithSpriteFrameName(right);
    if (leftPicture == nullptr || rightPicture == nullptr)
        return;
    fit(leftPicture, PictureHeight());
    fit(rightPicture, PictureHeight());
    leftPicture->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    rightPicture->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    const float leftWidth = scaledSize(leftPicture).width;
    rightPicture->setPosition(leftWidth + 40.0f, 0.0f);
    content->addChild(leftPicture, 0);
    content->addChild(rightPicture, 0);
    // Pictures 50 and 60 wide with the gap of 40 make 150, the width by which the content is
    // centred.
    const float contentWidth = leftWidth + 40.0f + scaledSize(rightPicture).width;
    content->setContentSize(engine::Size(contentWidth, PictureHeight()));
    // Shows the chest's threshold, written once because SetCount passes over kind 3. For a chain
    // of chests it is created but stays hidden.
    mpCounter = KVCounter::create(mpChestDefinition->miChainThreshold, 0, 2);
    if (mpCounter != nullptr)
    {
        mpCounter->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
        mpCounter->setPosition(leftWidth, 0.0f);
        mpCounter->setVisible(!chainOnChest);
        content->addChild(mpCounter, 1);
    }
    if (engine::Sprite* dashes = engine::Sprite::createWithSpriteFrameName("popup_dashed_line.png"))
    {
        dashes->setPosition(contentWidth / 2.0f, PictureHeight() / 2.0f);
        content->addChild(dashes, 2);
    }
}

void NextCollectibleBubble::BuildMorpherBubble()
{
    BuildFrame(kWideWidth);
    std::set<int> groups;
    if (mpPuzzle != nullptr && mpPuzzle->mpConnectionRules)
        groups = mpPuzzle->mpConnectionRules->GetConnectableGroups();
    // Also true when the piece or the configuration is missing, since mpPuzzle is then null. That
    // is why the code below can use config() without a test.
    if (groups.empty())
    {
        engine::showMessageBox("No legal groups for morpher!", "Hola, hola");
        return;
    }
    const engine::Size& size = mpBackground->getContentSize();
    // A set is ordered, so with several groups the one with the lowest number supplies the
    // picture.
    const PuzzleDefinition* source = config()->GetActivePuzzleOfGroup(*groups.begin());
    engine::Sprite* sourcePicture = CreatePicture(source);
    if (sourcePicture == nullptr)
        return;
    fit(sourcePicture, PictureHeight());
    sourcePicture->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    // Heights as the full-size body lays them out, shrunk with the pictures.
    const float rise = 30.0f * PictureHeight() / kPictureHeight;
    sourcePicture->setPosition(15.0f, rise);
    mpBackground->addChild(sourcePicture);
    // The board sets the pieces still missing right after.
    mpCounter = KVCounter::create(0, 0, 2);
    if (mpCounter != nullptr)
    {
        mpCounter->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
        mpCounter->setPosition(15.0f + scaledSize(sourcePicture).width, rise);
        mpBackground->addChild(mpCounter);
    }
    if (engine::Sprite* dashes = engine::Sprite::createWithSpriteFrameName("popup_dashed_line.png"))
    {
        dashes->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        dashes->setPosition(size.width / 2.0f, 1.5f * rise);
        mpBackground->addChild(dashes);
    }
    // Kind 5, or a missing morpher, shows the chain's own piece as the result; kind 6 shows the
    // piece the morpher names. An id without a definition gives no picture, and the bubble does
    // without it.
    const int targetId = miKind == 5 || mpMorpherDefinition == nullptr ? (mpPuzzle != nullptr ? mpPuzzle->miID : 0)
                                                                        : mpMorpherDefinition->miCollectedPuzzleId;
    const PuzzleDefinition* target = config()->GetPuzzleDefinition(targetId);
    if (engine::Sprite* targetPicture = CreatePicture(target))
    {
        // Takes the source's scale instead of being fitted by itself, so the two pictures keep
        // their relative sizes.
        targetPicture->setScale(sourcePicture->getScale());
        targetPicture->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
        targetPicture->setPosition(size.width - 15.0f, rise);
        mpBackground->addChild(targetPicture);
    }
}

void NextCollectibleBubble::BuildIslandBubble()
{
    BuildFrame(kNarrowWidth);
    const engine::Size& size = getContentSize();
    if (engine::Sprite* island = engine::Sprite::createWithSpriteFrameName("sea_puzzle_isle.png"))
    {
        island->setPosition(size.width * 0.45f, size.height * 0.55f);
        addChild(island);
    }
    // A fixed text rather than a counter, so SetCount never changes it.
    if (engine::Label* zero = createText("0"))
    {
        zero->setPosition(size.width * 0.4f, size.height * 0.55f);
        addChild(zero);
    }
}

void NextCollectibleBubble::SetCount(int count)
{
    if (mpCounter == nullptr)
        return;
    switch (miKind)
    {
    case 0:
    case 4:
        // Compared before the new value is written: going from 2 to 3 plays the sound, going from
        // 3 to 2 or repeating 3 does not.
        if (mpScene->GetBoardKind() == kSeaMode && mpCounter->isVisible() && count > mpCounter->GetValue())
        {
            if (AudioManager* audio = AudioManager::GetInstance())
                audio->PlaySound(kCountSound, false, 0.0f, 1.0f);
        }
        mpCounter->SetValue(count, 0);
        return;
    case 2:
        // A new count undoes ShowLocked and ShowOpenChest: the map and its counter come back in
        // place of the lock or the chest.
        if (mpOpenChestSprite != nullptr)
            mpOpenChestSprite->setVisible(false);
        if (mpLockSprite != nullptr)
            mpLockSprite->setVisible(false);
        if (mpMapSprite != nullptr)
            mpMapSprite->setVisible(true);
        mpCounter->setVisible(true);
        mpCounter->SetValue(count, 0);
        return;
    // The number of pieces still missing falls below zero when the chain is longer than needed; -2
    // is shown as 0.
    case 5:
    case 6: mpCounter->SetValue(std::max(count, 0), 0); return;
    // Kinds 1, 3, 7 and 8 keep what their Build method drew.
    default: return;
    }
}

void NextCollectibleBubble::ShowLocked()
{
    if (mpOpenChestSprite != nullptr)
        mpOpenChestSprite->setVisible(false);
    if (mpLockSprite != nullptr)
        mpLockSprite->setVisible(true);
    if (mpMapSprite != nullptr)
        mpMapSprite->setVisible(false);
    // Only hidden: the counter keeps its value, and GetCount goes on returning it.
    if (mpCounter != nullptr)
        mpCounter->setVisible(false);
}

// Stays in force until SetCount or ShowLocked is called. If the chest picture could not be made,
// map, lock and counter are hidden all the same.
void NextCollectibleBubble::ShowOpenChest()
{
    if (mpOpenChestSprite != nullptr)
        mpOpenChestSprite->setVisible(true);
    if (mpLockSprite != nullptr)
        mpLockSprite->setVisible(false);
    if (mpMapSprite != nullptr)
        mpMapSprite->setVisible(false);
    if (mpCounter != nullptr)
        mpCounter->setVisible(false);
}

// False also after ShowOpenChest when there is no chest picture to show.
bool NextCollectibleBubble::IsOpenChestShown() const
{
    return mpOpenChestSprite != nullptr && mpOpenChestSprite->isVisible();
}

// dx is counted from the middle of the body. With a body of 100 and a pointer of 20 the centre may
// lie from 20 to 80, so a dx of 10 gives 60 and a dx of 45 stops at 80. In a body too narrow for
// both margins low exceeds high and low wins; std::clamp would not allow such bounds.
void NextCollectibleBubble::AimPointer(float dx)
{
    if (mpPointer == nullptr || mpBackground == nullptr)
        return;
    const float bodyWidth = mpBackground->getContentSize().width;
    const float pointerWidth = mpPointer->getContentSize().width;
    const float low = pointerWidth / 2.0f + kPointerMargin;
    const float high = bodyWidth - pointerWidth / 2.0f - kPointerMargin;
    mpPointer->setPositionX(std::max(low, std::min(bodyWidth / 2.0f + dx, high)));
}

float NextCollectibleBubble::PictureHeight() const
{
    // A body lower than the pictures need keeps them inside it.
    const float body = mpBackground != nullptr ? mpBackground->getContentSize().height : 0.0f;
    // Keeps 20 of the body's height free: a body 60 high limits the pictures to 40 if
    // kPictureHeight is more. Before there is a body the full height is returned.
    return body > 0.0f ? std::min(kPictureHeight, body - 20.0f) : kPictureHeight;
}

// Without a counter the answer is 0, the same as for a counter that shows 0.
int NextCollectibleBubble::GetCount() const
{
    return mpCounter != nullptr ? mpCounter->GetValue() : 0;
}
