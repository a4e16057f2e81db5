/*
 * Draws a live KVScene into an off-screen texture, saves that as an image file, and then undoes
 * its changes to the scene. DecorateSceneScreenshot adds the crest, glow and star, hides the
 * interface nodes, moves or enlarges the scene so that the map fills the picture, and renders. The
 * work happens within one call, so a change made on the way in needs its counterpart on the way
 * out. The star comes from renderLevelStar, which renders it into its own texture before the main
 * pass begins.
 */
#include "Kingdom/DecorateSceneScreenshot.h"

#include "Almanac/SetScreenshotNodesParent.h"
#include "UI/CoatOfArms.h"
#include "UI/KVScene.h"
#include "UI/TopBar.h"

#include "base/Log.h"
#include "director/Director.h"
#include "math/Mat4.h"
#include "renderer/RenderTexture.h"
#include "renderer/Renderer.h"
#include "scene/Sprite.h"
#include "textures/Image.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kPictureWidth = 1137;
constexpr int kPictureHeight = 768;
// Heights relative to the window's centre: -384 + 110 = -274 places the crest, 384 - 120 = 264 the
// star. With the window centred in the picture that is 110 above the bottom edge and 120 below the
// top.
constexpr float kCoatRise = -kPictureHeight / 2.0f + 110.0f;
constexpr float kStarRise = kPictureHeight / 2.0f - 120.0f;
constexpr float kCoatReferenceWidth = 325.0f;
constexpr float kGlowToCoat = 1.8953847f;

// The player's level star, drawn once into a texture of its own size.
engine::RenderTexture* renderLevelStar(engine::Renderer* renderer)
{
    engine::Sprite* star = TopBar::CreateLevelBadge();
    if (star == nullptr)
        return nullptr;
    const engine::Size size = star->getContentSize();
    engine::RenderTexture* texture =
        engine::RenderTexture::create(std::max(1, static_cast<int>(size.width)), std::max(1, static_cast<int>(size.height)));
    if (texture == nullptr)
        return nullptr;
    const engine::Vec2 anchor = star->getAnchorPoint();
    engine::Mat4 shift;
    // Moving the badge by its anchor offset brings its lower left corner to the texture's origin:
    // an 80 x 60 badge at position zero, anchored at its middle, moves by (40, 30). Without this
    // only a quarter of it would land in the texture.
    engine::Mat4::createTranslation(anchor.x * size.width, anchor.y * size.height, 0.0f, &shift);
    texture->beginWithClear(0, 0, 0, 0);
    star->visit(renderer, shift, true);
    texture->end();
    renderer->render();
    return texture;
}

} // namespace

bool DecorateSceneScreenshot(const std::string& fileName, engine::Size& outSize, KVScene* scene,
                             std::vector<engine::Node*>& hiddenNodes, std::vector<engine::Node*>& overlayNodes,
                             const std::vector<engine::Node*>& followerNodes,
                             const std::function<void(bool)>& onPrepare, const engine::Size& captureSize,
                             const engine::Vec2& mapOrigin)
{
    outSize = engine::Size(kPictureWidth, kPictureHeight);
    engine::Director* director = engine::Director::getInstance();
    // Nothing is hidden or added yet, so this exit needs no undo and `onPrepare` is not called;
    // `outSize` is already set.
    if (scene == nullptr || director == nullptr)
    {
        engine::log("DecorateSceneScreenshot: no scene to capture; %s not written", fileName.c_str());
        return false;
    }
    engine::Renderer* renderer = director->getRenderer();
    const engine::Size window = director->getWinSize();
    const engine::Vec2 centre(window.width / 2, window.height / 2);

    std::vector<engine::Node*> topBarElements;
    if (TopBar* bar = scene->GetTopBar())
        topBarElements = bar->GetVisibleElements();

    // The decoration, every piece kept in place when the scene shifts.
    std::vector<engine::Node*> decoration;
    if (CoatOfArms* coat = CoatOfArms::createWithStyle(0))
    {
        const float coatWidth = coat->GetLayersBounds().size.width;
        // Evens out crests of different widths: at 325 the scale is 0.6 + 0.4 = 1, at 650 it is
        // 0.3 + 0.4 = 0.7, drawn 455 wide. A width of zero would divide by zero, so it takes scale
        // 1.
        const float scale = coatWidth > 0.0f ? 0.6f * kCoatReferenceWidth / coatWidth + 0.4f : 1.0f;
        coat->setPosition(centre + engine::Vec2(0.0f, kCoatRise));
        coat->setScale(scale);
        coat->setLocalZOrder(INT_MAX);
        overlayNodes.push_back(coat);
        decoration.push_back(coat);
        if (engine::Sprite* glow = engine::Sprite::createWithSpriteFrameName("stor_glow_01.png"))
        {
            // The glow follows the scaled crest, not its own image size: a 325 wide crest gets a
            // glow about 616 wide.
            const float glowWidth = glow->getContentSize().width;
            if (glowWidth > 0.0f && coatWidth > 0.0f)
                glow->setScale(kGlowToCoat * coatWidth * scale / glowWidth);
            glow->setPosition(coat->getPosition());
            glow->setLocalZOrder(INT_MAX - 1);
            overlayNodes.push_back(glow);
            decoration.push_back(glow);
        }
    }
    else
    {
        engine::log("DecorateSceneScreenshot: the crest could not be made; the picture goes without it");
    }
    if (engine::RenderTexture* star = renderLevelStar(renderer))
    {
        star->setPosition(centre + engine::Vec2(0.0f, kStarRise));
        star->setLocalZOrder(INT_MAX);
        overlayNodes.push_back(star);
        decoration.push_back(star);
    }
    SetScreenshotNodesParent(scene, overlayNodes, true);

    // Only what shows now is hidden, so that only that is shown again.
    hiddenNodes.insert(hiddenNodes.end(), topBarElements.begin(), topBarElements.end());
    // The filter must run before the first node is hidden. Filtering during hiding would drop the
    // second entry of a node listed twice.
    hiddenNodes.erase(std::remove_if(hiddenNodes.begin(), hiddenNodes.end(),
                                     [](engine::Node* node) { return node == nullptr || !node->isVisible(); }),
                      hiddenNodes.end());
    for (engine::Node* node : hiddenNodes)
        node->setVisible(false);
    if (onPrepare)
        onPrepare(false);

    bool written = false;
    engine::RenderTexture* target = engine::RenderTexture::create(kPictureWidth, kPictureHeight);
    if (target == nullptr)
    {
        engine::log("DecorateSceneScreenshot: no %d x %d target to draw into; %s not written", kPictureWidth,
                    kPictureHeight, fileName.c_str());
    }
    else
    {
        const engine::Vec2 position = scene->getPosition();
        const engine::Vec2 anchor = scene->getAnchorPoint();
        const float sceneScale = scene->getScale();
        const engine::Size size = scene->getContentSize();
        engine::Vec2 placed((kPictureWidth - size.width) / 2, (kPictureHeight - size.height) / 2);
        // A map smaller than the picture is drawn larger until it covers it: no black band beside it.
        const float cover = captureSize.width > 0 && captureSize.height > 0
                                ? std::max({1.0f, kPictureWidth / captureSize.width, kPictureHeight / captureSize.height})
                                : 1.0f;
        // The map fills the picture from its left edge rather than leaving a strip beside it.
        const float left = std::max(0.0f, placed.x);
        const float right = mapOrigin.x + captureSize.width - size.width;
        // Takes a 1024 wide scene, so `left` is 56.5. A 1300 wide map at x -400 gives `right` =
        // -124 and shift 180.5: its right edge lands at 1137. A 1400 wide map at x -20 gives
        // `right` = 356 and shift -36.5: its left edge lands at 0.
        float shift = 0.0f;
        if (left > right)
            shift = left - right;
        else if (left > -mapOrigin.x)
            shift = -(left + mapOrigin.x);
        std::vector<engine::Node*> kept = decoration;
        kept.insert(kept.end(), followerNodes.begin(), followerNodes.end());
        // Where the decoration and followers stood in the picture, kept when the scene is scaled.
        std::vector<std::pair<engine::Vec2, float>> keptPlaces;
        if (cover > 1.0f)
        {
            const engine::Vec2 mapCentre = mapOrigin + engine::Vec2(captureSize.width / 2, captureSize.height / 2);
            // Puts the map's centre on the picture's centre. A 1000 x 600 map at the origin has
            // cover 1.28, so `scaled` is (568.5 - 640, 384 - 384) = (-71.5, 0) and 71.5 is cut off
            // on either side.
            const engine::Vec2 scaled = engine::Vec2(kPictureWidth / 2.0f, kPictureHeight / 2.0f) - mapCentre * cover;
            for (engine::Node* node : kept)
            {
                // A null node gets a placeholder, because the restore loop pairs `kept` and
                // `keptPlaces` by index.
                keptPlaces.emplace_back(node != nullptr ? node->getPosition() : engine::Vec2::ZERO,
                                        node != nullptr ? node->getScale() : 1.0f);
                if (node == nullptr)
                    continue;
                // Solves scaled + cover * p = placed + old position for p, so the node stays at
                // the same point of the picture; dividing its scale by `cover` keeps its size too.
                node->setPosition((placed + node->getPosition() - scaled) * (1.0f / cover));
                node->setScale(node->getScale() / cover);
            }
            placed = scaled;
            scene->setScale(cover);
        }
        else if (shift != 0.0f)
        {
            placed.x += shift;
            for (engine::Node* node : kept)
                if (node != nullptr)
                    node->setPositionX(node->getPositionX() - shift);
        }

        scene->setPosition(placed);
        // With the anchor at zero the scene scales from its lower left corner, which the placement
        // above relies on.
        scene->setAnchorPoint(engine::Vec2::ZERO);
        target->beginWithClear(0, 0, 0, 0);
        scene->visit(renderer, engine::Mat4::IDENTITY, true);
        target->end();
        renderer->render();

        if (engine::Image* image = target->newImage(true))
        {
            written = image->saveToFile(fileName, true);
            image->release();
        }
        if (!written)
            engine::log("DecorateSceneScreenshot: %s could not be written into the documents directory",
                        fileName.c_str());

        scene->setPosition(position);
        scene->setAnchorPoint(anchor);
        scene->setScale(sceneScale);
        // Must mirror the branch taken before drawing. After a plain shift only the followers are
        // moved back, since the decoration was made for this call and leaves the scene below.
        if (cover > 1.0f)
        {
            for (std::size_t i = 0; i < kept.size(); ++i)
                if (kept[i] != nullptr)
                {
                    kept[i]->setPosition(keptPlaces[i].first);
                    kept[i]->setScale(keptPlaces[i].second);
                }
        }
        else if (shift != 0.0f)
            for (engine::Node* node : followerNodes)
                if (node != nullptr)
                    node->setPositionX(node->getPositionX() + shift);
    }

    // Reached without a target as well, so the scene is restored and `onPrepare(true)` runs
    // whether or not a picture was written.
    SetScreenshotNodesParent(scene, overlayNodes, false);
    for (engine::Node* node : hiddenNodes)
        node->setVisible(true);
    if (onPrepare)
        onPrepare(true);
    return written;
}
