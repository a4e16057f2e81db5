/*
 * Creates a GL texture from raw bytes, mip levels or an Image, and keeps size, format and sampling
 * state beside its GL name. initWithImage chooses the path: plain pixels go through
 * convertDataToFormat, and all paths end in initWithMipmaps, which generates the name and uploads
 * the levels. A picture can instead go up in slices: initStorageForImage or initWithStorage
 * provides the level, then uploadImageRows fills it through updateWithData. For plain images the
 * premultiplied state is taken last, because initialisation resets it. A name is deleted only
 * while the context it was recorded with is current.
 */
#include "textures/Texture2D.h"

#include "base/Configuration.h"
#include "base/Log.h"
#include "director/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "textures/HeldTextureStorage.h"
#include "textures/Image.h"
#include "textures/TextureUploads.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

using PixelFormat = Texture2D::PixelFormat;

// One running total shared by all textures; a level allocated without pixels adds nothing to it.
std::int64_t s_bytesUploaded = 0;

// Picks the largest of 8, 4, 2 and 1 that divides the row's byte count, so that the stride GL
// assumes equals the tightly packed row. An RGB888 row of 5 pixels takes 15 bytes and gets 1,
// while one of 6 pixels takes 18 bytes and gets 2.
GLint unpackAlignmentFor(int mipmapsNum, const Texture2D::PixelFormatInfo& info, int width)
{
    // One alignment serves the whole chain while the rows shrink from level to level: an RGB565
    // row of 4 pixels takes 8 bytes, but the next levels have rows of 4 and 2 bytes, so only 1
    // suits every level.
    if (mipmapsNum > 1 || info.compressed)
        return 1;
    const unsigned int rowBytes = static_cast<unsigned int>(width) * info.bpp / 8;
    if (rowBytes % 8 == 0)
        return 8;
    if (rowBytes % 4 == 0)
        return 4;
    if (rowBytes % 2 == 0)
        return 2;
    return 1;
}

// The limit of 16 keeps the loop finite where glGetError goes on reporting an error, as it can
// without a usable context.
void drainGLErrors()
{
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

} // namespace

Texture2D::Texture2D() = default;

// In another context the same number may name an unrelated texture, so the name is then left
// alone.
Texture2D::~Texture2D()
{
    safeRelease(_shaderProgram);
    if (_name != 0 && GL::isCurrentContext(_glContext))
        deleteName();
}

// Reads the current format and size to report RGBA8888 storage, so it must run before those fields
// take the values of a new texture. It leaves _name as it was: a caller that goes on using the
// object has to overwrite it.
void Texture2D::deleteName()
{
    if (_pixelFormat == PixelFormat::RGBA8888)
        HeldTextureStorage::deleting(_name, _pixelsWide, _pixelsHigh);
    GL::deleteTexture(_name);
    HeldTextureStorage::deleted();
}

std::string Texture2D::getDescription() const
{
    return formatToString("<Texture2D | Name = %u | Dimensions = %ld x %ld | Coordinates = (%.2f, %.2f)>", _name,
                          static_cast<long>(_pixelsWide), static_cast<long>(_pixelsHigh), _maxS, _maxT);
}

bool Texture2D::initWithData(const void* data, std::int64_t dataLength, PixelFormat pixelFormat, int pixelsWide,
                             int pixelsHigh, const Size& /*contentSize*/)
{
    MipmapInfo mipmap;
    // The cast only satisfies MipmapInfo's pointer type; the upload reads these bytes and does not
    // write them.
    mipmap.address = static_cast<unsigned char*>(const_cast<void*>(data));
    mipmap.len = static_cast<std::int32_t>(dataLength);
    return initWithMipmaps(&mipmap, 1, pixelFormat, pixelsWide, pixelsHigh);
}

bool Texture2D::initWithMipmaps(const MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide,
                                int pixelsHigh)
{
    if (_name != 0)
    {
        if (GL::isCurrentContext(_glContext))
            deleteName();
        // Cleared even when the name could not be deleted here, so that a refusal below leaves an
        // object without a texture and not one with a stale name.
        _name = 0;
    }
    if (mipmapsNum < 1 || mipmaps == nullptr || pixelsWide <= 0 || pixelsHigh <= 0)
        return false;
    const auto row = getPixelFormatInfoMap().find(pixelFormat);
    if (row == getPixelFormatInfoMap().end())
        return false;
    const PixelFormatInfo& info = row->second;
    const Configuration* configuration = Configuration::getInstance();
    // Support for any one compressed family passes this test; a format that GL itself refuses
    // shows up in the glGetError check after its upload.
    if (info.compressed && !configuration->supportsPVRTC() && !configuration->supportsETC() &&
        !configuration->supportsS3TC() && !configuration->supportsATITC())
        return false;

    // GL reads a whole plain level from the pointer, whatever length it came with.
    int width = pixelsWide, height = pixelsHigh;
    // The whole chain is checked before the first GL call. A 3 x 2 level in RGB888 needs 3 * 2 *
    // 24 / 8 = 18 bytes. A null address passes with any length, since it asks for storage without
    // pixels.
    for (int i = 0; i < mipmapsNum; ++i)
    {
        const std::int64_t needed = std::int64_t(width) * height * info.bpp / 8;
        if (!info.compressed && mipmaps[i].address != nullptr && mipmaps[i].len < needed)
            return false;
        // Each side halves, rounding down but never below 1: 5 x 2 is followed by 2 x 1 and then 1
        // x 1.
        width = std::max(width >> 1, 1);
        height = std::max(height >> 1, 1);
    }

    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignmentFor(mipmapsNum, info, pixelsWide));
    glGenTextures(1, &_name);
    _glContext = GL::currentContextSerial();
    GL::bindTexture2D(_name);
    // Must be set before setTexParameters, which reads it: a mipmap filter on a texture with a
    // single level would leave the texture incomplete, and it would not sample its pixels.
    _hasMipmaps = mipmapsNum > 1;
    setTexParameters(_antialiasEnabled);
    // Plain OpenGL ES 2 samples a texture whose sides are not powers of two only with clamped
    // wrapping.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Earlier, unrelated errors must not fail this upload.
    drainGLErrors();
    width = pixelsWide;
    height = pixelsHigh;
    for (int i = 0; i < mipmapsNum; ++i)
    {
        if (info.compressed)
            glCompressedTexImage2D(GL_TEXTURE_2D, i, info.internalFormat, width, height, 0, mipmaps[i].len,
                                   mipmaps[i].address);
        else
            glTexImage2D(GL_TEXTURE_2D, i, static_cast<GLint>(info.internalFormat), width, height, 0, info.format,
                         info.type, mipmaps[i].address);
        // Plain levels count what GL reads and not the length supplied, which may be larger.
        if (mipmaps[i].address != nullptr)
            s_bytesUploaded += info.compressed ? mipmaps[i].len : std::int64_t(width) * height * info.bpp / 8;
        // The error queue was emptied before the loop, so an error found here comes from this
        // level's upload.
        if (glGetError() != GL_NO_ERROR)
            return false;
        width = std::max(width >> 1, 1);
        height = std::max(height >> 1, 1);
    }

    _contentSize = Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _pixelFormat = pixelFormat;
    _maxS = 1.0f;
    _maxT = 1.0f;
    _hasPremultipliedAlpha = false;
    setGLProgram(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE));
    return true;
}

bool Texture2D::initWithImage(Image* image)
{
    return initWithImage(image, PixelFormat::NONE);
}

// The requested format matters only for a plain image with one level; mip chains and compressed
// blocks go up in the format the image already has.
bool Texture2D::initWithImage(Image* image, PixelFormat format)
{
    if (image == nullptr)
        return false;
    const int maxTextureSize = Configuration::getInstance()->getMaxTextureSize();
    if (image->getWidth() > maxTextureSize || image->getHeight() > maxTextureSize)
        return false;

    const int width = image->getWidth();
    const int height = image->getHeight();
    if (image->getNumberOfMipmaps() > 1)
        return initWithMipmaps(image->getMipmaps(), image->getNumberOfMipmaps(), image->getRenderFormat(), width,
                               height);
    if (image->isCompressed())
    {
        MipmapInfo mipmap;
        mipmap.address = image->getData();
        mipmap.len = static_cast<std::int32_t>(image->getDataLen());
        return initWithMipmaps(&mipmap, 1, image->getRenderFormat(), width, height);
    }

    // An image without pixels would have GL read from nowhere.
    if (image->getData() == nullptr)
        return false;
    const PixelFormat wanted = format == PixelFormat::NONE ? getDefaultAlphaPixelFormat() : format;
    unsigned char* converted = nullptr;
    std::int64_t convertedLength = 0;
    const PixelFormat uploaded = convertDataToFormat(image->getData(), image->getDataLen(), image->getRenderFormat(),
                                                     wanted, &converted, &convertedLength);
    const bool initialised = initWithData(converted, convertedLength, uploaded, width, height,
                                          Size(static_cast<float>(width), static_cast<float>(height)));
    // An unconverted pointer is the image's own buffer and stays with the image. GL has copied the
    // pixels by now, so a converted buffer can go at once.
    if (converted != image->getData())
        std::free(converted);

    takePremultipliedStateOf(image);
    return initialised;
}

// The process-wide PVR setting decides only for PVR files whose own state is unknown; other files
// with an unknown state count as not premultiplied.
void Texture2D::takePremultipliedStateOf(Image* image)
{
    if (image->isPremultipliedAlphaStateKnown())
        _hasPremultipliedAlpha = image->hasPremultipliedAlpha();
    else
        _hasPremultipliedAlpha = image->getFileType() == Image::Format::PVR && getPVRv2HasAlphaPremultiplied();
}

// Repeats the choices initWithImage makes for plain images, so that storage allocated ahead has
// the format uploadImageRows will convert to.
Texture2D::PixelFormat Texture2D::storageFormatFor(Image* image, PixelFormat format)
{
    // The height test also protects the division by the height further down.
    if (image == nullptr || image->getNumberOfMipmaps() > 1 || image->isCompressed() || image->getData() == nullptr ||
        image->getHeight() <= 0)
        return PixelFormat::NONE;
    const int maxTextureSize = Configuration::getInstance()->getMaxTextureSize();
    if (image->getWidth() > maxTextureSize || image->getHeight() > maxTextureSize)
        return PixelFormat::NONE;
    const PixelFormat wanted = format == PixelFormat::NONE ? getDefaultAlphaPixelFormat() : format;
    // One row converted tells the format the whole image would be uploaded in.
    unsigned char* converted = nullptr;
    std::int64_t convertedLength = 0;
    const PixelFormat uploaded = convertDataToFormat(image->getData(), image->getDataLen() / image->getHeight(),
                                                     image->getRenderFormat(), wanted, &converted, &convertedLength);
    if (converted != image->getData())
        std::free(converted);
    return uploaded;
}

bool Texture2D::initStorageForImage(Image* image, PixelFormat format)
{
    const PixelFormat uploaded = storageFormatFor(image, format);
    if (uploaded == PixelFormat::NONE)
        return false;
    const int width = image->getWidth();
    const int height = image->getHeight();
    // With a null pointer glTexImage2D allocates the level but leaves its contents undefined until
    // rows are uploaded.
    if (!initWithData(nullptr, 0, uploaded, width, height, Size(static_cast<float>(width), static_cast<float>(height))))
        return false;
    takePremultipliedStateOf(image);
    return true;
}

// Adopts `name`: once accepted, it is deleted by deleteName like a name generated here. Refused
// arguments leave both the present texture and `name` as they were.
bool Texture2D::initWithStorage(GLuint name, Image* image, PixelFormat storageFormat)
{
    if (name == 0 || image == nullptr || getPixelFormatInfoMap().count(storageFormat) == 0)
        return false;
    if (_name != 0 && GL::isCurrentContext(_glContext))
        deleteName();
    _name = name;
    _glContext = GL::currentContextSerial();
    GL::bindTexture2D(_name);
    _hasMipmaps = false;
    setTexParameters(_antialiasEnabled);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _pixelsWide = image->getWidth();
    _pixelsHigh = image->getHeight();
    _contentSize = Size(static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh));
    _pixelFormat = storageFormat;
    _maxS = 1.0f;
    _maxT = 1.0f;
    _hasPremultipliedAlpha = false;
    setGLProgram(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE));
    takePremultipliedStateOf(image);
    return true;
}

bool Texture2D::uploadImageRows(Image* image, int firstRow, int rowCount)
{
    // Together these tests also prove that _pixelsHigh is at least 1, so the division below is
    // valid: firstRow is at least 0, rowCount at least 1, and their sum at most _pixelsHigh.
    if (image == nullptr || image->getData() == nullptr || image->getWidth() != _pixelsWide ||
        image->getHeight() != _pixelsHigh || firstRow < 0 || rowCount <= 0 || firstRow + rowCount > _pixelsHigh)
        return false;
    // Relies on rows of equal length: a 4 x 100 image of 1600 bytes has 16 bytes a row, so row 10
    // starts at byte 160.
    const std::int64_t rowBytes = image->getDataLen() / _pixelsHigh;
    const unsigned char* rows = image->getData() + rowBytes * firstRow;
    unsigned char* converted = nullptr;
    std::int64_t convertedLength = 0;
    const PixelFormat format = convertDataToFormat(rows, rowBytes * rowCount, image->getRenderFormat(), _pixelFormat,
                                                   &converted, &convertedLength);
    // Rows that could not be converted come back in the image's format, and the comparison lets
    // them through only if the texture uses that format too.
    const bool uploaded = format == _pixelFormat && updateWithData(converted, 0, firstRow, _pixelsWide, rowCount);
    // The comparison is with `rows` and not with the image's buffer: an unconverted slice points
    // into the middle of that buffer and must not be freed.
    if (converted != rows)
        std::free(converted);
    return uploaded;
}

// The caller supplies a rectangle inside level 0 and width * height tightly packed pixels. True
// means that the upload was issued; GL errors are not read here.
bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height)
{
    if (_name == 0)
        return false;
    const auto row = getPixelFormatInfoMap().find(_pixelFormat);
    if (row == getPixelFormatInfoMap().end() || row->second.compressed)
        return false;
    // The rows are packed as for this width: an alignment left by another texture would read past them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignmentFor(1, row->second, width));
    GL::bindTexture2D(_name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, row->second.format, row->second.type, data);
    s_bytesUploaded += std::int64_t(width) * height * row->second.bpp / 8;
    return true;
}

// Acts on whichever texture is bound, so callers bind theirs first. GL has no mipmap filters for
// magnification, hence only the minification filter depends on _hasMipmaps.
void Texture2D::setTexParameters(bool antiAlias)
{
    GLint minFilter = 0;
    if (antiAlias)
        minFilter = _hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
    else
        minFilter = _hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, antiAlias ? GL_LINEAR : GL_NEAREST);
}

// Before a texture exists only the choice is recorded; initWithMipmaps and initWithStorage apply
// it later.
void Texture2D::setAntiAliasTexParameters()
{
    if (_antialiasEnabled)
        return;
    _antialiasEnabled = true;
    if (_name == 0)
        return;
    GL::bindTexture2D(_name);
    setTexParameters(true);
}

void Texture2D::setAliasTexParameters()
{
    if (!_antialiasEnabled)
        return;
    _antialiasEnabled = false;
    if (_name == 0)
        return;
    GL::bindTexture2D(_name);
    setTexParameters(false);
}

// The division happens on each call, so a new scale factor takes effect at once: 200 pixels are
// 100 points at a factor of 2.
Size Texture2D::getContentSize() const
{
    const Director* director = Director::getInstance();
    const float scale = director != nullptr ? director->getContentScaleFactor() : 1.0f;
    return Size(_contentSize.width / scale, _contentSize.height / scale);
}

unsigned int Texture2D::getBitsPerPixelForFormat() const
{
    return getBitsPerPixelForFormat(_pixelFormat);
}

// Retaining comes first because `program` may be the one already held: releasing its last
// reference before that would destroy it.
void Texture2D::setGLProgram(GLProgram* program)
{
    safeRetain(program);
    safeRelease(_shaderProgram);
    _shaderProgram = program;
}

std::int64_t textureBytesUploaded()
{
    return s_bytesUploaded;
}

} // namespace engine
