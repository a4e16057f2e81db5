#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class MRWParticle;

// Parsed particle files by the FNV-1a hash of their name. Each template keeps its name beside
// it, so two names of one hash still get their own effects.
using ParticleTemplateCache = std::map<std::int32_t, std::vector<std::pair<std::string, MRWParticle*>>>;

// FNV-1a over the name's characters taken as signed bytes, as the cache keys were always made.
std::uint32_t GetParticleNameHash(const std::string& name);

// The process-wide cache, created empty on first use.
ParticleTemplateCache* GetParticleTemplateCache();
// A new autoreleased system from the file's template; the file is read on the first call only.
// Null, caching nothing, when the file cannot be loaded.
MRWParticle* CreateCachedParticle(ParticleTemplateCache* cache, const std::string& fileName);
// Releases every template and forgets the cache; the next use starts a new one.
void DestroyParticleTemplateCache();
