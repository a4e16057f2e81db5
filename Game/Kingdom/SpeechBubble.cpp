/*
 * Lays out a cloud around a given content size from nine sprites that share four pictures. The
 * content size grows by the margins, then init places the corners unscaled and stretches the edges
 * and the fill to close the gaps between them. GetContentCenter reads the fill back, so it needs a
 * bubble whose init succeeded, the only kind that create returns.
 */
#include "Kingdom/SpeechBubble.h"

#include "platform/MessageBox.h"
#include "scene/Sprite.h"

#include <algorithm>

namespace {

struct BubbleFrames
{
    const char* corner;
    const char* edge;
    const char* fill;
    const char* tail;
};

bool framesOf(int graphicsType, BubbleFrames& frames)
{
    switch (graphicsType)
    {
    case 1:
        frames = {"tutorial_cloud_01.png", "tutorial_cloud_02.png", "tutorial_cloud_03.png", "tutorial_cloud_04.png"};
        return true;
    case 2:
        frames = {"tutorial_cloud_06.png", "tutorial_cloud_07.png", "tutorial_cloud_08.png", "tutorial_cloud_09.png"};
        return true;
    default:
        return false;
    }
}

} // namespace

SpeechBubble* SpeechBubble::create(const engine::Size& contentSize, int graphicsType)
{
    auto* bubble = new SpeechBubble();
    if (!bubble->initWithContentSize(contentSize, graphicsType))
    {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

bool SpeechBubble::initWithContentSize(const engine::Size& contentSize, int graphicsType)
{
    // Content of 200 by 100 asks for a bubble of 273 by 156.
    return init(engine::Size(contentSize.width + kMarginWidth, contentSize.height + kMarginHeight), graphicsType);
}

bool SpeechBubble::init(const engine::Size& requested, int graphicsType)
{
    if (!Node::init())
        return false;
    BubbleFrames frames{};
    if (!framesOf(graphicsType, frames))
    {
        engine::showMessageBox("Speech bubble cannot be initialized without graphics!", "Oops");
        return false;
    }
    auto piece = [this](const char* frame, const engine::Vec2& position, const engine::Vec2& anchor, float rotation) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
        // An empty sprite stands in for a missing frame, so the measuring and placing below still
        // have a node to work on.
        if (sprite == nullptr)
            sprite = engine::Sprite::create();
        sprite->setAnchorPoint(anchor);
        sprite->setPosition(position);
        sprite->setRotation(rotation);
        addChild(sprite);
        return sprite;
    };

    // Measured before placing: the pieces' frames decide the smallest bubble.
    mpTailCorner = piece(frames.tail, engine::Vec2(0, 0), engine::Vec2(0, 0), 0);
    const engine::Size tail = mpTailCorner->getContentSize();
    mpUpperLeft = piece(frames.corner, engine::Vec2(0, 0), engine::Vec2(0, 1), 0);
    const engine::Size corner = mpUpperLeft->getContentSize();
    mpUpperEdge = piece(frames.edge, engine::Vec2(0, 0), engine::Vec2(0, 1), 0);
    const float edge = mpUpperEdge->getContentSize().width;

    // With a tail of 40, a corner of 20 and an edge of 10, the width is at least 70, which leaves
    // room for one edge tile.
    const float width = std::max(requested.width, corner.width + tail.width + edge);
    const float height = std::max(requested.height, corner.height + tail.height + edge);
    // With those pieces and a width of 273, (273 - 40 - 20) / 10 stretches the edge 21.3 times. An
    // edge without width gives 0 and no division by 0.
    const float tilesX = edge > 0 ? (width - tail.width - corner.width) / edge : 0.0f;
    const float tilesY = edge > 0 ? (height - tail.height - corner.height) / edge : 0.0f;

    mpUpperLeft->setPosition(engine::Vec2(tail.width - corner.width, height));
    // The corner turns about its own upper left point: 90 degrees clockwise swings it down and
    // left, into the bubble.
    mpUpperRight = piece(frames.corner, engine::Vec2(width, height), engine::Vec2(0, 1), 90);
    mpLowerRight = piece(frames.corner, engine::Vec2(width, tail.height - corner.height), engine::Vec2(0, 1), 180);
    mpUpperEdge->setPosition(engine::Vec2(tail.width, height));
    mpUpperEdge->setScaleX(tilesX);
    mpLowerEdge = piece(frames.edge, engine::Vec2(tail.width, tail.height - corner.height), engine::Vec2(1, 1), 180);
    mpLowerEdge->setScaleX(tilesX);
    mpLeftEdge = piece(frames.edge, engine::Vec2(tail.width - corner.width, tail.height), engine::Vec2(0, 1), -90);
    // The scale acts along the piece's own x axis, before the turn, so on the upright sides it
    // stretches the height, hence tilesY.
    mpLeftEdge->setScaleX(tilesY);
    mpRightEdge = piece(frames.edge, engine::Vec2(width, tail.height), engine::Vec2(1, 1), 90);
    mpRightEdge->setScaleX(tilesY);
    mpFill = piece(frames.fill, engine::Vec2(tail.width, tail.height), engine::Vec2(0, 0), 0);
    mpFill->setScale(tilesX, tilesY);
    setContentSize(engine::Size(width, height));
    return true;
}

engine::Vec2 SpeechBubble::GetContentCenter() const
{
    const engine::Size size = mpFill->getContentSize();
    const engine::Size scaled(size.width * mpFill->getScaleX(), size.height * mpFill->getScaleY());
    const engine::Vec2 anchor = mpFill->getAnchorPoint();
    // In the 273 by 156 bubble, a fill picture of 10 by 10 is stretched to 213 by 96 from (40,
    // 40), so its centre is (146.5, 88).
    return mpFill->getPosition() - engine::Vec2(anchor.x * scaled.width, anchor.y * scaled.height) +
           engine::Vec2(scaled.width / 2, scaled.height / 2);
}
