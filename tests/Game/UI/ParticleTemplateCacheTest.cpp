/*
 * Checks the cache that turns a particle file into a template on first use and makes later systems
 * of that name from it. Each test gets a temporary bundle with a texture and three small particle
 * files, so it can remove or add a file between two calls and see whether the cache went back to
 * disk. The cache is one shared object behind GetParticleTemplateCache, so the fixture destroys it
 * both before and after a test. The hash is checked on its own first, because two of the bundle's
 * names are picked to collide under it.
 */
#include "UI/ParticleTemplateCache.h"

#include "Foundation/MRWParticle.h"
#include "UIStage.h"

#include "platform/FileUtilsApple.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

TEST(ParticleNameHashTest, IsFnv1aOverSignedBytes)
{
    struct Case
    {
        const char* name;
        // Sign extension is what separates the two variants: byte C3 enters the XOR as 0xFFFFFFC3
        // and so flips the upper 24 bits too.
        std::uint32_t hash;
    };
    // "é" is C3 A9: as signed bytes it differs from the byte-wise 0x1E9DE8C1.
    const Case cases[] = {{"", 2166136261u}, {"a", 0xE40C292Cu}, {"\xC3\xA9", 0x3CFA68C1u},
                          {"costarring", 0x5E4DAA9Du}, {"liquid", 0x5E4DAA9Du}};
    for (const Case& c : cases)
        EXPECT_EQ(GetParticleNameHash(c.name), c.hash) << c.name;
}

// Particle files in a bundle of their own, so a test can take one away.
class ParticleTemplateCacheTest : public UIStage
{
protected:
    void SetUp() override
    {
        UIStage::SetUp();
        // Scenes of earlier tests leave their particles' templates behind.
        DestroyParticleTemplateCache();
        // The particle files name dot.png as their texture, so the image has to be in the same
        // temporary bundle.
        std::ifstream dot(KV2_SOURCE_DIR "/Resources/Particles/particle_dot.png", std::ios::binary);
        _bundle.write("dot.png", std::string(std::istreambuf_iterator<char>(dot), {}));
        writeParticle("sparks.plist", 11);
        writeParticle("costarring", 12);
        writeParticle("liquid", 13);
        engine::FileUtilsApple::getInstance()->setBundlePath(_bundle.path());
    }

    void TearDown() override
    {
        DestroyParticleTemplateCache();
        UIStage::TearDown();
    }

    // The particle count marks the file: getTotalParticles gives it back, so 11, 12 or 13 tells
    // which file a system came from.
    void writeParticle(const std::string& name, int maxParticles)
    {
        _bundle.write(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                            "<key>maxParticles</key><integer>" + std::to_string(maxParticles) + "</integer>"
                            "<key>particleLifespan</key><real>1</real><key>duration</key><real>-1</real>"
                            "<key>emitterType</key><integer>0</integer>"
                            "<key>textureFileName</key><string>dot.png</string></dict></plist>\n");
    }

    testsupport::TempDir _bundle;
};

TEST_F(ParticleTemplateCacheTest, ANameIsReadOnceAndEachCallGivesANewSystem)
{
    ParticleTemplateCache* cache = GetParticleTemplateCache();
    EXPECT_EQ(GetParticleTemplateCache(), cache);
    MRWParticle* first = CreateCachedParticle(cache, "sparks.plist");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTotalParticles(), 11);

    // With the file gone only the template can make the second one.
    ASSERT_EQ(std::remove(_bundle.file("sparks.plist").c_str()), 0);
    MRWParticle* second = CreateCachedParticle(cache, "sparks.plist");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getTotalParticles(), 11);
    EXPECT_EQ(second->getTexture(), first->getTexture());
    // Two systems of one name still leave a single entry.
    EXPECT_EQ(cache->size(), 1u);

    // A new cache after the destruction reads the file again.
    DestroyParticleTemplateCache();
    ParticleTemplateCache* fresh = GetParticleTemplateCache();
    EXPECT_TRUE(fresh->empty());
    // sparks.plist was removed above, so null shows that no template outlived the old cache.
    EXPECT_EQ(CreateCachedParticle(fresh, "sparks.plist"), nullptr);
}

TEST_F(ParticleTemplateCacheTest, AMissingFileGivesNullEveryTimeAndCachesNothing)
{
    ParticleTemplateCache* cache = GetParticleTemplateCache();
    // The second round would expose an entry left behind by the first failure.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(CreateCachedParticle(cache, "absent.plist"), nullptr);
    EXPECT_TRUE(cache->empty());

    // Once it exists, it loads.
    writeParticle("absent.plist", 7);
    MRWParticle* late = CreateCachedParticle(cache, "absent.plist");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->getTotalParticles(), 7);
}

TEST_F(ParticleTemplateCacheTest, NamesOfOneHashKeepTheirOwnTemplates)
{
    ParticleTemplateCache* cache = GetParticleTemplateCache();
    MRWParticle* costarring = CreateCachedParticle(cache, "costarring");
    MRWParticle* liquid = CreateCachedParticle(cache, "liquid");
    ASSERT_NE(costarring, nullptr);
    ASSERT_NE(liquid, nullptr);
    EXPECT_EQ(costarring->getTotalParticles(), 12);
    EXPECT_EQ(liquid->getTotalParticles(), 13);
    // The size counts hashes, not names: both names fall under 0x5E4DAA9D, so two templates give
    // 1.
    EXPECT_EQ(cache->size(), 1u);
    // Asks for the first name again after the second was stored; an entry that kept just the
    // latest template would give 13.
    EXPECT_EQ(CreateCachedParticle(cache, "costarring")->getTotalParticles(), 12);
}

} // namespace
