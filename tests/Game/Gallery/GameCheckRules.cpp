#include "GameCheckRules.h"

#include "UI/FingerPointer.h"
#include "UI/KVPopup.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/Notification.h"
#include "UI/RibbonLabel.h"
#include "Village/ScrollLayer.h"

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

} // namespace

void gameCheckRules(CheckRules& rules)
{
    rules.isPanel = isPanel;
    rules.isStrip = isStrip;
    rules.drawnElsewhere = drawnOnRibbon;
    // The village map scrolls: what lies past the screen's edge is reached by dragging it.
    rules.scrolls = [](const engine::Node* node) { return dynamic_cast<const ScrollLayer*>(node) != nullptr; };
    // The tutorial's finger taps on what it shows, over its words, while it moves.
    rules.points = [](const engine::Node* node) { return dynamic_cast<const FingerPointer*>(node) != nullptr; };
}

} // namespace gallery
