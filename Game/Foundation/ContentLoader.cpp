/*
 * Lets the engine load first and looks for a cause only when the result is unusable, so a
 * successful load costs no extra reading. The diagnosis then reads the property list, works out
 * which picture belongs to it and has pictureProblem decode that picture for a reason. Whatever
 * step stops it, the text found so far goes into the single warning.
 */
#include "Foundation/ContentLoader.h"

#include "base/Log.h"
#include "data/FileUtils.h"
#include "data/Variant.h"
#include "scene/ParticleSystemQuad.h"
#include "scene/SpriteFrameCache.h"
#include "textures/Image.h"

namespace {

// The pointer leads into `map`, which must outlive it. A missing key and a value of another type
// both give null.
const engine::VariantMap* mapAt(const engine::VariantMap& map, const char* key)
{
    const auto found = map.find(key);
    return found != map.end() && found->second.getType() == engine::Variant::Type::MAP ? &found->second.asVariantMap()
                                                                                       : nullptr;
}

std::string textAt(const engine::VariantMap& map, const char* key)
{
    const auto found = map.find(key);
    return found != map.end() ? found->second.asString() : std::string();
}

// Keeps the trailing slash so that a leaf can be appended directly: "fx/fire.plist" gives "fx/",
// and a path without a slash gives the empty text.
std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string leafOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The property list's map, or a reason it has none.
bool readPropertyList(const std::string& file, engine::VariantMap* out, std::string* problem)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(file))
    {
        *problem = "not found";
        return false;
    }
    *out = files->getVariantMapFromFile(files->fullPathForFilename(file));
    if (out->empty())
    {
        *problem = "not a property list, or empty";
        return false;
    }
    return true;
}

} // namespace

std::string ContentLoader::pictureProblem(const std::string& picture)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (picture.empty() || !files->isFileExist(picture))
        return "not found";
    // Decoded only to learn whether it can be; the release below balances this `new` on success
    // and failure alike.
    engine::Image* image = new engine::Image();
    std::string problem;
    if (!image->initWithImageFile(picture))
    {
        problem = image->getDecodeError();
        // Callers take the empty text as success, so a failure for which the decoder gives no
        // reason still needs one.
        if (problem.empty())
            problem = files->fullPathForFilename(picture) + ": unreadable, empty or not a picture";
    }
    image->release();
    return problem;
}

bool ContentLoader::loadSheet(const std::string& sheet, const engine::VariantMap* read)
{
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    if (read != nullptr)
        cache->addSpriteFramesWithFile(sheet, *read);
    else
        cache->addSpriteFramesWithFile(sheet);
    // The add calls report nothing here, so the cache itself is asked whether the sheet arrived.
    if (cache->isSheetLoaded(sheet))
        return true;

    engine::VariantMap dictionary;
    std::string problem;
    if (readPropertyList(sheet, &dictionary, &problem))
    {
        // The picture the cache looks for: the one the sheet names, else the sheet's own name.
        std::string picture;
        if (const engine::VariantMap* metadata = mapAt(dictionary, "metadata"))
            picture = textAt(*metadata, "textureFileName");
        // "ui/shop.plist" becomes "ui/shop.png".
        if (picture.empty())
            picture = sheet.substr(0, sheet.rfind('.')) + ".png";
        problem = pictureProblem(picture);
        // The list reads and the picture decodes, which leaves the frames as the cause.
        if (problem.empty())
            problem = "no usable frames";
        else
            problem = "picture " + picture + ": " + problem;
    }
    engine::log("ContentLoader::loadSheet: warning: sheet %s did not load: %s", sheet.c_str(), problem.c_str());
    return false;
}

engine::ParticleSystemQuad* ContentLoader::loadParticles(const std::string& file)
{
    engine::ParticleSystemQuad* particles = engine::ParticleSystemQuad::create(file);
    // A system can exist without its texture, so a non-null pointer alone does not count as
    // loaded.
    if (particles != nullptr && particles->getTexture() != nullptr)
        return particles;

    engine::VariantMap dictionary;
    std::string problem;
    if (readPropertyList(file, &dictionary, &problem))
    {
        // Only the leaf of the named picture is used, next to the particle file: "fx/fire.plist"
        // naming "art/spark.png" gives "fx/spark.png".
        const std::string picture = directoryOf(file) + leafOf(textAt(dictionary, "textureFileName"));
        if (particles == nullptr)
            problem = "not a particle file";
        else
        {
            // An empty reason means the picture decodes by itself, so the failure came later, in
            // making the texture.
            const std::string why = pictureProblem(picture);
            problem = "picture " + picture + ": " + (why.empty() ? "did not become a texture" : why);
        }
    }
    engine::log("ContentLoader::loadParticles: warning: %s did not load: %s", file.c_str(), problem.c_str());
    return particles;
}
