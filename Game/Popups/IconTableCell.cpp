/*
 * Draws one crest in a table cell that can be refilled. create builds the fixed parts once: a
 * container, a transparent tile and a hidden selection border. SetCrestDefinition then swaps the
 * icon on that tile and turns it into a silhouette if the Profile does not have the crest
 * unlocked. Selection is separate from the crest and lives in the border's visibility.
 */
#include "Popups/IconTableCell.h"

#include "Config/CrestDefinition.h"
#include "Progress/Profile.h"
#include "UI/KVScale9Node.h"

#include "renderer/GLProgramCache.h"
#include "scene/Sprite.h"

#include <new>

namespace {

constexpr float kSize = 70.0f;
constexpr float kTileSize = 65.0f;
// Tile and border are centred on the 70 point cell: (70 - 65) / 2 gives the tile's 2.5 offset, (70
// - 71) / 2 the border's -0.5.
constexpr float kBorderSize = 71.0f;
constexpr float kIconScale = 0.5f;
const engine::Color3B kSilhouette(195, 171, 140);
const char kShapeShader[] = "ShapeShader";

// Without a profile a crest counts as locked.
bool unlocked(const CrestDefinition* crest)
{
    const Profile* profile = Profile::GetInstance();
    return profile != nullptr && profile->IsCrestUnlocked(crest->miId);
}

} // namespace

IconTableCell* IconTableCell::create()
{
    auto* cell = new (std::nothrow) IconTableCell();
    if (cell == nullptr)
        return nullptr;
    if (!cell->initCell())
    {
        delete cell;
        return nullptr;
    }
    // The cell is handed over autoreleased, so the caller has to add it to a parent or retain it
    // to keep it.
    cell->autorelease();
    return cell;
}

bool IconTableCell::initCell()
{
    if (!Node::init())
        return false;
    setContentSize(engine::Size(kSize, kSize));
    mpContainer = engine::Node::create();
    mpContainer->setContentSize(engine::Size(kSize, kSize));
    // A middle anchor makes a scaled container shrink or grow around the cell's centre.
    mpContainer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpContainer->setPosition(kSize / 2, kSize / 2);
    addChild(mpContainer);
    mpTile = KVScale9Node::create("tile_04_01.png", "tile_04_02.png", "tile_04_03.png", engine::Size(kTileSize, kTileSize));
    if (mpTile != nullptr)
    {
        mpTile->setPosition(2.5f, 2.5f);
        // Only what the tile holds is seen.
        mpTile->setOpacity(0);
        mpContainer->addChild(mpTile);
    }
    mpSelectionBorder =
        KVScale9Node::create("tile_border_01.png", "tile_border_02.png", "", engine::Size(kBorderSize, kBorderSize));
    if (mpSelectionBorder != nullptr)
    {
        mpSelectionBorder->setPosition(-0.5f, -0.5f);
        mpSelectionBorder->setVisible(false);
        mpContainer->addChild(mpSelectionBorder, 2);
    }
    return true;
}

void IconTableCell::SetCrestDefinition(const CrestDefinition* crest)
{
    if (mpIcon != nullptr)
    {
        mpIcon->removeFromParentAndCleanup(true);
        // Cleared at once, because the early returns below would otherwise leave a pointer to the
        // removed sprite.
        mpIcon = nullptr;
    }
    mpCrest = crest;
    mbSilhouette = false;
    if (crest == nullptr)
        return;
    // A fresh sprite each time, so that no silhouette of a crest locked before remains.
    mpIcon = engine::Sprite::createWithSpriteFrameName(crest->msImageName);
    // With no sprite for the image name the cell shows nothing, but GetCrest still returns the
    // crest.
    if (mpIcon == nullptr)
        return;
    mpIcon->setScale(kIconScale);
    // If the tile could not be created, the icon hangs directly in the container.
    engine::Node* holder = mpTile != nullptr ? static_cast<engine::Node*>(mpTile) : mpContainer;
    mpIcon->setPosition(kTileSize / 2, kTileSize / 2);
    holder->addChild(mpIcon, 1);
    if (!unlocked(crest))
    {
        // Without the shader the icon is merely tinted; it counts as a silhouette either way.
        if (engine::GLProgram* shape = engine::GLProgramCache::getInstance()->getGLProgram(kShapeShader))
            mpIcon->setGLProgram(shape);
        mpIcon->setColor(kSilhouette);
        mbSilhouette = true;
    }
}

void IconTableCell::SetSelected(bool selected)
{
    if (mpSelectionBorder != nullptr)
        mpSelectionBorder->setVisible(selected);
}

bool IconTableCell::IsSelected() const
{
    // Without a border the cell reports unselected, even after SetSelected(true).
    return mpSelectionBorder != nullptr && mpSelectionBorder->isVisible();
}
