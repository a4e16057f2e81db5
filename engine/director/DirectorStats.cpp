// The Director's statistics display: frame rate, draw calls and vertices in the bottom-left
// corner, drawn with label atlases over the stored character-map image.
#include "director/DirectorStats.h"

#include "base/Log.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "director/DirectorStatsImage.h"
#include "renderer/Renderer.h"
#include "text/LabelAtlas.h"
#include "textures/Image.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include <cstdint>

namespace engine {

namespace {

const char* const STATS_TEXTURE_KEY = "/en_fps_images";
// These must match the cell size of the embedded image, or the atlas cuts its glyphs at the wrong
// places.
constexpr int CELL_WIDTH = 12;
constexpr int CELL_HEIGHT = 32;

// The figures the labels show now, so that their texts change only with them.
std::int64_t s_shownBatches = 0;
std::int64_t s_shownVertices = 0;

// Hands back a label that carries a reference of its own, which the Director gives up through
// releaseStatsLabels.
LabelAtlas* makeStatsLabel(const std::string& text, Texture2D* texture, float contentScale)
{
    LabelAtlas* label = LabelAtlas::create();
    label->retain();
    label->setIgnoreContentScaleFactor(true);
    label->initWithString(text, texture, CELL_WIDTH, CELL_HEIGHT, '.');
    // The cells are measured in pixels, so the scale undoes the content scale factor: at a factor
    // of 2 the label is scaled by 0.5 and a 32-pixel cell stands 16 points high.
    label->setScale(1.0f / contentScale);
    return label;
}

} // namespace

void releaseStatsLabels(LabelAtlas*& rateLabel, LabelAtlas*& batchesLabel,
                        LabelAtlas*& verticesLabel)
{
    safeRelease(rateLabel);
    safeRelease(batchesLabel);
    safeRelease(verticesLabel);
}

void Director::createStatsLabel()
{
    // On a rebuild the old labels and the cache entry go first, so that addImage below does not
    // meet the earlier texture under the same key.
    if (_rateLabel != nullptr || _batchesLabel != nullptr || _verticesLabel != nullptr)
    {
        releaseStatsLabels(_rateLabel, _batchesLabel, _verticesLabel);
        _textureCache->removeTextureForKey(STATS_TEXTURE_KEY);
        FileUtils::getInstance()->purgeFullPathCache();
    }

    // The default format is shared by the whole program, so it is changed for this one texture and
    // put back on both ways out; otherwise later textures would take it over.
    const Texture2D::PixelFormat kept = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    auto* image = new Image();
    // If the image cannot be read, all three labels stay null and showStats goes no further than
    // its frame counting.
    if (!image->initWithImageData(getStatsImageData(), getStatsImageLength()))
    {
        image->release();
        Texture2D::setDefaultAlphaPixelFormat(kept);
        return;
    }
    Texture2D* texture = _textureCache->addImage(image, STATS_TEXTURE_KEY);
    image->release();

    _rateLabel = makeStatsLabel("00.0", texture, _contentScaleFactor);
    _batchesLabel = makeStatsLabel("000", texture, _contentScaleFactor);
    _verticesLabel = makeStatsLabel("00000", texture, _contentScaleFactor);
    Texture2D::setDefaultAlphaPixelFormat(kept);
    // New labels show none of the figures yet.
    s_shownBatches = 0;
    s_shownVertices = 0;

    // The row height is cut to whole points: a factor of 1 gives 22, a factor of 1.5 gives 14
    // (from 14.67). In the second case the rows sit 0, 14 and 28 points above the visible origin.
    const auto spacing = static_cast<float>(static_cast<int>(22.0f / _contentScaleFactor));
    const Vec2 origin = getVisibleOrigin();
    _verticesLabel->setPosition(origin + Vec2(0.0f, 2.0f * spacing));
    _batchesLabel->setPosition(origin + Vec2(0.0f, spacing));
    _rateLabel->setPosition(origin);
}

void Director::showStats()
{
    // Both sums also grow while the display is off, so the first rate shown after switching it on
    // averages every frame since the last reset.
    ++_rateFrames;
    _rateTime += _frameDelta;
    if (!_showStatistics || _rateLabel == nullptr || _batchesLabel == nullptr ||
        _verticesLabel == nullptr)
        return;

    // Averaging over more than 0.1 s keeps the figure readable: with frames of 0.03 s the fourth
    // one reaches 0.12 s and gives 4 / 0.12 = 33.3. The test also keeps the divisor above zero
    // when deltas are 0.
    if (_rateTime > 0.1f)
    {
        _frameRate = static_cast<float>(_rateFrames) / _rateTime;
        _rateFrames = 0;
        _rateTime = 0.0f;
        _rateLabel->setString(formatToString("%.1f / %.3f", _frameRate, _frameDuration));
    }
    const std::int64_t batches = _renderer->getDrawnBatches();
    // An unchanged count leaves the label alone; after a rebuild, a count of 0 therefore keeps the
    // starting text "000".
    if (batches != s_shownBatches)
    {
        // The number is padded to six places, so 42 gets four spaces before it and the digits stay
        // aligned on the right; the spaces come before '.' in the character map and draw nothing.
        _batchesLabel->setString(
            formatToString("GL calls:%6lu", static_cast<unsigned long>(batches)));
        s_shownBatches = batches;
    }
    const std::int64_t vertices = _renderer->getDrawnVertices();
    if (vertices != s_shownVertices)
    {
        _verticesLabel->setString(
            formatToString("GL verts:%6lu", static_cast<unsigned long>(vertices)));
        s_shownVertices = vertices;
    }

    // The labels are visited by hand with an identity parent transform, so their positions count
    // directly as scene coordinates.
    _verticesLabel->visit(_renderer, Mat4::IDENTITY, false);
    _batchesLabel->visit(_renderer, Mat4::IDENTITY, false);
    _rateLabel->visit(_renderer, Mat4::IDENTITY, false);
}

} // namespace engine
