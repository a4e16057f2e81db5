/*
 * Drives a quad-based particle system through a real renderer and checks it three ways: by the
 * pixels it draws, by the vertex data it builds and by the textures it ends up with. Tests build a
 * system in code, from a property list written into the temporary bundle, or from a dictionary
 * holding an image as text. Time moves only through explicit update calls, so the number of live
 * particles follows from rate times seconds. Pixel tests must update before drawing, as quads are
 * filled during the update.
 */
#include "SpriteFixture.h"

#include "data/FileUtils.h"
#include "director/Director.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TexturedQuad.h"
#include "scene/ParticleBatchNode.h"
#include "scene/ParticleSystemQuad.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;
using testsupport::Pixel;

namespace {

// Encodes three bytes at a time into four characters of six bits each, then pads the one or two
// bytes left over. Four bytes give one full group and then two characters with "==", eight
// characters in all; empty input gives an empty string.
std::string base64(const std::string& bytes)
{
    static const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size rather than i < size - 2, because size is unsigned and the
    // subtraction would wrap for inputs shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3)
    {
        // The casts stop bytes of 128 and above from sign-extending where char is signed; that
        // would set bits above the 24 used here and push v >> 18 past the end of the alphabet.
        const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        out += {alphabet[v >> 18], alphabet[(v >> 12) & 63], alphabet[(v >> 6) & 63], alphabet[v & 63]};
    }
    if (i + 1 == bytes.size())
    {
        const unsigned v = (unsigned char)bytes[i] << 16;
        out += {alphabet[v >> 18], alphabet[(v >> 12) & 63], '=', '='};
    }
    else if (i + 2 == bytes.size())
    {
        const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
        out += {alphabet[v >> 18], alphabet[(v >> 12) & 63], alphabet[(v >> 6) & 63], '='};
    }
    return out;
}

std::string zlibCompressed(const std::string& bytes)
{
    // Length goes in as the capacity of the buffer, the worst case for this input, and comes out
    // as the number of bytes written. Without the resize below, the string would keep unused zero
    // bytes at its end.
    uLongf length = compressBound(bytes.size());
    std::string out(length, '\0');
    compress(reinterpret_cast<Bytef*>(&out[0]), &length, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    out.resize(length);
    return out;
}

std::string testImage(const char* name)
{
    return testsupport::readFile(std::string(KV2_TEST_DATA_DIR) + "/textures/" + name);
}

} // namespace

class ParticleSystemQuadTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // A fixed seed makes std::rand give the same sequence in every test, whatever ran before
        // it.
        std::srand(11);
    }

    // One motionless particle per second of the given size, living 10 s, all white.
    static void makeSteady(ParticleSystem* system, float size)
    {
        system->setDuration(ParticleSystem::DURATION_INFINITY);
        system->setLife(10.0f);
        // With one particle per second, update(1.5f) emits exactly one and leaves half a second
        // towards the next, so tests are not balanced on an emission boundary.
        system->setEmissionRate(1.0f);
        system->setStartSize(size);
        system->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
        system->setStartColor(Color4F(1, 1, 1, 1));
        system->setEndColor(Color4F(1, 1, 1, 1));
    }

    // Creates the directory part of the path before writing, and returns the full path so that a
    // test can compare it with what the system reports.
    std::string writeList(const std::string& name, const VariantMap& dictionary)
    {
        const std::string path = _bundle.file(name);
        FileUtils::getInstance()->createDirectory(path.substr(0, path.rfind('/')));
        EXPECT_TRUE(FileUtils::getInstance()->writeToFile(dictionary, path));
        return path;
    }
};

TEST_F(ParticleSystemQuadTest, ParticlesPutTheirTextureWhereTheyAre)
{
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(4);
    ASSERT_NE(system, nullptr);
    makeSteady(system, 8.0f);
    system->setPositionType(ParticleSystem::PositionType::GROUPED);
    system->setPosition(20.0f, 30.0f);
    system->update(1.5f);
    ASSERT_EQ(system->getQuadCount(), 1);

    // Drawn once before a texture is set, so the red pixels further down can only come from the
    // texture.
    drawFrame(system);
    EXPECT_EQ(readPixel(20, 30), (Pixel{0, 0, 0, 255})) << "a system without a texture draws nothing";

    system->setTexture(solidTexture("red", 2, 2, Color4B(255, 0, 0, 255)));
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    drawFrame(system);
    // A quad of size 8 centred on (20, 30) spans x 16 to 24 and y 26 to 34. So (17, 27) lies just
    // inside a corner, while x = 26 and y = 36 lie just outside.
    EXPECT_EQ(readPixel(20, 30), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(17, 27), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(26, 30), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(readPixel(20, 36), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(lastDrawCalls(), 1);
}

TEST_F(ParticleSystemQuadTest, QuadsCarryColourSizeRotationAndTextureCorners)
{
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(2);
    ASSERT_NE(system, nullptr);
    makeSteady(system, 4.0f);
    system->setStartColor(Color4F(1.0f, 0.5f, 0.0f, 0.5f));
    system->setEndColor(Color4F(1.0f, 0.5f, 0.0f, 0.5f));
    system->setTexture(solidTexture("premultiplied", 4, 4, Color4B(255, 255, 255, 255), true));
    EXPECT_TRUE(system->isOpacityModifyRGB());
    // Equal start and end spins hold the angle at 90 degrees for the whole life, so the result
    // does not depend on the particle's age.
    system->setStartSpin(90.0f);
    system->setEndSpin(90.0f);
    system->update(1.5f);

    const TexturedQuad& quad = system->getQuads()[0];
    // The texture is premultiplied, so colour is scaled by alpha before it becomes a byte, and
    // fractions are cut off: red 1.0 * 0.5 * 255 = 127.5 gives 127, green 0.5 * 0.5 * 255 = 63.75
    // gives 63.
    EXPECT_EQ(quad.bl.color.r, 127);
    EXPECT_EQ(quad.bl.color.g, 63);
    EXPECT_EQ(quad.bl.color.a, 127);
    // A quarter turn clockwise takes the bottom-left corner to the top-left.
    EXPECT_NEAR(quad.bl.position.x, -2.0f, 1e-4f);
    EXPECT_NEAR(quad.bl.position.y, 2.0f, 1e-4f);
    EXPECT_NEAR(quad.tr.position.x, 2.0f, 1e-4f);
    EXPECT_NEAR(quad.tr.position.y, -2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(quad.bl.texCoord.v, 1.0f);
    EXPECT_FLOAT_EQ(quad.tr.texCoord.u, 1.0f);
    EXPECT_FLOAT_EQ(quad.tl.texCoord.v, 0.0f);
}

TEST_F(ParticleSystemQuadTest, TextureNamesAreTakenFromTheListDirectory)
{
    _bundle.write("Particles/spark.png", testImage("rgb.png"));
    // Any directory in the texture name gives way to the list's own: all three spellings must end
    // at the cache key "Particles/spark.png", even "fx/spark.png", whose directory is never
    // created here.
    for (const char* name : {"fx/spark.png", "spark.png", "Particles/spark.png"})
    {
        SCOPED_TRACE(name);
        const std::string path = writeList("Particles/effect.plist",
                                           {{"maxParticles", Variant(5)},
                                            {"particleLifespan", Variant(1.0f)},
                                            {"textureFileName", Variant(name)}});
        // Each pass rewrites the list at the same path, so remembered path lookups are dropped to
        // make every name resolve afresh.
        FileUtils::getInstance()->purgeFullPathCache();
        ParticleSystemQuad* system = ParticleSystemQuad::create("Particles/effect.plist");
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getPlistFile(), path);
        EXPECT_NE(system->getTexture(), nullptr);
        EXPECT_EQ(system->getTexture(),
                  Director::getInstance()->getTextureCache()->getTextureForKey("Particles/spark.png"));
    }
}

TEST_F(ParticleSystemQuadTest, MissingTextureFileLeavesTheSystemUntextured)
{
    // A missing image is tolerated and still yields a system, whereas a missing list yields no
    // system at all.
    writeList("Particles/bare.plist", {{"maxParticles", Variant(5)}, {"textureFileName", Variant("none.png")}});
    ParticleSystemQuad* system = ParticleSystemQuad::create("Particles/bare.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTexture(), nullptr);
    EXPECT_EQ(ParticleSystemQuad::create("Particles/absent.plist"), nullptr);
}

TEST_F(ParticleSystemQuadTest, EmbeddedImageDataBecomesTheTexture)
{
    const std::string png = testImage("rgb.png");
    ASSERT_FALSE(png.empty());
    struct Case
    {
        const char* what;
        std::string data;
        bool loads;
    };
    // The three failures each stop at a later stage: the first cannot be decoded, the second
    // decodes to bytes that are not compressed, and the third decompresses to 64 letters that are
    // no image.
    const Case cases[] = {
        {"gzip", base64(testImage("rgb.png.gz")), true},
        {"zlib", base64(zlibCompressed(png)), true},
        {"not base64", "!!!!", false},
        {"not compressed", base64(png), false},
        {"not an image", base64(zlibCompressed(std::string(64, 'x'))), false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets its own key, so a texture cached by an earlier case cannot satisfy a
        // later one.
        const std::string key = "embedded" + std::to_string(index++) + ".png";
        ParticleSystemQuad* system = ParticleSystemQuad::create();
        ASSERT_NE(system, nullptr);
        const bool loaded = system->initWithDictionary(
            {{"maxParticles", Variant(3)}, {"textureFileName", Variant(key)}, {"textureImageData", Variant(c.data)}},
            "");
        EXPECT_EQ(loaded, c.loads);
        if (!c.loads)
            continue;
        ASSERT_NE(system->getTexture(), nullptr);
        EXPECT_EQ(system->getTexture(), Director::getInstance()->getTextureCache()->getTextureForKey(key));
        EXPECT_GT(system->getTexture()->getPixelsWide(), 0);
    }
}

TEST_F(ParticleSystemQuadTest, TotalParticlesBelowTheAllocationKeepItAndRestart)
{
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(8);
    ASSERT_NE(system, nullptr);
    makeSteady(system, 2.0f);
    system->setEmissionRate(4.0f);
    // At four per second, particles are due every 0.25 s: 1.1 s emits four and leaves 0.1 s over.
    system->update(1.1f);
    ASSERT_EQ(system->getParticleCount(), 4);

    system->setTotalParticles(3);
    EXPECT_EQ(system->getAllocatedParticles(), 8);
    EXPECT_EQ(system->getTotalParticles(), 3);
    EXPECT_FALSE(system->addParticle()) << "more live particles than the new total";
    // The restart ends the old particles' lives and this step clears them out. It is too short to
    // emit: even with the 0.1 s left over, 0.11 s is below the 0.25 s interval.
    system->update(0.01f);
    EXPECT_EQ(system->getParticleCount(), 0);

    system->setTotalParticles(20);
    EXPECT_EQ(system->getAllocatedParticles(), 20);
    // Six seconds at four per second would give 24 particles, so the new total of 20 is what
    // limits the count. None has died, since each lives 10 s.
    system->update(6.0f);
    EXPECT_EQ(system->getParticleCount(), 20);
    EXPECT_EQ(system->getQuadCount(), 20);
    EXPECT_EQ(system->getDescription(), "<ParticleSystemQuad | Tag = -1, Total Particles = 20>");
}

TEST_F(ParticleSystemQuadTest, BatchedSystemWritesAndBlanksTheSharedAtlas)
{
    Texture2D* texture = solidTexture("batch", 2, 2, Color4B(255, 255, 255, 255));
    ParticleBatchNode* batch = ParticleBatchNode::create(texture, 8);
    ASSERT_NE(batch, nullptr);
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(4);
    ASSERT_NE(system, nullptr);
    system->setTexture(texture);
    makeSteady(system, 2.0f);
    // Offsets this system's quads within the shared atlas: its particle quads 0 and 1 are atlas
    // quads 2 and 3.
    system->setAtlasIndex(2);
    system->setBatchNode(batch);
    EXPECT_EQ(system->getQuads(), nullptr);
    system->setPosition(10.0f, 0.0f);

    ASSERT_TRUE(system->addParticle());
    ASSERT_TRUE(system->addParticle());
    auto* records = const_cast<Particle*>(system->getParticles());
    // Shortening one life decides which particle dies: 0.5 s becomes 0.4 s in the first update and
    // runs out in the second. The two updates add up to 0.6 s, too little to emit a new one.
    records[0].timeToLive = 0.5f;
    system->update(0.1f);
    const TexturedQuad* quads = batch->getTextureAtlas()->getQuads();
    // The right edge is the system's x of 10 plus half the size of 2.
    EXPECT_FLOAT_EQ(quads[2].tr.position.x, 11.0f) << "drawn at the system's position in the batch";
    EXPECT_FLOAT_EQ(quads[3].tr.position.x, 11.0f);
    EXPECT_FLOAT_EQ(quads[2].tr.texCoord.u, 1.0f);

    system->update(0.5f);
    ASSERT_EQ(system->getParticleCount(), 1);
    EXPECT_EQ(quads[2].tr.position.x, 0.0f) << "the dead particle's quad is blanked";
    // The survivor moves into record 0 but keeps atlas index 1, so its quad stays in place. The
    // two records swap indices, which keeps each quad owned by exactly one record.
    EXPECT_EQ(system->getParticles()[0].atlasIndex, 1u) << "the survivor keeps its quad";
    EXPECT_EQ(system->getParticles()[1].atlasIndex, 0u) << "the free slot takes the dead one's quad";

    // Leaving the batch gives the system quads of its own again, and the texture it shared with
    // the batch stays set.
    system->setBatchNode(nullptr);
    ASSERT_NE(system->getQuads(), nullptr);
    EXPECT_EQ(system->getTexture(), texture);
}
