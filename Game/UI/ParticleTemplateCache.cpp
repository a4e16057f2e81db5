/*
 * Loads a particle file at most once per cache and hands callers copies of the kept template. The
 * name's hash picks a bucket, the full name picks the entry in it, and a miss parses the file,
 * retains the result and stores it. Callers get a copy even on the first call, so the template
 * itself stays unused until the cache is destroyed.
 */
#include "UI/ParticleTemplateCache.h"

#include "Foundation/MRWParticle.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "data/FileUtils.h"

namespace {

ParticleTemplateCache* spCache = nullptr;

const std::uint32_t kFnvOffsetBasis = 2166136261u;
const std::uint32_t kFnvPrime = 16777619u;

} // namespace

std::uint32_t GetParticleNameHash(const std::string& name)
{
    // An empty name skips the loop and hashes to the basis itself, 2166136261.
    std::uint32_t hash = kFnvOffsetBasis;
    for (char c : name)
    {
        // Widened from a signed byte: characters above 127 set the upper bits too.
        hash ^= static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
        hash *= kFnvPrime;
    }
    return hash;
}

ParticleTemplateCache* GetParticleTemplateCache()
{
    if (spCache == nullptr)
        spCache = new ParticleTemplateCache();
    return spCache;
}

MRWParticle* CreateCachedParticle(ParticleTemplateCache* cache, const std::string& fileName)
{
    ENGINE_ASSERT(cache != nullptr && "pass GetParticleTemplateCache()");
    // The map's key is signed, so hashes from 2147483648 up become negative keys.
    const auto key = static_cast<std::int32_t>(GetParticleNameHash(fileName));
    const auto found = cache->find(key);
    if (found != cache->end())
    {
        for (const auto& [name, particle] : found->second)
        {
            if (name == fileName)
                return MRWParticle::createCopy(particle);
        }
    }

    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(fileName);
    MRWParticle* particle = MRWParticle::create(path);
    if (particle == nullptr)
    {
        engine::log("CreateCachedParticle '%s' cannot be loaded", fileName.c_str());
        return nullptr;
    }
    // The cache's own reference; DestroyParticleTemplateCache gives it back.
    particle->retain();
    (*cache)[key].emplace_back(fileName, particle);
    return MRWParticle::createCopy(particle);
}

void DestroyParticleTemplateCache()
{
    if (spCache == nullptr)
        return;
    for (auto& [key, bucket] : *spCache)
    {
        for (auto& [name, particle] : bucket)
            particle->release();
    }
    delete spCache;
    // Without this the next GetParticleTemplateCache would return the deleted map.
    spCache = nullptr;
}
