/*
 * Shows queued notices one at a time in a panel that slides down, rests and slides up again. A
 * request adds a record and calls `ShowNext`, which builds the content, wraps it in a panel and
 * starts the slide. The shown record stays at the front of the queue until `OnPanelHidden` removes
 * it and starts the next one. Free-move panels reach that point through their own timed sequence,
 * bonus pieces through `HideBonusPiece`.
 */
#include "BoardScene/TimeBarInfoNode.h"

#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "UI/KVScale9Node.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineIn.h"
#include "actions/EaseSineOut.h"
#include "actions/MoveTo.h"
#include "actions/Sequence.h"
#include "director/Director.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const engine::Color3B kTextColour(97, 62, 37);
const engine::Color3B kCountColour(85, 125, 5);
constexpr int kTextStyle = 3;
constexpr int kCountStyle = 5;
constexpr float kIconScale = 0.28f;
constexpr float kPanelMargin = 20.0f;

// Null without a localisation manager; `CreateContent` drops null nodes, so a line just gets
// shorter.
engine::Label* makeLabel(const std::string& text, int style, const engine::Color3B& colour)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    if (texts == nullptr)
        return nullptr;
    engine::Label* label = texts->CreateLabel(text, style, engine::TextHAlignment::LEFT, 0);
    if (label != nullptr)
        label->setColor(colour);
    return label;
}

std::string text(const std::string& key)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    return texts != nullptr ? texts->GetString(key) : std::string();
}

// Null when the piece has no definition or no picture.
engine::Sprite* makeIcon(int puzzleId)
{
    const Config* config = Config::GetInstance();
    const PuzzleDefinition* piece = config != nullptr ? config->GetPuzzleDefinition(puzzleId) : nullptr;
    if (piece == nullptr)
        return nullptr;
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(piece->GetImageName());
    engine::Sprite* icon = frame != nullptr ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
    if (icon != nullptr)
        icon->setScale(kIconScale);
    return icon;
}

} // namespace

TimeBarInfoNode* TimeBarInfoNode::create()
{
    auto* node = new TimeBarInfoNode();
    if (!node->init())
    {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

void TimeBarInfoNode::QueueFreeMoves(const std::map<int, int>& freeMoves)
{
    auto record = std::make_unique<Record>();
    record->mbFreeMoves = true;
    record->mmPieces = freeMoves;
    mvQueue.push_back(std::move(record));
    ShowNext();
}

void TimeBarInfoNode::QueueBonusPiece(int puzzleId)
{
    auto record = std::make_unique<Record>();
    // Only the key matters for a bonus piece; `CreateContent` does not read the 0 stored with it.
    record->mmPieces[puzzleId] = 0;
    mvQueue.push_back(std::move(record));
    ShowNext();
}

void TimeBarInfoNode::HideBonusPiece()
{
    // The kind is read from the front record, which is the one on show. A bonus piece still
    // waiting behind a free-move panel is left in the queue.
    if (mpPanel == nullptr || mvQueue.empty() || mvQueue.front()->mbFreeMoves)
        return;
    const float hiddenY = HiddenY();
    // Ends a slide down that may still be running, so that two moves do not pull at the panel
    // together. The slide up then starts from wherever the panel is.
    mpPanel->stopAllActions();
    mpPanel->runAction(engine::Sequence::create(
        engine::EaseSineIn::create(engine::MoveTo::create(kSlideDuration, engine::Vec2(mfPanelX, hiddenY))),
        engine::CallFunc::create([this] { OnPanelHidden(); }), nullptr));
}

void TimeBarInfoNode::ShowNext()
{
    // A call while a panel is out does nothing, because `OnPanelHidden` calls again when that
    // panel is gone. This lets the queue methods call it after each new record.
    if (mbShowing || mvQueue.empty())
        return;
    const Record& record = *mvQueue.front();
    engine::Node* content = CreateContent(record);
    // A line too long for the room (a long language's words) shrinks to fit it.
    float low = 0.0f;
    float high = 0.0f;
    Room(low, high);
    // The margin is taken off first because `CreatePanel` adds it back. In a room 300 wide,
    // content 350 wide has 280 to fit in, is scaled by 0.8, and its panel comes out at exactly
    // 300.
    const float fits = high - low - kPanelMargin;
    const float wide = content->getContentSize().width;
    if (wide > fits && fits > 0.0f)
        content->setScale(fits / wide);
    mpPanel = CreatePanel(content);
    if (mpPanel == nullptr)
    {
        // Nothing to show it in: the record goes, the queue moves on.
        mvQueue.pop_front();
        ShowNext();
        return;
    }
    // Worked out only now because `HiddenY` reads the height from `mpPanel`.
    const float hiddenY = HiddenY();
    addChild(mpPanel);
    mfPanelX = PanelX(mpPanel->getContentSize().width);
    mpPanel->setPosition(mfPanelX, hiddenY);
    mbShowing = true;

    auto* slideOut = engine::EaseSineOut::create(engine::MoveTo::create(kSlideDuration, engine::Vec2(mfPanelX, 0.0f)));
    // A bonus piece gets no timer: it stays until `HideBonusPiece` replaces its action.
    if (!record.mbFreeMoves)
    {
        mpPanel->runAction(slideOut);
        return;
    }
    // Down in 0.2 seconds, shown for 1 second, up in 0.2 seconds. The call at the end is what
    // moves the queue on, so a sequence stopped early must be replaced by one that also ends in
    // `OnPanelHidden`.
    mpPanel->runAction(engine::Sequence::create(
        slideOut, engine::DelayTime::create(kFreeMovesShownFor),
        engine::EaseSineIn::create(engine::MoveTo::create(kSlideDuration, engine::Vec2(mfPanelX, hiddenY))),
        engine::CallFunc::create([this] { OnPanelHidden(); }), nullptr));
}

float TimeBarInfoNode::HiddenY() const
{
    // Up by the part of the panel that shows: half of a one-line panel, and every further line.
    return mpPanel != nullptr ? mpPanel->getContentSize().height - kPanelHeight / 2.0f : 0.0f;
}

void TimeBarInfoNode::SetRoom(float left, float right)
{
    mfRoomLeft = left;
    mfRoomRight = right;
}

void TimeBarInfoNode::Room(float& low, float& high) const
{
    // In the node's own space: the screen, then the room within it.
    const float world = convertToWorldSpace(engine::Vec2(0.0f, 0.0f)).x;
    low = -world;
    high = engine::Director::getInstance()->getWinSize().width - world;
    // A right edge below the left one means that no room was set, and then only the screen limits
    // the panel. Taking off the node's position turns the parent's coordinates into the node's
    // own: a room of 0 to 300 with the node at 200 becomes -200 to 100.
    if (getParent() != nullptr && mfRoomRight >= mfRoomLeft)
    {
        low = std::max(low, mfRoomLeft - getPositionX());
        high = std::min(high, mfRoomRight - getPositionX());
    }
}

float TimeBarInfoNode::PanelX(float panelWidth) const
{
    float low = 0.0f;
    float high = 0.0f;
    Room(low, high);
    // Besides centring a panel that is too wide, this keeps the lower bound below the upper one,
    // which `std::clamp` requires.
    if (high - low <= panelWidth)
        return (low + high) / 2.0f;
    const float half = panelWidth / 2.0f;
    // Zero, centred on the node, is the wish. With a room of -200 to 100 and a panel 240 wide, x
    // may lie from -80 to -20, so the panel goes to -20 and its right edge ends at 100.
    return std::clamp(0.0f, low + half, high - half);
}

void TimeBarInfoNode::OnPanelHidden()
{
    // Has to be cleared before `ShowNext` below, which would otherwise return at once and leave
    // the queue standing.
    mbShowing = false;
    // The panel's own action is running this call: it goes when the action is done with it.
    if (mpPanel != nullptr)
    {
        mpPanel->retain();
        removeAllChildrenWithCleanup(true);
        mpPanel->autorelease();
    }
    mpPanel = nullptr;
    if (!mvQueue.empty())
        mvQueue.pop_front();
    ShowNext();
}

engine::Node* TimeBarInfoNode::CreateContent(const Record& record) const
{
    engine::Node* content = engine::Node::create();
    // The first line always exists and takes the title.
    std::vector<std::vector<engine::Node*>> lines(1);
    auto add = [](std::vector<engine::Node*>& line, engine::Node* node) {
        if (node != nullptr)
            line.push_back(node);
    };
    if (record.mbFreeMoves)
    {
        std::vector<std::vector<engine::Node*>> pieces;
        for (const auto& piece : record.mmPieces)
        {
            // A piece without an icon is left out altogether, its count included.
            engine::Sprite* icon = makeIcon(piece.first);
            if (icon == nullptr)
                continue;
            pieces.emplace_back();
            add(pieces.back(), icon);
            // A count of -1 leaves the icon alone on its line, with no words or number.
            if (piece.second == -1)
                continue;
            const std::string before = text("free_move_left1");
            add(pieces.back(), makeLabel(before.empty() ? std::string(" ") : " " + before + " ", kTextStyle, kTextColour));
            add(pieces.back(), makeLabel(std::to_string(piece.second), kCountStyle, kCountColour));
            const std::string after = LocalisationManager::GetInstance() != nullptr
                                          ? LocalisationManager::LocalisedCount("free_move_left2", piece.second)
                                          : std::string();
            add(pieces.back(), makeLabel(" " + after, kTextStyle, kTextColour));
        }
        // One piece reads as one sentence after the title; several in one row ran together, so
        // then each piece has a line of its own under the title.
        if (pieces.size() == 1)
        {
            add(lines[0], makeLabel(text("free_move_txt") + " ", kTextStyle, kTextColour));
            lines[0].insert(lines[0].end(), pieces[0].begin(), pieces[0].end());
        }
        else
        {
            add(lines[0], makeLabel(text("free_move_txt"), kTextStyle, kTextColour));
            lines.insert(lines.end(), pieces.begin(), pieces.end());
        }
    }
    else
    {
        add(lines[0], makeLabel(text("next_puzzle"), kTextStyle, kTextColour));
        if (!record.mmPieces.empty())
            add(lines[0], makeIcon(record.mmPieces.begin()->first));
    }
    const float height = kContentHeight * static_cast<float>(lines.size());
    float widest = 0.0f;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        // Lines run from the top down, each y being the middle of its line. Two lines make a
        // height of 70, with the first at 52.5 and the second at 17.5.
        const float y = height - kContentHeight * (static_cast<float>(i) + 0.5f);
        float x = 0.0f;
        for (engine::Node* node : lines[i])
        {
            node->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
            node->setPosition(x, y);
            content->addChild(node);
            // The scaled width counts, since icons are drawn at 0.28 of their size.
            x += node->getScaledContentSize().width;
        }
        widest = std::max(widest, x);
    }
    content->setContentSize(engine::Size(widest, height));
    content->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return content;
}

// Content up to one line high gets a panel 70 high, and height beyond that is added: two unscaled
// lines give 105. The lower bound of zero stops content that was shrunk to fit from making the
// panel lower than 70.
KVScale9Node* TimeBarInfoNode::CreatePanel(engine::Node* content) const
{
    const float tall = content->getScaledContentSize().height;
    KVScale9Node* panel = KVScale9Node::createWithSixPieces(
        "bonustime_tooltip_01.png", "bonustime_tooltip_05.png", "bonustime_tooltip_03.png", "bonustime_tooltip_02.png",
        "bonustime_tooltip_06.png", "bonustime_tooltip_04.png",
        engine::Size(content->getScaledContentSize().width + kPanelMargin,
                     kPanelHeight + std::max(0.0f, tall - kContentHeight)));
    if (panel == nullptr)
        return nullptr;
    // Further lines make the panel taller downwards: its top stays off the screen's edge.
    const float bottom = kPanelHeight * 0.3f - kContentHeight / 2.0f;
    content->setPosition(panel->getScaledContentSize().width * 0.5f, bottom + std::max(tall, kContentHeight) / 2.0f);
    panel->addChild(content, 1);
    const float height = panel->getContentSize().height;
    // Keeps the panel's top 0.75 * 70 = 52.5 above the node's origin at any height. A height of 70
    // gives an anchor of 0.25, 105 gives 0.5 and 140 gives 0.625.
    panel->setAnchorPoint(engine::Vec2(0.5f, 1.0f - (1.0f - kShownAnchorY) * kPanelHeight / height));
    return panel;
}
