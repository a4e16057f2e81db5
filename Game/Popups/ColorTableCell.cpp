/*
 * Builds one square swatch from a tile, a frame and a selection border inside a container, and can
 * swap that container for an add button. The node tree holds the pieces, and the cell keeps plain
 * pointers to those it changes later. The setters work on an existing cell, so a recycled one
 * takes a new colour through initWithColor without being rebuilt.
 */
#include "Popups/ColorTableCell.h"

#include "UI/KVScale9Node.h"

#include "scene/Sprite.h"

#include <new>

namespace {

constexpr float kTileSize = 65.0f;
constexpr float kTileInset = 2.5f;
constexpr float kBorderSize = 71.0f;
constexpr float kPressedScale = 0.9f;
constexpr int kAddButtonZOrder = 100;

} // namespace

// A cell that fails to initialise is deleted directly, as it is not yet in the autorelease pool. A
// successful one is autoreleased, so the caller must add it to a parent or retain it to keep it.
ColorTableCell* ColorTableCell::create()
{
    auto* cell = new (std::nothrow) ColorTableCell();
    if (cell == nullptr)
        return nullptr;
    if (!cell->initCell())
    {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool ColorTableCell::initCell()
{
    if (!Node::init())
        return false;
    setContentSize(engine::Size(kSize, kSize));
    mpContainer = engine::Node::create();
    mpContainer->setContentSize(engine::Size(kSize, kSize));
    // The centred anchor makes SetPressed shrink the swatch towards its middle instead of a
    // corner.
    mpContainer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpContainer->setPosition(kSize / 2, kSize / 2);
    addChild(mpContainer);
    // A missing piece leaves the swatch without that layer rather than without a cell.
    mpTile = KVScale9Node::create("tile_04_01.png", "tile_04_02.png", "tile_04_03.png", engine::Size(kTileSize, kTileSize));
    if (mpTile != nullptr)
    {
        mpTile->setPosition(kTileInset, kTileInset);
        mpContainer->addChild(mpTile, 0);
    }
    if (KVScale9Node* frame =
            KVScale9Node::create("tile_border_03.png", "tile_border_04.png", "", engine::Size(kTileSize, kTileSize)))
    {
        frame->setPosition(kTileInset, kTileInset);
        mpContainer->addChild(frame, 1);
    }
    mpSelectionBorder =
        KVScale9Node::create("tile_border_01.png", "tile_border_02.png", "", engine::Size(kBorderSize, kBorderSize));
    if (mpSelectionBorder != nullptr)
    {
        // Counted from the same corner, the border runs from -0.5 to 70.5 and the tile from 2.5 to
        // 67.5, leaving a rim of 3 units on each side.
        mpSelectionBorder->setPosition(-0.5f, -0.5f);
        mpSelectionBorder->setVisible(false);
        mpContainer->addChild(mpSelectionBorder, 2);
    }
    return true;
}

bool ColorTableCell::initWithColor(const engine::Color3B& color)
{
    mcColor = color;
    if (mpTile != nullptr)
        mpTile->SetPiecesColor(color);
    // A recycled cell may have shown the add button, which would leave its container hidden.
    SetShowsAddButton(false);
    return true;
}

void ColorTableCell::SetShowsAddButton(bool shows)
{
    mbShowsAddButton = shows;
    if (shows)
    {
        if (mpAddButton == nullptr)
        {
            mpAddButton = engine::Sprite::createWithSpriteFrameName("add_color_btn.png");
            if (mpAddButton != nullptr)
            {
                mpAddButton->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
                mpAddButton->setPosition(kSize / 2, kSize / 2);
                // Added to the cell itself, not the container, so it stays visible when the
                // container is hidden below.
                addChild(mpAddButton, kAddButtonZOrder);
            }
        }
        // A button kept from an earlier call may still have its pressed scale.
        if (mpAddButton != nullptr)
            mpAddButton->setScale(1.0f);
        mpContainer->setVisible(false);
        return;
    }
    if (mpAddButton != nullptr)
    {
        // The pointer is cleared along with the removal, since the node may be freed here; the
        // next request creates a new sprite.
        mpAddButton->removeFromParentAndCleanup(true);
        mpAddButton = nullptr;
    }
    mpContainer->setVisible(true);
}

void ColorTableCell::SetPressed(bool pressed)
{
    const float scale = pressed ? kPressedScale : 1.0f;
    if (mpAddButton != nullptr)
        mpAddButton->setScale(scale);
    // The container is scaled even while hidden, so it has the right size when it replaces the
    // button.
    mpContainer->setScale(scale);
}

void ColorTableCell::SetSelected(bool selected)
{
    if (mpSelectionBorder != nullptr)
        mpSelectionBorder->setVisible(selected);
}

bool ColorTableCell::IsSelected() const
{
    // The border's visibility is the only record of the selection, so a cell without a border
    // reports false even after SetSelected(true).
    return mpSelectionBorder != nullptr && mpSelectionBorder->isVisible();
}
