/*
 * Makes textures from text drawn by the platform. Measuring and drawing both start in textRequest,
 * which checks the input, turns points into pixels and builds the alignment flags, so that both
 * work from the same request. Drawn pixels become a texture through a temporary Image and
 * initWithImage; updateWithString writes into the present storage instead when size and
 * premultiplied state match.
 */
#include "textures/Texture2D.h"

#include "director/Director.h"
#include "platform/DeviceText.h"
#include "text/FontDefinition.h"
#include "textures/Image.h"

#include <cstdlib>

namespace engine {

namespace {

// The definition in pixels and the alignment the text is drawn with; false for an empty text or
// an unknown vertical alignment.
bool textRequest(const char* text, const FontDefinition& textDefinition, FontDefinition& scaled, int& alignment)
{
    if (text == nullptr || text[0] == '\0')
        return false;

    alignment = 0;
    switch (textDefinition.vertAlignment)
    {
    case TextVAlignment::TOP:
        alignment = kTextAlignTop;
        break;
    case TextVAlignment::CENTER:
        alignment = kTextAlignCenterVertical;
        break;
    case TextVAlignment::BOTTOM:
        alignment = kTextAlignBottom;
        break;
    default:
        return false;
    }
    if (textDefinition.alignment == TextHAlignment::LEFT)
        alignment |= kTextAlignLeft;
    else if (textDefinition.alignment == TextHAlignment::CENTER)
        alignment |= kTextAlignCenterHorizontal;
    else
        alignment |= kTextAlignRight;

    const Director* director = Director::getInstance();
    const float scale = director != nullptr ? director->getContentScaleFactor() : 1.0f;
    scaled = textDefinition;
    // The cast drops the fraction: size 15 at a factor of 1.5 is 22.5 and is drawn at 22.
    scaled.fontSize = static_cast<int>(static_cast<float>(textDefinition.fontSize) * scale);
    scaled.dimensions = Size(textDefinition.dimensions.width * scale, textDefinition.dimensions.height * scale);
    scaled.stroke.strokeSize = textDefinition.stroke.strokeSize * scale;
    // Switched off in the copy only, so the caller's definition keeps its shadow setting.
    scaled.shadow.shadowEnabled = false;
    return true;
}

// The text's premultiplied RGBA pixels; null for an empty text, an unknown vertical alignment or
// nothing drawn.
Data renderText(const char* text, const FontDefinition& textDefinition, int& width, int& height,
                bool& premultiplied)
{
    FontDefinition scaled;
    int alignment = 0;
    if (!textRequest(text, textDefinition, scaled, alignment))
        return Data();
    return getTextureDataForText(text, scaled, alignment, width, height, premultiplied);
}

} // namespace

bool Texture2D::measureString(const char* text, const FontDefinition& textDefinition, Size& contentSize)
{
    FontDefinition scaled;
    int alignment = 0;
    int width = 0;
    int height = 0;
    if (!textRequest(text, textDefinition, scaled, alignment) ||
        !measureTextForDefinition(text, scaled, alignment, width, height))
        return false;
    // Undoes the scaling of textRequest, so the size comes back in points: 300 pixels are 150
    // points at a factor of 2.
    const Director* director = Director::getInstance();
    const float scale = director != nullptr ? director->getContentScaleFactor() : 1.0f;
    contentSize = Size(static_cast<float>(width) / scale, static_cast<float>(height) / scale);
    return true;
}

bool Texture2D::initWithString(const char* text, const FontDefinition& textDefinition)
{
    int width = 0;
    int height = 0;
    bool premultiplied = false;
    const Data pixels = renderText(text, textDefinition, width, height, premultiplied);
    if (pixels.isNull())
        return false;
    return initWithTextPixels(pixels, width, height, premultiplied);
}

bool Texture2D::initWithTextPixels(const Data& pixels, int width, int height, bool premultiplied)
{
    // Through an image, so the texture keeps the premultiplied state of the pixels and blends
    // them as such.
    auto* image = new Image();
    // initWithImage runs only if the image accepted the pixels. Without an explicit format it
    // stores them in the process-wide default one.
    const bool made = image->initWithRawData(pixels.getBytes(), pixels.getSize(), width, height, 8, premultiplied) &&
                      initWithImage(image);
    image->release();
    return made;
}

// The text is drawn before the texture is touched, so a failed drawing returns with the old
// picture intact.
bool Texture2D::updateWithString(const char* text, const FontDefinition& textDefinition)
{
    int width = 0;
    int height = 0;
    bool premultiplied = false;
    const Data pixels = renderText(text, textDefinition, width, height, premultiplied);
    if (pixels.isNull())
        return false;
    // The premultiplied state has to match as well, because updateWithData replaces pixels without
    // changing that flag, and the new text would be blended wrongly.
    if (_name == 0 || width != _pixelsWide || height != _pixelsHigh || premultiplied != _hasPremultipliedAlpha)
        return initWithTextPixels(pixels, width, height, premultiplied);

    unsigned char* converted = nullptr;
    std::int64_t convertedLength = 0;
    // The texture may hold a smaller format than the drawn RGBA8888. If it is RGBA8888 itself,
    // nothing is converted and the drawn buffer, still owned by `pixels`, is uploaded directly.
    const PixelFormat format = convertDataToFormat(pixels.getBytes(), pixels.getSize(), PixelFormat::RGBA8888,
                                                   _pixelFormat, &converted, &convertedLength);
    const bool updated = format == _pixelFormat && updateWithData(converted, 0, 0, width, height);
    if (converted != pixels.getBytes())
        std::free(converted);
    // Where the drawn pixels cannot be brought into the texture's format, the texture is built
    // again from them.
    return updated || initWithTextPixels(pixels, width, height, premultiplied);
}

} // namespace engine
