#include "textures/Texture2D.h"

#include "core/Director.h"
#include "platform/DeviceText.h"
#include "text/FontDefinition.h"
#include "textures/Image.h"

namespace engine {

bool Texture2D::initWithString(const char* text, const FontDefinition& textDefinition)
{
    if (text == nullptr || text[0] == '\0')
        return false;

    int alignment = 0;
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
    FontDefinition scaled = textDefinition;
    scaled.fontSize = static_cast<int>(static_cast<float>(textDefinition.fontSize) * scale);
    scaled.dimensions = Size(textDefinition.dimensions.width * scale, textDefinition.dimensions.height * scale);
    scaled.stroke.strokeSize = textDefinition.stroke.strokeSize * scale;
    scaled.shadow.shadowEnabled = false;

    int width = 0;
    int height = 0;
    bool premultiplied = false;
    const Data pixels = getTextureDataForText(text, scaled, alignment, width, height, premultiplied);
    if (pixels.isNull())
        return false;

    // Through an image, so the texture keeps the premultiplied state of the pixels and blends
    // them as such.
    auto* image = new Image();
    const bool made = image->initWithRawData(pixels.getBytes(), pixels.getSize(), width, height, 8, premultiplied) &&
                      initWithImage(image);
    image->release();
    return made;
}

} // namespace engine
