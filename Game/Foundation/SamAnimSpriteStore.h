#pragma once

#include "data/Data.h"

#include <map>
#include <string>

namespace SamAnim {

struct SamAnimSprite;

// The whole file through the engine's file utilities; empty when the name is empty or nothing
// could be read.
engine::Data ReadFileData(const std::string& path);

// Every sprite image that animations draw from. Handles (record addresses) stay valid until
// released or until the store is destroyed; holders own nothing. Main thread only.
class SamAnimSpriteStore
{
public:
    // Made on first use; never null.
    static SamAnimSpriteStore* GetInstance();
    static void Destroy();

    SamAnimSpriteStore(const SamAnimSpriteStore&) = delete;
    SamAnimSpriteStore& operator=(const SamAnimSpriteStore&) = delete;

    // A new record for the frame named by the path's last component, each call its own; null
    // when no frame of that name is cached or it has no texture.
    SamAnimSprite* LoadSprite(std::string path);
    // Null or an unknown handle changes nothing. Releasing the record under the walk ends it.
    void ReleaseSprite(SamAnimSprite* sprite);

    // Walks the records in ascending order of their handles.
    void BeginSpriteWalk();
    bool NextSprite(SamAnimSprite*& sprite);

    std::size_t GetSpriteCount() const { return mmSprites.size(); }

private:
    SamAnimSpriteStore();
    ~SamAnimSpriteStore();

    std::map<SamAnimSprite*, SamAnimSprite*> mmSprites; // owns the records
    std::map<SamAnimSprite*, SamAnimSprite*>::iterator mWalkPosition;
};

} // namespace SamAnim
