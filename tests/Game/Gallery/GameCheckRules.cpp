#include "GameCheckRules.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "UI/BottomMenuBar.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/FingerPointer.h"
#include "UI/KVButton.h"
#include "UI/KVPopup.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/Notification.h"
#include "UI/RibbonLabel.h"
#include "Village/ScrollLayer.h"

#include "director/Director.h"
#include "extension/ScrollView.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>
#include <string>
#include <vector>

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
    // A collected piece leaves its board and flies over the side panel into its counter.
    rules.points = [](const engine::Node* node) {
        return dynamic_cast<const FingerPointer*>(node) != nullptr ||
               (dynamic_cast<const Puzzle*>(node) != nullptr && dynamic_cast<const Board*>(node->getParent()) == nullptr);
    };
}

} // namespace gallery

namespace gallery {

namespace {

struct Box
{
    float left = 0, bottom = 0, right = 0, top = 0;
    bool empty() const { return right <= left || top <= bottom; }
    float area() const { return empty() ? 0.0f : (right - left) * (top - bottom); }
};

Box intersection(const Box& a, const Box& b)
{
    return {std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right), std::min(a.top, b.top)};
}

Box worldBox(const engine::Node* node, float width, float height)
{
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const engine::Vec2& corner : {engine::Vec2(0, 0), engine::Vec2(width, 0), engine::Vec2(0, height),
                                       engine::Vec2(width, height)})
    {
        const engine::Vec2 world = node->convertToWorldSpace(corner);
        box.left = std::min(box.left, world.x);
        box.right = std::max(box.right, world.x);
        box.bottom = std::min(box.bottom, world.y);
        box.top = std::max(box.top, world.y);
    }
    return box;
}

bool shown(const engine::Node* node)
{
    for (; node != nullptr; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

// The drawn sprites under node, united.
void drawnBox(const engine::Node* node, Box& box)
{
    if (!node->isVisible())
        return;
    const engine::Size size = node->getContentSize();
    if (dynamic_cast<const engine::Sprite*>(node) != nullptr && size.width > 0 && size.height > 0)
    {
        const Box own = worldBox(node, size.width, size.height);
        if (box.empty())
            box = own;
        else
            box = {std::min(box.left, own.left), std::min(box.bottom, own.bottom), std::max(box.right, own.right),
                   std::max(box.top, own.top)};
    }
    for (const engine::Node* child : node->getChildren())
        drawnBox(child, box);
}

template <typename T> void collect(engine::Node* node, std::vector<T*>& found)
{
    if (auto* typed = dynamic_cast<T*>(node))
        found.push_back(typed);
    for (engine::Node* child : node->getChildren())
        collect(child, found);
}

std::string pathOf(const engine::Node* node)
{
    std::string path;
    for (; node != nullptr; node = node->getParent())
    {
        int status = 0;
        char* readable = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
        const std::string name = status == 0 && readable != nullptr ? readable : typeid(*node).name();
        std::free(readable);
        path = name + (path.empty() ? "" : "/" + path);
    }
    return path;
}

std::string figure(const char* format, const Box& box)
{
    char text[160];
    std::snprintf(text, sizeof text, format, box.left, box.bottom, box.right, box.top);
    return text;
}

void checkBoard(Board* board, std::vector<Finding>& findings)
{
    const float area = Board::kCellSize * Board::kAreaCells;
    Box inside = worldBox(board, area, area);
    // A grid other than 6 x 6 is framed closer by the border's inner copy.
    if (board->mpBorder != nullptr)
        for (const engine::Node* copy : board->mpBorder->getChildren())
            if (copy->getLocalZOrder() == -1 && copy->isVisible())
                inside = intersection(inside, worldBox(copy, copy->getContentSize().width, copy->getContentSize().height));
    // Pieces of the rows in play; the rows above wait out of sight for their fall.
    std::vector<Puzzle*> pieces;
    collect(board, pieces);
    const float cell = inside.right - inside.left > 0 ? (inside.right - inside.left) / Board::kAreaCells : 0.0f;
    for (Puzzle* piece : pieces)
    {
        if (!shown(piece))
            continue;
        const engine::Size size = piece->getContentSize();
        const Box own = worldBox(piece, size.width, size.height);
        const float centreY = (own.bottom + own.top) / 2;
        if (centreY > inside.top + cell)
            continue;
        // A piece at rest in its cell shows its whole picture; one on its way (falling in, flying
        // out) may pass a third of its box under the frame.
        const engine::Vec2 cellPosition = board->GetCellPosition(piece->miColumn, piece->miRow);
        const bool atRest = piece->getPosition().distance(cellPosition) < 0.5f;
        Box picture;
        for (const engine::Node* child : piece->getChildren())
            drawnBox(child, picture);
        const Box& judged = atRest && !picture.empty() ? picture : own;
        const float share = atRest && !picture.empty() ? 0.9f : 2.0f / 3.0f;
        const Box seen = intersection(judged, inside);
        const float height = judged.top - judged.bottom;
        const float width = judged.right - judged.left;
        if (judged.empty() ||
            ((seen.top - seen.bottom) >= height * share - 1 && (seen.right - seen.left) >= width * share - 1))
            continue;
        findings.push_back({"board", pathOf(piece), figure("piece (%.0f, %.0f)-(%.0f, %.0f) passes its frame", judged)});
    }
    Box frame;
    drawnBox(board, frame);
    if (!frame.empty() && frame.bottom < -1.0f)
        findings.push_back({"board", pathOf(board), figure("frame (%.0f, %.0f)-(%.0f, %.0f) passes the screen's lower edge", frame)});
}

} // namespace

std::vector<Finding> gameFindings(engine::Node* root)
{
    std::vector<Finding> findings;
    std::vector<Board*> boards;
    collect(root, boards);
    for (Board* board : boards)
    {
        if (shown(board))
            checkBoard(board, findings);
    }

    std::vector<BottomBarButtonSprite*> buttons;
    std::vector<EntityGraphicalRepresentation*> buildings;
    collect(root, buttons);
    collect(root, buildings);
    for (BottomBarButtonSprite* button : buttons)
    {
        if (!shown(button))
            continue;
        const Box own = worldBox(button, button->getContentSize().width, button->getContentSize().height);
        for (EntityGraphicalRepresentation* building : buildings)
        {
            Box drawn;
            drawnBox(building, drawn);
            if (!shown(building) || drawn.empty())
                continue;
            // A button over a fifth of itself of a building hides what the player came to tap.
            if (intersection(own, drawn).area() > own.area() / 5)
                findings.push_back({"bar", pathOf(button),
                                    figure("button (%.0f, %.0f)-(%.0f, %.0f) lies over a building", own)});
        }
    }
    return findings;
}

} // namespace gallery
