/*
 * Shows an arrow sprite that bobs without end, while fades on the parent node control its
 * visibility. The bob runs on the sprite and the fades on the node, so neither disturbs the other.
 */
#include "Tutorial/TutorialArrow.h"

#include "actions/EaseSineInOut.h"
#include "actions/FadeIn.h"
#include "actions/FadeOut.h"
#include "actions/MoveBy.h"
#include "actions/RepeatForever.h"
#include "actions/Sequence.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

using namespace engine;

TutorialArrow* TutorialArrow::create()
{
    TutorialArrow* arrow = new TutorialArrow();
    if (!arrow->init())
    {
        delete arrow;
        return nullptr;
    }
    arrow->autorelease();
    return arrow;
}

bool TutorialArrow::init()
{
    if (!Node::init())
        return false;
    // Without its frame the arrow has no sprite; it still fades, with nothing to show.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("tutorial_arrow.png"))
        mpArrow = Sprite::createWithSpriteFrame(frame);
    if (mpArrow != nullptr)
    {
        // The anchor is the sprite's bottom centre, which moves between 20 and 0 above the node's
        // origin. The two moves cancel out, so repeating them causes no drift.
        mpArrow->setAnchorPoint(Vec2(0.5f, 0.0f));
        mpArrow->setPosition(Vec2(0.0f, 20.0f));
        addChild(mpArrow);
        // The easing wraps the whole bob, not each move.
        mpArrow->runAction(RepeatForever::create(EaseSineInOut::create(
            Sequence::create(MoveBy::create(0.4f, Vec2(0, -20)), MoveBy::create(0.4f, Vec2(0, 20))))));
    }
    // Without this the node's fades would not reach the sprite.
    setCascadeOpacityEnabled(true);
    return true;
}

void TutorialArrow::FadeIn()
{
    setOpacity(0);
    runAction(EaseSineInOut::create(engine::FadeIn::create(0.3f)));
}

void TutorialArrow::FadeOut()
{
    // The node stays in its parent at zero opacity; removing it is up to the caller.
    runAction(EaseSineInOut::create(engine::FadeOut::create(0.2f)));
}
