#include "Foundation/AtlasSet.h"

#include "Foundation/ContentLoader.h"

#include "data/FileUtils.h"
#include "director/Director.h"
#include "scene/SpriteFrameCache.h"
#include "textures/TextureCache.h"

#include <functional>
#include <memory>
#include <utility>

namespace {

enum class SheetState { IDLE, DECODING, LOADED, FAILED, LEFT_OUT };

std::string pictureOf(const std::string& plist)
{
    const std::size_t dot = plist.rfind('.');
    return (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
}

engine::TextureCache* textureCache()
{
    engine::Director* director = engine::Director::getInstance();
    return director != nullptr ? director->getTextureCache() : nullptr;
}

// The sheet under the format it asks for; the default format is the caller's again after.
bool loadSheetNow(const AtlasSet::Sheet& sheet, const engine::VariantMap* read = nullptr)
{
    using engine::Texture2D;
    const Texture2D::PixelFormat previous = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(sheet.format);
    const bool loaded = ContentLoader::loadSheet(sheet.plist, read);
    Texture2D::setDefaultAlphaPixelFormat(previous);
    return loaded;
}

// A large sheet's property list takes a frame or two to parse: the loader reads it after the picture's decode.
// Nothing when the list has no full path, which only the main thread may look up.
std::function<void()> readFramesAside(const std::string& plist, const std::shared_ptr<engine::VariantMap>& read)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(plist);
    if (path.empty() || !files->isAbsolutePath(path))
        return nullptr;
    return [files, path, read] { *read = files->getVariantMapFromFile(path); };
}

} // namespace

// Shared with the loader's callbacks, which may arrive after the set is gone.
struct AtlasSet::State
{
    std::vector<SheetState> states;
    bool alive = true;
};

AtlasSet::AtlasSet(std::vector<Sheet> sheets) : mSheets(std::move(sheets)), mpState(std::make_shared<State>())
{
    mpState->states.assign(mSheets.size(), SheetState::IDLE);
}

AtlasSet::~AtlasSet()
{
    mpState->alive = false;
}

void AtlasSet::Request()
{
    engine::TextureCache* cache = textureCache();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (std::size_t i = 0; i < mSheets.size(); ++i)
    {
        if (mpState->states[i] != SheetState::IDLE)
            continue;
        if (frames->isSheetLoaded(mSheets[i].plist))
        {
            mpState->states[i] = SheetState::LOADED;
            continue;
        }
        const std::string picture = pictureOf(mSheets[i].plist);
        if (cache == nullptr || engine::FileUtils::getInstance()->fullPathForFilename(picture).empty())
        {
            // Nothing to decode: the sheet's own loader says why, once.
            mpState->states[i] = loadSheetNow(mSheets[i]) ? SheetState::LOADED : SheetState::FAILED;
            continue;
        }
        mpState->states[i] = SheetState::DECODING;
        std::weak_ptr<State> weak = mpState;
        const Sheet sheet = mSheets[i];
        auto read = std::make_shared<engine::VariantMap>();
        cache->addImageAsync(
            picture,
            [weak, i, sheet, read](engine::Texture2D*) {
                const std::shared_ptr<State> state = weak.lock();
                if (state == nullptr || !state->alive || state->states[i] != SheetState::DECODING)
                    return;
                // With the picture cached this adds the frames and finds it there; without, or with a list
                // that did not read, the sheet's loader tries once more and names the file and the reason.
                state->states[i] = loadSheetNow(sheet, read->empty() ? nullptr : read.get()) ? SheetState::LOADED
                                                                                              : SheetState::FAILED;
            },
            sheet.format, readFramesAside(sheet.plist, read));
    }
}

void AtlasSet::LeaveOut(const std::string& plist)
{
    for (std::size_t i = 0; i < mSheets.size(); ++i)
        if (mSheets[i].plist == plist && mpState->states[i] == SheetState::IDLE)
            mpState->states[i] = SheetState::LEFT_OUT;
}

bool AtlasSet::IsReady() const
{
    for (SheetState state : mpState->states)
        if (state == SheetState::IDLE || state == SheetState::DECODING)
            return false;
    return true;
}

bool AtlasSet::IsRequested() const
{
    for (SheetState state : mpState->states)
        if (state != SheetState::IDLE)
            return true;
    return false;
}

void AtlasSet::LoadNow()
{
    for (std::size_t i = 0; i < mSheets.size(); ++i)
    {
        SheetState& state = mpState->states[i];
        if (state == SheetState::LOADED || state == SheetState::FAILED || state == SheetState::LEFT_OUT)
            continue;
        // A decode still under way finds the texture cached and adds nothing.
        state = loadSheetNow(mSheets[i]) ? SheetState::LOADED : SheetState::FAILED;
    }
}

void AtlasSet::Release()
{
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    engine::TextureCache* cache = textureCache();
    for (std::size_t i = 0; i < mSheets.size(); ++i)
    {
        // A sheet left out may have come in meanwhile for a scene that draws it.
        if (mpState->states[i] == SheetState::LOADED ||
            (mpState->states[i] == SheetState::LEFT_OUT && frames->isSheetLoaded(mSheets[i].plist)))
            frames->removeSpriteFramesFromFile(mSheets[i].plist);
        if (cache != nullptr)
            cache->removeTextureForKey(pictureOf(mSheets[i].plist));
    }
    Forget();
}

void AtlasSet::Forget()
{
    // Callbacks of the old requests belong to the old state.
    mpState->alive = false;
    mpState = std::make_shared<State>();
    mpState->states.assign(mSheets.size(), SheetState::IDLE);
}

std::vector<std::string> AtlasSet::Failed() const
{
    std::vector<std::string> failed;
    for (std::size_t i = 0; i < mSheets.size(); ++i)
        if (mpState->states[i] == SheetState::FAILED)
            failed.push_back(mSheets[i].plist);
    return failed;
}
