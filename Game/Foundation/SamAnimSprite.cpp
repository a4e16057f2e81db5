/*
 * Builds the textured quad for one sprite image from a rectangle on a texture sheet. The
 * constructor prepares the quad and passes on to the texture assignment, which takes a reference,
 * converts points to pixels and fills in texture coordinates, positions and colours. The
 * destructor drops that reference.
 */
#include "Foundation/SamAnimSprite.h"

#include "director/Director.h"
#include "math/Rect.h"
#include "textures/Texture2D.h"

namespace SamAnim {

SamAnimSprite::SamAnimSprite(engine::Texture2D* texture, const engine::Rect& rectInPoints, bool rotated)
{
    // Comes first because a null texture makes the assignment return early, leaving the quad as
    // set here.
    engine::initQuad(mCorners);
    AssignTexture(texture, rectInPoints, rotated);
}

SamAnimSprite::~SamAnimSprite()
{
    if (mpTexture != nullptr)
        mpTexture->release();
}

void SamAnimSprite::AssignTexture(engine::Texture2D* texture, const engine::Rect& rectInPoints, bool rotated)
{
    if (texture == nullptr)
        return;
    // Retaining before releasing keeps the texture alive when the same one is assigned again.
    texture->retain();
    if (mpTexture != nullptr)
        mpTexture->release();
    mpTexture = texture;

    engine::Director* director = engine::Director::getInstance();
    const float scale = director != nullptr ? director->getContentScaleFactor() : 1.0f;
    const float x = rectInPoints.origin.x * scale;
    const float y = rectInPoints.origin.y * scale;
    const float w = rectInPoints.size.width * scale;
    const float h = rectInPoints.size.height * scale;
    const float texW = static_cast<float>(texture->getPixelsWide());
    const float texH = static_cast<float>(texture->getPixelsHigh());

    // The sheet holds a rotated image turned a quarter clockwise: h across, w down.
    const float left = x / texW;
    const float top = y / texH;
    if (!rotated)
    {
        const float right = (x + w) / texW;
        const float bottom = (y + h) / texH;
        mCorners.tl.texCoord = {left, top};
        mCorners.bl.texCoord = {left, bottom};
        mCorners.tr.texCoord = {right, top};
        mCorners.br.texCoord = {right, bottom};
    }
    else
    {
        // Width and height swap on the sheet. A 30 by 20 image at (10, 40) on a 100 by 200 sheet
        // spans 0.1 to 0.3 across and 0.2 to 0.35 down, and its own top-left corner sits at the
        // sheet's (0.3, 0.2).
        const float right = (x + h) / texW;
        const float bottom = (y + w) / texH;
        mCorners.tl.texCoord = {right, top};
        mCorners.bl.texCoord = {left, top};
        mCorners.tr.texCoord = {right, bottom};
        mCorners.br.texCoord = {left, bottom};
    }

    // Uses the unrotated size, so a rotated image is drawn upright; centring on the origin lets
    // the object matrix place its middle.
    mCorners.tl.position = engine::Vec3(-w / 2, h / 2, 0);
    mCorners.bl.position = engine::Vec3(-w / 2, -h / 2, 0);
    mCorners.tr.position = engine::Vec3(w / 2, h / 2, 0);
    mCorners.br.position = engine::Vec3(w / 2, -h / 2, 0);
    const engine::Color4B white(255, 255, 255, 255);
    mCorners.tl.color = mCorners.bl.color = mCorners.tr.color = mCorners.br.color = white;
}

} // namespace SamAnim
