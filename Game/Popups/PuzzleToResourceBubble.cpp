/*
 * Builds tooltip bubbles in two forms that share one frame routine. The piece form has a fixed
 * size, so its frame comes first and the content is laid out from the bubble's content size. The
 * text form measures its labels first and then frames them. Only the piece form sets a piece and
 * may have a bar, so SetProgress does nothing on the text form. The hooks are one set shared by
 * all bubbles, through which the wild piece's picture finds the running board.
 */
#include "Popups/PuzzleToResourceBubble.h"

#include "Board/Board.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "UI/KVCounter.h"
#include "UI/KVScale9Node.h"

#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// A function-local static is built on first use, so the hooks can be set or read at any point of
// start-up.
PuzzleToResourceBubble::Hooks& hooks()
{
    static PuzzleToResourceBubble::Hooks instance;
    return instance;
}

constexpr int kWildPiece = 269;
const engine::Color3B kTextColour(97, 62, 34);

// The wild piece wears the colour of the group its board last collected.
engine::Sprite* createPiecePicture(const PuzzleDefinition* piece)
{
    // Any other piece has one fixed look and needs neither the board nor the configuration.
    if (piece->miID != kWildPiece)
        return piece->CreateSprite(false, false, false, false);
    // Calling an empty std::function throws, so an unset hook is treated as no running board.
    const Board* board = hooks().getRunningBoard ? hooks().getRunningBoard() : nullptr;
    const Config* config = Config::GetInstance();
    // A group of -1 means there is none to take a colour from. Without a board, a group, the
    // configuration or an active piece, the picture comes from the plain CreateSprite call at the
    // end.
    const PuzzleDefinition* active = board != nullptr && board->miPrevNextPuzzleGroup != -1 && config != nullptr
                                         ? config->GetActivePuzzleOfGroup(board->miPrevNextPuzzleGroup)
                                         : nullptr;
    if (active != nullptr)
        return piece->CreateLayeredSprite(active->mTintColor);
    return piece->CreateSprite(false, false, false, true);
}

} // namespace

void PuzzleToResourceBubble::AddFrame(const engine::Size& size)
{
    // BuildPieceContent reads this size back to place its parts, so the frame has to be added
    // before it runs.
    setContentSize(size);
    KVScale9Node* frame =
        KVScale9Node::create("bonustime_tooltip_01.png", "bonustime_tooltip_02.png", "bonustime_tooltip_04.png", size);
    // When the frame cannot be made, an empty node takes its place so that the arrow still has a
    // parent. The holder's order of -3 keeps both behind the content, which is added at 0.
    engine::Node* holder = frame != nullptr ? static_cast<engine::Node*>(frame) : engine::Node::create();
    holder->setContentSize(size);
    addChild(holder, -3);
    mpArrow = engine::Sprite::createWithSpriteFrameName("bonustime_tooltip_07.png");
    if (mpArrow != nullptr)
    {
        mpArrow->setPosition(size.width / 2.0f, -4.0f);
        holder->addChild(mpArrow);
    }
}

void PuzzleToResourceBubble::SetHooks(Hooks services)
{
    hooks() = std::move(services);
}

const PuzzleToResourceBubble::Hooks& PuzzleToResourceBubble::GetHooks()
{
    return hooks();
}

PuzzleToResourceBubble* PuzzleToResourceBubble::create(const PuzzleDefinition* piece)
{
    if (piece == nullptr)
        return nullptr;
    auto* bubble = new PuzzleToResourceBubble();
    if (!bubble->init())
    {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    // BuildPieceContent reads through mpPuzzle without a check, so it is set first. The bubble
    // only keeps the pointer; the definition must outlive it.
    bubble->mpPuzzle = piece;
    bubble->AddFrame(engine::Size(kWidth, kHeight));
    bubble->BuildPieceContent();
    return bubble;
}

void PuzzleToResourceBubble::BuildPieceContent()
{
    const Config* config = Config::GetInstance();
    const ResourceDefinition* resource = config != nullptr ? config->GetResourceDefinition(mpPuzzle->miResourceId) : nullptr;
    // Without a resource the bubble stays an empty frame. The bar and its label remain null, and
    // SetProgress checks for that.
    if (resource == nullptr)
        return;
    const engine::Size& size = getContentSize();
    engine::Sprite* piece = createPiecePicture(mpPuzzle);
    // An empty sprite replaces a missing picture, here and for the resource and the bar's back, so
    // the layout calls below have an object to work on.
    if (piece == nullptr)
        piece = engine::Sprite::create();
    piece->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    piece->setScale(0.7f);
    piece->setPosition(10.0f, size.height / 2.0f);

    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(resource->msIconImage);
    if (picture == nullptr)
        picture = engine::Sprite::create();
    picture->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    picture->setScale(0.7f);
    picture->setPosition(size.width - 10.0f, size.height / 2.0f);

    KVCounter* one = KVCounter::create(1, 0, 2);

    engine::Sprite* barBack = engine::Sprite::createWithSpriteFrameName("progress_bar_01.png");
    if (barBack == nullptr)
        barBack = engine::Sprite::create();
    barBack->setScale(0.6f);
    barBack->setPosition(size.width / 2.0f, size.height / 2.0f);
    const engine::Size barSize = barBack->getContentSize();
    engine::Sprite* fill = engine::Sprite::createWithSpriteFrameName("progress_bar_02.png");
    if (fill != nullptr)
    {
        mpProgressTimer = engine::ProgressTimer::create(fill);
        mpProgressTimer->setType(engine::ProgressTimer::Type::BAR);
        mpProgressTimer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpProgressTimer->setBarChangeRate(engine::Vec2(1.0f, 0.0f));
        // The bar changes in width only, and a midpoint at the left edge makes it grow from left
        // to right.
        mpProgressTimer->setMidpoint(engine::Vec2(0.0f, 0.5f));
        mpProgressTimer->setPercentage(0.0f);
        mpProgressTimer->setPosition(barSize.width / 2.0f, barSize.height / 2.0f);
        // The fill and the label are children of the back, so they take its 0.6 scale and are
        // placed in its own coordinates.
        barBack->addChild(mpProgressTimer);
    }
    mpProgressLabel = LocalisationManager::MakeLabel("", 6, engine::TextHAlignment::CENTER);
    mpProgressLabel->setColor(engine::Color3B(255, 255, 255));
    // White reads on the green fill only with a dark rim.
    mpProgressLabel->enableOutline(engine::Color4B(60, 40, 20, 255), 2);
    mpProgressLabel->setPosition(barSize.width / 2.0f, barSize.height / 2.0f);
    barBack->addChild(mpProgressLabel, 1);

    addChild(piece);
    addChild(picture);
    if (one != nullptr)
    {
        // The "1" of one resource unit, on the lower part of the resource.
        one->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
        // The height as drawn counts, not the picture's raw size. A picture 80 high is drawn 56
        // high, so in a bubble 97 high the number's lower edge is at 48.5 - 28 + 15 = 35.5.
        const float pictureHeight = picture->getContentSize().height * picture->getScaleY();
        one->setPosition(picture->getPositionX(), picture->getPositionY() - pictureHeight / 2.0f + 15.0f);
        addChild(one);
    }
    addChild(barBack);
}

PuzzleToResourceBubble* PuzzleToResourceBubble::createWithTexts(const std::string& titleKey, const std::string& textKey)
{
    if (titleKey.empty() && textKey.empty())
        return nullptr;
    auto* bubble = new PuzzleToResourceBubble();
    if (!bubble->init())
    {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    engine::Label* title = LocalisationManager::MakeLabel(LocalisationManager::Localised(titleKey), 5, engine::TextHAlignment::CENTER);
    engine::Label* text = LocalisationManager::MakeLabel(LocalisationManager::Localised(textKey), 2, engine::TextHAlignment::CENTER);
    for (engine::Label* label : {title, text})
    {
        // Anchored at the bottom centre, so the y positions set below are the labels' lower edges.
        label->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        label->setColor(kTextColour);
    }
    const engine::Size titleSize = title->getContentSize();
    const engine::Size textSize = text->getContentSize();
    // Leaves 8 on every side and between the labels. A title 24 high over a text 40 high gives 88:
    // the text spans 8 to 48, the title 56 to 80.
    const engine::Size size(std::max(titleSize.width, textSize.width) + 16.0f, titleSize.height + 24.0f + textSize.height);
    bubble->AddFrame(size);
    title->setPosition(size.width / 2.0f, textSize.height + 16.0f);
    text->setPosition(size.width / 2.0f, 8.0f);
    bubble->addChild(title);
    bubble->addChild(text);
    return bubble;
}

void PuzzleToResourceBubble::SetProgress(int count)
{
    if (mpPuzzle == nullptr || mpProgressTimer == nullptr || mpProgressLabel == nullptr)
        return;
    // With 20 needed, a count of 5 shows "5/20" and fills a quarter. A count of 30 still shows
    // "30/20", while the bar stops at 100.
    const int needed = mpPuzzle->GetResearchDependentValue3();
    char text[32];
    std::snprintf(text, sizeof(text), "%i/%i", count, needed);
    mpProgressLabel->setString(text);
    // A piece that needs none has nothing to fill towards.
    const float percent = needed > 0 ? 100.0f * static_cast<float>(count) / static_cast<float>(needed) : 0.0f;
    mpProgressTimer->setPercentage(std::clamp(percent, 0.0f, 100.0f));
}

void PuzzleToResourceBubble::PlaceArrow(float offset)
{
    if (mpArrow == nullptr)
        return;
    // The offset adds to the arrow's present place, so repeated calls accumulate. An arrow drawn
    // 40 wide stops at 30: from the centre at 133.5, an offset of -120 would give 13.5 and is
    // raised to 30.
    const float halfWidth = mpArrow->getContentSize().width * mpArrow->getScaleX() / 2.0f;
    mpArrow->setPositionX(std::max(halfWidth + 10.0f, mpArrow->getPositionX() + offset));
}
