/*
 * Owns the sprite records, finding their pictures by name in the engine's sprite frame cache. Each
 * record is stored under its own address, so a handle can be checked without dereferencing it. One
 * walk position is shared by all callers, so a new walk restarts any walk in progress.
 */
#include "Foundation/SamAnimSpriteStore.h"

#include "Foundation/SamAnimSprite.h"

#include "data/FileUtils.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

namespace SamAnim {

namespace {

SamAnimSpriteStore* spInstance = nullptr;

} // namespace

engine::Data ReadFileData(const std::string& path)
{
    if (path.empty())
        return {};
    return engine::FileUtils::getInstance()->getDataFromFile(path);
}

SamAnimSpriteStore* SamAnimSpriteStore::GetInstance()
{
    if (spInstance == nullptr)
        spInstance = new SamAnimSpriteStore();
    return spInstance;
}

void SamAnimSpriteStore::Destroy()
{
    delete spInstance;
    spInstance = nullptr;
}

// Starts at the end, so asking for a sprite before a walk has begun yields none.
SamAnimSpriteStore::SamAnimSpriteStore() : mWalkPosition(mmSprites.end()) {}

SamAnimSpriteStore::~SamAnimSpriteStore()
{
    for (auto& entry : mmSprites)
        delete entry.second;
    mmSprites.clear();
}

SamAnimSprite* SamAnimSpriteStore::LoadSprite(std::string path)
{
    const std::size_t slash = path.find_last_of("/\\");
    // "anim/arm.png" becomes "arm.png"; a path ending in a slash leaves an empty name and loads
    // nothing.
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return nullptr;
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (frame == nullptr)
        return nullptr;
    engine::Texture2D* texture = frame->getTexture();
    if (texture == nullptr)
        return nullptr;
    auto* sprite = new SamAnimSprite(texture, frame->getRect(), frame->isRotated());
    sprite->msFileName = name;
    mmSprites.emplace(sprite, sprite);
    return sprite;
}

void SamAnimSpriteStore::ReleaseSprite(SamAnimSprite* sprite)
{
    auto found = mmSprites.find(sprite);
    if (found == mmSprites.end())
        return;
    // Erasing invalidates an iterator to this entry only, so the walk position needs resetting
    // just in this case.
    if (found == mWalkPosition)
        mWalkPosition = mmSprites.end();
    delete found->second;
    mmSprites.erase(found);
}

void SamAnimSpriteStore::BeginSpriteWalk()
{
    mWalkPosition = mmSprites.begin();
}

bool SamAnimSpriteStore::NextSprite(SamAnimSprite*& sprite)
{
    if (mWalkPosition == mmSprites.end())
    {
        sprite = nullptr;
        return false;
    }
    sprite = mWalkPosition->second;
    // Steps on before returning, so the caller may release the sprite it was just given without
    // ending the walk.
    ++mWalkPosition;
    return true;
}

} // namespace SamAnim
