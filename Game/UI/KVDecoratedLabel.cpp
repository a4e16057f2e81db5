/*
 * Builds a row of picture, text and mirrored picture as the children of one node. Creation makes
 * all three pieces before adding them and ends in the layout, which places them and sets the
 * node's size from their sizes. A later text change runs the same layout again, so the row closes
 * up or widens round the new text.
 */
#include "UI/KVDecoratedLabel.h"

#include "Foundation/LocalisationManager.h"

#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <new>

using engine::Size;
using engine::Vec2;

KVDecoratedLabel* KVDecoratedLabel::create(const std::string& imageName, const std::string& text,
                                           const engine::Color3B& color, int fontStyle, float spacing)
{
    auto* label = new (std::nothrow) KVDecoratedLabel();
    if (label == nullptr || !label->init(imageName, text, color, fontStyle, spacing))
    {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool KVDecoratedLabel::init(const std::string& imageName, const std::string& text, const engine::Color3B& color,
                            int fontStyle, float spacing)
{
    const LocalisationManager* localisation = LocalisationManager::GetInstance();
    if (!Node::init() || localisation == nullptr)
        return false;
    mfSpacing = spacing;
    mpLabel = localisation->CreateLabel(text, fontStyle, engine::TextHAlignment::LEFT, 0);
    if (mpLabel == nullptr)
        return false;
    mpLabel->setColor(color);
    mpLeftDecoration = engine::Sprite::createWithSpriteFrameName(imageName);
    mpRightDecoration = engine::Sprite::createWithSpriteFrameName(imageName);
    // Without the picture, not even its placeholder: no label to decorate.
    if (mpLeftDecoration == nullptr || mpRightDecoration == nullptr)
        return false;
    mpRightDecoration->setFlippedX(true);
    addChild(mpLeftDecoration);
    addChild(mpLabel);
    addChild(mpRightDecoration);
    Layout();
    return true;
}

void KVDecoratedLabel::SetText(const std::string& text)
{
    // Needs a label that init has made. The new string changes the label's width, so the right
    // picture and the node's size are out of date until the layout has run.
    mpLabel->setString(text);
    Layout();
}

void KVDecoratedLabel::Layout()
{
    const Size left = mpLeftDecoration->getContentSize();
    const Size right = mpRightDecoration->getContentSize();
    const Size label = mpLabel->getContentSize();
    const float height = std::max({left.height, right.height, label.height});
    mpLeftDecoration->setPosition(left.width / 2, height / 2);
    // The sums below work with centres, so the label's anchor is put in its middle.
    mpLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    // With pictures 20 wide, a label 100 wide and spacing 5, the centres fall at 10, 75 and 140
    // and the node is 150 wide, which is where the right picture ends.
    mpLabel->setPosition(mpLeftDecoration->getPositionX() + left.width / 2 + mfSpacing + label.width / 2, height / 2);
    mpRightDecoration->setPosition(mpLabel->getPositionX() + label.width / 2 + mfSpacing + right.width / 2, height / 2);
    setContentSize(Size(left.width + label.width + right.width + 2 * mfSpacing, height));
}
