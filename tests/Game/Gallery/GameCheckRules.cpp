#include "GameCheckRules.h"

#include "UI/FingerPointer.h"
#include "UI/KVButton.h"
#include "UI/KVPopup.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/Notification.h"
#include "UI/RibbonLabel.h"
#include "Village/ScrollLayer.h"

#include "extension/ScrollView.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

#include <algorithm>

namespace gallery {

namespace {

bool isPanel(const engine::Node* node)
{
    return dynamic_cast<const KVPopup*>(node) != nullptr || dynamic_cast<const Notification*>(node) != nullptr;
}

// The bars and slices texts sit on.
bool isStrip(const engine::Node* node)
{
    return dynamic_cast<const KVScaleBar*>(node) != nullptr || dynamic_cast<const KVScale9Node*>(node) != nullptr;
}

// A ribbon's text is seen on its two quads, where the ribbon bends it: the text's share of the
// ribbon's width on each side of the seam, the quads' full height.
bool drawnOnRibbon(const engine::Node* label, float (&box)[4])
{
    const auto* ribbon = dynamic_cast<const RibbonLabel*>(label->getParent());
    if (ribbon == nullptr || ribbon->GetWidth() <= 0)
        return false;
    const engine::TexturedQuad& left = ribbon->GetQuad(RibbonLabel::kLeftQuad);
    const engine::TexturedQuad& right = ribbon->GetQuad(RibbonLabel::kRightQuad);
    const auto world = [ribbon](const engine::TexturedVertex& corner) {
        return ribbon->convertToWorldSpace(engine::Vec2(corner.position.x, corner.position.y));
    };
    const engine::Vec2 corners[] = {world(left.bl), world(left.tl), world(right.br), world(right.tr)};
    float bottom = corners[0].y, top = corners[0].y, outerLeft = corners[0].x, outerRight = corners[0].x;
    for (const engine::Vec2& corner : corners)
    {
        bottom = std::min(bottom, corner.y);
        top = std::max(top, corner.y);
        outerLeft = std::min(outerLeft, corner.x);
        outerRight = std::max(outerRight, corner.x);
    }
    const float seam = (world(left.br).x + world(left.tr).x) / 2;
    const float share = std::min(1.0f, ribbon->GetTextWidth() / ribbon->GetWidth());
    box[0] = seam - (seam - outerLeft) * share;
    box[1] = bottom;
    box[2] = seam + (outerRight - seam) * share;
    box[3] = top;
    return true;
}

// The close button every popup and bar hangs on its corner: style 4 with the cross.
bool isCloseButton(const engine::Node* node)
{
    const auto* button = dynamic_cast<const KVButton*>(node);
    if (button == nullptr || button->GetButtonStyle() != 4 || button->GetNormalIcon() == nullptr)
        return false;
    const engine::SpriteFrame* cross = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("x_icon.png");
    const engine::Sprite* icon = button->GetNormalIcon();
    return cross != nullptr && icon->getTexture() == cross->getTexture() && icon->getTextureRect().equals(cross->getRect());
}

} // namespace

void gameCheckRules(CheckRules& rules)
{
    rules.isPanel = isPanel;
    rules.isStrip = isStrip;
    rules.drawnElsewhere = drawnOnRibbon;
    // The village map and the lists scroll: what lies past their edge is reached by dragging them.
    rules.scrolls = [](const engine::Node* node) {
        return dynamic_cast<const ScrollLayer*>(node) != nullptr ||
               dynamic_cast<const engine::extension::ScrollView*>(node) != nullptr;
    };
    rules.overhangs = isCloseButton;
    // The tutorial's finger taps on what it shows, over its words, while it moves.
    rules.points = [](const engine::Node* node) { return dynamic_cast<const FingerPointer*>(node) != nullptr; };
}

} // namespace gallery
