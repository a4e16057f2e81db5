/*
 * Checks what Configuration stores and derives: its built-in keys, the capabilities taken from a
 * GPUInfo, and the limit on decoded image size. The GPUInfo comes either from readGPUInfo, called
 * here with a GLContext alive, or is filled by hand; setGPUInfo hands it to the singleton, and the
 * tests read it back through getValue and the typed getters. The singleton is shared by the whole
 * process, so the fixture destroys it before and after each test.
 */
#include "base/Configuration.h"

#include "renderer/GPUInfo.h"
#include "renderer/OpenGL.h"
#include "support/GLContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

using engine::Configuration;
using engine::GPUInfo;
using engine::readGPUInfo;
using engine::Variant;

namespace {

class ConfigurationTest : public ::testing::Test
{
protected:
    // Fresh each time: other tests in the process gather the GPU information too.
    void SetUp() override { Configuration::destroyInstance(); }
    void TearDown() override { Configuration::destroyInstance(); }
};

TEST_F(ConfigurationTest, EngineKeysAreStoredAndGetValueNeverInserts)
{
    Configuration* configuration = Configuration::getInstance();
    EXPECT_EQ(configuration->getValue("engine.version").asString(), "engine 3.1.1");
    EXPECT_TRUE(configuration->getValue("engine.compiled_with_gl_state_cache").asBool());

    // A named object, because the test compares addresses: for a missing key getValue must hand
    // back a reference to this very Variant, not to a copy.
    const Variant fallback(60);
    const Variant& fps = configuration->getValue("engine.fps", fallback);
    EXPECT_EQ(&fps, &fallback);
    EXPECT_EQ(configuration->getInfo().find("engine.fps"), std::string::npos);
    EXPECT_EQ(configuration->getInfo().front(), '\n');
}

TEST_F(ConfigurationTest, BeforeGatheringThereAreNoCapabilities)
{
    Configuration* configuration = Configuration::getInstance();
    EXPECT_EQ(configuration->getMaxTextureSize(), 0);
    EXPECT_FALSE(configuration->checkGLExtension(""));
    EXPECT_FALSE(configuration->checkGLExtension("GL_OES_rgb8_rgba8"));
    // An unknown key without a fallback gives a Variant of type NONE, which tells it apart from a
    // stored string that is empty.
    EXPECT_EQ(configuration->getValue("gl.vendor").getType(), Variant::Type::NONE);
}

TEST_F(ConfigurationTest, GathersTheRealContextsStringsAndLimits)
{
    testsupport::GLContext context;
    // ASSERT rather than EXPECT: without a current context glGetString may return null, and
    // comparing a string with a null char pointer is undefined.
    ASSERT_TRUE(context.isValid()) << context.error();

    Configuration* configuration = Configuration::getInstance();
    configuration->setGPUInfo(readGPUInfo());

    EXPECT_EQ(configuration->getValue("gl.vendor").asString(), reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    EXPECT_EQ(configuration->getValue("gl.renderer").asString(),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_EQ(configuration->getValue("gl.version").asString(), reinterpret_cast<const char*>(glGetString(GL_VERSION)));

    // Starts at 0 so that a failed query, which leaves it untouched, is caught by the check for a
    // positive size.
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    EXPECT_GT(maxTextureSize, 0);
    EXPECT_EQ(configuration->getMaxTextureSize(), maxTextureSize);
    EXPECT_EQ(configuration->getValue("gl.max_texture_size").asInt(), maxTextureSize);
    EXPECT_TRUE(configuration->supportsNPOT());
    EXPECT_TRUE(configuration->getValue("gl.supports_NPOT").asBool());
}

TEST_F(ConfigurationTest, CapabilitiesFollowTheExtensionString)
{
    testsupport::GLContext context;
    ASSERT_TRUE(context.isValid()) << context.error();
    Configuration* configuration = Configuration::getInstance();
    configuration->setGPUInfo(readGPUInfo());

    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // A core profile context returns null for GL_EXTENSIONS, and strstr must not be given null.
    ASSERT_NE(extensions, nullptr);
    // Plain substring search, so a name without a prefix matches several spellings:
    // vertex_array_object is found in both GL_OES_vertex_array_object and
    // GL_ARB_vertex_array_object.
    const auto offered = [&](const char* name) { return std::strstr(extensions, name) != nullptr; };

    struct Case
    {
        const char* key;
        const char* extension;
        bool (Configuration::*getter)() const;
    };
    const Case cases[] = {
        {"gl.supports_PVRTC", "GL_IMG_texture_compression_pvrtc", &Configuration::supportsPVRTC},
        {"gl.supports_S3TC", "GL_EXT_texture_compression_s3tc", &Configuration::supportsS3TC},
        {"gl.supports_ATITC", "GL_AMD_compressed_ATC_texture", &Configuration::supportsATITC},
        {"gl.supports_BGRA8888", "GL_IMG_texture_format_BGRA888", &Configuration::supportsBGRA8888},
        {"gl.supports_discard_framebuffer", "GL_EXT_discard_framebuffer",
         &Configuration::supportsDiscardFramebuffer},
        {"gl.supports_vertex_array_object", "vertex_array_object", &Configuration::supportsVertexArrayObjects},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ((configuration->*c.getter)(), offered(c.extension));
        EXPECT_EQ(configuration->getValue(c.key).asBool(), offered(c.extension));
    }
    // Mesa has no PVRTC: a capability the context lacks reads false.
    EXPECT_FALSE(configuration->supportsPVRTC());
    // ETC1 is never used, whatever the context offers.
    EXPECT_EQ(configuration->getValue("gl.supports_ETC1").asBool(), offered("GL_OES_compressed_ETC1_RGB8_texture"));
    EXPECT_FALSE(configuration->supportsETC());
}

TEST_F(ConfigurationTest, WhatIsGivenNeedsNoContextAndAbsentExtensionsReadFalse)
{
    Configuration* configuration = Configuration::getInstance();
    GPUInfo info;
    info.vendor = "vendor";
    info.extensions = "GL_IMG_texture_compression_pvrtc GL_EXT_discard_framebuffer";
    info.maxTextureSize = 1024;
    info.maxSamplesAllowed = 4;
    configuration->setGPUInfo(info);

    EXPECT_EQ(configuration->getValue("gl.vendor").asString(), "vendor");
    EXPECT_EQ(configuration->getMaxTextureSize(), 1024);
    EXPECT_EQ(configuration->getValue("gl.max_samples_allowed").asInt(), 4);
    // With no screen size set, the limit is one square texture of the largest side at 4 bytes a
    // pixel: 1024 * 1024 * 4 = 4194304.
    EXPECT_EQ(configuration->getMaxDecodedImageBytes(), std::int64_t(1024) * 1024 * 4);

    const struct
    {
        bool (Configuration::*getter)() const;
        // Expected answers for the extension string above and then for a null one; supportsNPOT is
        // true in both because it does not depend on extensions.
        bool given, withoutExtensions;
    } cases[] = {
        {&Configuration::supportsPVRTC, true, false},
        {&Configuration::supportsDiscardFramebuffer, true, false},
        {&Configuration::supportsS3TC, false, false},
        {&Configuration::supportsVertexArrayObjects, false, false},
        {&Configuration::supportsNPOT, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ((configuration->*c.getter)(), c.given);

    info.extensions = nullptr;
    // The second call replaces the first one's results: PVRTC and discard framebuffer go from true
    // back to false instead of staying set.
    configuration->setGPUInfo(info);
    for (const auto& c : cases)
        EXPECT_EQ((configuration->*c.getter)(), c.withoutExtensions);
    EXPECT_FALSE(configuration->checkGLExtension("GL_EXT_discard_framebuffer"));
}

TEST_F(ConfigurationTest, DestroyingForgetsTheGPUInformation)
{
    testsupport::GLContext context;
    ASSERT_TRUE(context.isValid()) << context.error();
    Configuration::getInstance()->setGPUInfo(readGPUInfo());
    ASSERT_GT(Configuration::getInstance()->getMaxTextureSize(), 0);

    Configuration::destroyInstance();
    // The context is still current here, so 0 shows that a new instance does not query GL by
    // itself.
    EXPECT_EQ(Configuration::getInstance()->getMaxTextureSize(), 0);
    EXPECT_EQ(Configuration::getInstance()->getValue("gl.renderer").getType(), Variant::Type::NONE);
}

} // namespace

TEST_F(ConfigurationTest, TheDecodedImageLimitFollowsTheScreenAndTheGPUUnlessOneIsChosen)
{
    Configuration* configuration = Configuration::getInstance();
    EXPECT_EQ(configuration->getMaxDecodedImageBytes(), 0) << "nothing known: the decoders' own limits hold";

    testsupport::GLContext context;
    ASSERT_TRUE(context.isValid()) << context.error();
    configuration->setGPUInfo(readGPUInfo());
    // 64 bits wide because the product can outgrow an int: a side of 32768 gives 32768 * 32768 * 4
    // = 4294967296 bytes.
    const std::int64_t side = configuration->getMaxTextureSize();
    EXPECT_EQ(configuration->getMaxDecodedImageBytes(), side * side * 4);

    // Four screens of RGBA pixels, but never fewer than a 4096 x 4096 sheet, nor more than the GPU.
    const struct
    {
        int width, height;
        // For 2048 x 2048, four screens are 67108864 bytes, exactly the 4096 x 4096 floor. For 320
        // x 240 they are only 1228800, so the floor applies. A GPU with a 2048 side would cap both
        // at 16777216.
        std::int64_t bytes;
    } screens[] = {
        {2048, 2048, std::min<std::int64_t>(std::int64_t(2048) * 2048 * 4 * 4, side * side * 4)},
        {320, 240, std::min<std::int64_t>(std::int64_t(4096) * 4096 * 4, side * side * 4)},
    };
    for (const auto& screen : screens)
    {
        configuration->setScreenPixels(screen.width, screen.height);
        EXPECT_EQ(configuration->getMaxDecodedImageBytes(), screen.bytes) << screen.width;
    }

    // A chosen limit is taken as it is, even far below the floor.
    configuration->setMaxDecodedImageBytes(1000);
    EXPECT_EQ(configuration->getMaxDecodedImageBytes(), 1000);
    // A negative value drops the choice, and the derived limit returns for the last screen set,
    // 320 x 240.
    configuration->setMaxDecodedImageBytes(-5);
    EXPECT_EQ(configuration->getMaxDecodedImageBytes(), screens[1].bytes);
}
