/*
 * Exercises TextureCache with a live GL context, real image files and a scheduler that the tests
 * step by hand. Synchronous loads return a texture at once; asynchronous ones are queued, decoded
 * on a loader thread, and called back from the cache's step when a frame runs or when
 * finishAsyncLoads is called. The fixture owns the cache, and counts of GL calls show how often
 * pictures were really uploaded. A second fixture limits the bytes uploaded per frame, and its
 * tests run twice, with texture storage made on the test's thread and on the worker.
 */
#include "textures/TextureCache.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Configuration.h"
#include "base/Scheduler.h"
#include "data/FileUtils.h"
#include "platform/Clock.h"
#include "director/Director.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/GPUInfo.h"
#include "support/GLCallCounter.h"
#include "support/GLContext.h"
#include "textures/Image.h"
#include "textures/Texture2D.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace engine;

namespace {

// Ends in a slash because it serves both as the search path and, with a file name added, as the
// full path under which a texture is also found.
const std::string kFixtures = std::string(KV2_TEST_DATA_DIR) + "/textures/";

template <typename T>
struct ReleaseRef
{
    void operator()(T* object) const { object->release(); }
};
template <typename T>
using RefPtr = std::unique_ptr<T, ReleaseRef<T>>;

// Level 0, read through a frame buffer it is attached to.
std::vector<unsigned char> levelOf(const Texture2D& texture)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.getName(), 0);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(texture.getPixelsWide() * texture.getPixelsHigh() * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, texture.getPixelsWide(), texture.getPixelsHigh(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

} // namespace

class TextureCacheTest : public ::testing::Test
{
protected:
    // GPU limits come before any load, as images larger than the stored limit are refused. The
    // search path makes short names resolve to the fixture files, and the new cache starts with
    // one reference, which TearDown gives back.
    void SetUp() override
    {
        ASSERT_TRUE(_context.isValid()) << _context.error();
        Configuration::getInstance()->setGPUInfo(readGPUInfo());
        GL::invalidateStateCache();
        Director::createInstance();
        FileUtils::getInstance()->setSearchPaths({kFixtures});
        _cache = new TextureCache();
    }

    // The loader is stopped before the cache is released, so its thread no longer works for an
    // object that is going away. Clearing the pool then drops the texture references left in it
    // while the GL context, a member, still exists.
    void TearDown() override
    {
        _cache->waitForQuit();
        _cache->release();
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        FileUtils::getInstance()->setSearchPaths({});
        Director::getInstance()->purgeDirector();
        GLProgramCache::destroyInstance();
        Configuration::destroyInstance();
        GL::invalidateStateCache();
    }

    // Tells whether the cache still has its per-frame step registered. The tests use it to see
    // that requests are outstanding, as the step goes away once the last one has finished.
    bool isStepScheduled() const
    {
        return Director::getInstance()->getScheduler()->isScheduled(
            static_cast<ScheduleSelector>(&TextureCache::addImageAsyncCallBack), _cache);
    }

    // Steps frames until `done` holds; false when it never does within about two seconds.
    template <typename Done, typename EachFrame>
    bool stepUntil(Done done, EachFrame eachFrame)
    {
        // The condition is tested before a frame is run, so one that holds already costs no frame.
        // The sleep of a millisecond gives the loader thread time to decode, and 2000 of them make
        // the two seconds.
        for (int frame = 0; frame < 2000 && !done(); ++frame)
        {
            Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
            eachFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    testsupport::GLContext _context;
    TextureCache* _cache = nullptr;
};

TEST_F(TextureCacheTest, AddImageDecodesOnceAndSharesTheTexture)
{
    testsupport::GLCallCounter calls;
    Texture2D* first = _cache->addImage("rgb.png");
    ASSERT_NE(first, nullptr);
    // The short name was resolved through the search path, so the full path finds the same entry
    // and the call counter stays at one upload.
    EXPECT_EQ(_cache->addImage(kFixtures + "rgb.png"), first);
    EXPECT_EQ(calls.count("glTexImage2D"), 1);
    EXPECT_EQ(first->getPixelsWide(), 5);
    EXPECT_EQ(first->getReferenceCount(), 1u) << "only the cache holds it";
    EXPECT_EQ(_cache->getTextureForKey(kFixtures + "rgb.png"), first);
    EXPECT_EQ(_cache->getTextureForKey("rgb.png"), first);
    EXPECT_EQ(_cache->getDescription(), "<TextureCache | Number of textures = 1>");
}

TEST_F(TextureCacheTest, FilesThatCannotBeLoadedAreNotCached)
{
    EXPECT_EQ(_cache->addImage("no-such-file.png"), nullptr);
    EXPECT_EQ(_cache->addImage(""), nullptr);
    EXPECT_EQ(_cache->getTextureForKey("no-such-file.png"), nullptr);
    EXPECT_EQ(_cache->describeCachedTextures(), "TextureCache dumpDebugInfo: 0 textures, for 0 KB (0.00 MB)\n");
}

TEST_F(TextureCacheTest, RemovalByShortNameFullPathOrAll)
{
    Texture2D* rgb = _cache->addImage("rgb.png");
    ASSERT_NE(rgb, nullptr);
    // Without this extra reference the removal would destroy the texture and the count below could
    // not be read.
    rgb->retain();
    _cache->removeTextureForKey("rgb.png");
    EXPECT_EQ(_cache->getTextureForKey("rgb.png"), nullptr);
    EXPECT_EQ(rgb->getReferenceCount(), 1u) << "the cache let go of its reference";
    rgb->release();

    ASSERT_NE(_cache->addImage("rgb.png"), nullptr);
    ASSERT_NE(_cache->addImage("grey16.png"), nullptr);
    _cache->removeTextureForKey("not-cached.png");
    _cache->removeAllTextures();
    EXPECT_EQ(_cache->getDescription(), "<TextureCache | Number of textures = 0>");
}

TEST_F(TextureCacheTest, DescriptionListsEveryTextureWithItsSize)
{
    Texture2D* texture = _cache->addImage("palette-trns.png");
    ASSERT_NE(texture, nullptr);
    // The 8 pixels of 4 bytes take 32 bytes, which whole kilobytes show as 0.
    EXPECT_EQ(_cache->describeCachedTextures(),
              "\"" + kFixtures + "palette-trns.png\" rc=1 id=" + std::to_string(texture->getName()) +
                  " 4 x 2 @ 32 bpp => 0 KB\n" + "TextureCache dumpDebugInfo: 1 textures, for 0 KB (0.00 MB)\n");
}

TEST_F(TextureCacheTest, DecodedImageIsCachedUnderItsKey)
{
    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageFile(kFixtures + "rgb.png"));
    Texture2D* texture = _cache->addImage(image, "/en_fps_images");
    ASSERT_NE(texture, nullptr);
    // The key is already taken, so the second call hands back the first texture. The two
    // references are the cache's and one in the autorelease pool, which clearing the pool drops as
    // the end of a frame would.
    EXPECT_EQ(_cache->addImage(image, "/en_fps_images"), texture);
    EXPECT_EQ(texture->getReferenceCount(), 2u);
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(texture->getReferenceCount(), 1u) << "after the frame only the cache holds it";
    image->release();
}

TEST_F(TextureCacheTest, AsyncRequestsFinishOnePerFrameInOrder)
{
    const std::vector<std::string> files = {"palette-trns.png", "rgb.png", "grey16.png"};
    std::vector<std::string> finished;
    std::vector<Texture2D*> textures;
    for (const std::string& file : files)
        _cache->addImageAsync(file, [&finished, &textures, file](Texture2D* texture) {
            finished.push_back(file);
            textures.push_back(texture);
        });
    EXPECT_TRUE(finished.empty()) << "nothing completes before a frame runs";
    EXPECT_TRUE(isStepScheduled());

    testsupport::GLCallCounter calls;
    std::size_t before = 0;
    int uploadsBefore = 0;
    // Both checks compare with the totals of the frame before, so they catch two pictures landing
    // in the same frame even when the final order is right.
    ASSERT_TRUE(stepUntil([&] { return finished.size() == files.size(); },
                          [&] {
                              EXPECT_LE(finished.size() - before, 1u) << "one image a frame";
                              EXPECT_LE(calls.count("glTexImage2D") - uploadsBefore, 1);
                              before = finished.size();
                              uploadsBefore = calls.count("glTexImage2D");
                          }));
    EXPECT_EQ(finished, files);
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        ASSERT_NE(textures[i], nullptr);
        EXPECT_EQ(_cache->getTextureForKey(files[i]), textures[i]);
    }
    EXPECT_FALSE(isStepScheduled());
}

// More requests than the loader decodes ahead, finished without a frame: each is called back in
// request order, here, and nothing is left scheduled.
TEST_F(TextureCacheTest, FinishingAsyncLoadsUploadsEveryRequestNow)
{
    std::vector<std::string> order;
    // Names repeat and one file is missing: each request still gets its own callback, and the
    // failure keeps its place in the order with a null texture.
    const char* files[] = {"rgb.png", "grey16.png", "no-such-file.png", "rgb.png", "grey16.png"};
    for (const char* file : files)
        _cache->addImageAsync(file, [&order, file](Texture2D* texture) {
            order.push_back(std::string(file) + (texture != nullptr ? "" : " null"));
        });
    _cache->finishAsyncLoads();
    EXPECT_EQ(order, (std::vector<std::string>{"rgb.png", "grey16.png", "no-such-file.png null", "rgb.png",
                                               "grey16.png"}));
    EXPECT_FALSE(isStepScheduled());
    // Nothing outstanding: it returns at once.
    _cache->finishAsyncLoads();
}

TEST_F(TextureCacheTest, AsyncRequestForACachedFileCallsBackAtOnce)
{
    Texture2D* cached = _cache->addImage("rgb.png");
    Texture2D* received = nullptr;
    _cache->addImageAsync("rgb.png", [&received](Texture2D* texture) { received = texture; });
    EXPECT_EQ(received, cached);
    EXPECT_FALSE(isStepScheduled());
}

// The work that goes with a picture runs on the loader's thread, before the picture's callback, failed
// decode or not; for a picture cached already it runs here, before the callback.
TEST_F(TextureCacheTest, WorkAlongsideADecodeRunsOnTheLoaderBeforeTheCallback)
{
    const std::thread::id main = std::this_thread::get_id();
    struct Seen
    {
        std::thread::id thread;
        bool doneBeforeCallback = false;
    };
    Seen decoded, failed, cached;
    bool called[3] = {false, false, false};
    auto request = [&](const char* file, Seen& seen, bool& calledBack) {
        // Shared by both lambdas, which outlive this call, and atomic because the loader's thread
        // may set it while the callback reads it on the main one. Setting it after seen.thread
        // also publishes that plain field: once the callback has loaded true, the test may read
        // the id.
        auto done = std::make_shared<std::atomic<bool>>(false);
        _cache->addImageAsync(
            file,
            [&seen, &calledBack, done](Texture2D*) {
                seen.doneBeforeCallback = done->load();
                calledBack = true;
            },
            Texture2D::PixelFormat::NONE,
            [&seen, done] {
                seen.thread = std::this_thread::get_id();
                done->store(true);
            });
    };
    request("rgb.png", decoded, called[0]);
    request("no-such-file.png", failed, called[1]);
    // Both must finish first, since the third request relies on rgb.png being in the cache.
    ASSERT_TRUE(stepUntil([&] { return called[0] && called[1]; }, [] {}));
    request("rgb.png", cached, called[2]);
    EXPECT_TRUE(called[2]) << "a cached picture calls back at once";

    EXPECT_NE(decoded.thread, main);
    EXPECT_NE(failed.thread, main);
    EXPECT_EQ(cached.thread, main);
    for (const Seen* seen : {&decoded, &failed, &cached})
        EXPECT_TRUE(seen->doneBeforeCallback);
}

TEST_F(TextureCacheTest, AsyncRequestsForOneFileShareItsTextureAndFailuresGiveNull)
{
    testsupport::GLCallCounter calls;
    std::vector<Texture2D*> received;
    auto collect = [&received](Texture2D* texture) { received.push_back(texture); };
    // Neither of the two requests finds the file cached when it is made, so the sharing has to
    // happen later, when the second is served.
    _cache->addImageAsync("rgb.png", collect);
    _cache->addImageAsync("rgb.png", collect);
    _cache->addImageAsync("no-such-file.png", collect);
    _cache->addImageAsync("grey16.png", nullptr);
    // Waits for the step to go away and not for a number of callbacks, because the grey16.png
    // request has none and is loaded all the same.
    ASSERT_TRUE(stepUntil([&] { return !isStepScheduled(); }, [] {}));

    ASSERT_EQ(received.size(), 3u);
    ASSERT_NE(received[0], nullptr);
    EXPECT_EQ(received[1], received[0]);
    EXPECT_EQ(received[2], nullptr);
    EXPECT_EQ(calls.count("glTexImage2D"), 2) << "rgb.png once, grey16.png once";
    EXPECT_NE(_cache->getTextureForKey("grey16.png"), nullptr);
}

TEST_F(TextureCacheTest, LoaderStartsAgainAfterQuitting)
{
    Texture2D* received = nullptr;
    _cache->addImageAsync("rgb.png", [&received](Texture2D* texture) { received = texture; });
    ASSERT_TRUE(stepUntil([&] { return received != nullptr; }, [] {}));
    _cache->waitForQuit();

    // Cleared so that the wait below cannot be satisfied by the first texture.
    received = nullptr;
    _cache->addImageAsync("grey16.png", [&received](Texture2D* texture) { received = texture; });
    ASSERT_TRUE(stepUntil([&] { return received != nullptr; }, [] {}));
    EXPECT_EQ(received->getPixelsWide(), 3); // the second file, decoded by the restarted loader
}

TEST_F(TextureCacheTest, SynchronousLoadDuringAnAsyncOneKeepsTheFirstEntry)
{
    Texture2D* received = nullptr;
    _cache->addImageAsync("rgb.png", [&received](Texture2D* texture) { received = texture; });
    // No frame has run yet, so this load enters the cache first; the asynchronous one then finds
    // the key taken and passes on that texture.
    Texture2D* sync = _cache->addImage("rgb.png");
    ASSERT_TRUE(stepUntil([&] { return !isStepScheduled(); }, [] {}));
    EXPECT_EQ(received, sync);
    EXPECT_EQ(_cache->getTextureForKey("rgb.png"), sync);
}

// Band uploads with their storage made here and on the worker's thread, under counted frames:
// each frame waits for the decode and the storage it needs, so the bands fall on the same frames.
class TextureCacheBandsTest : public TextureCacheTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        TextureCacheTest::SetUp();
        // Reports the same zero time on each call, so no reading of this clock advances between
        // frames.
        Clock::setSource([](ClockTime* out) {
            *out = ClockTime{};
            return true;
        });
        _cache->setStorageOffMainThread(GetParam());
        // One row of rgb.png: 5 pixels of 3 bytes.
        _cache->setUploadBytesPerFrame(15);
    }

    void TearDown() override
    {
        // The source is shared by the process and would stay frozen for later tests.
        Clock::setSource(nullptr);
        TextureCacheTest::TearDown();
    }

    static void step() { Director::getInstance()->getScheduler()->update(1.0f / 60.0f); }
    // The first frame after a load is asked for only starts the cache's step; the next one takes
    // the first picture.
    static void stepToTheFirstPicture()
    {
        step();
        step();
    }
};

INSTANTIATE_TEST_SUITE_P(Storage, TextureCacheBandsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "OnTheWorker" : "Here";
                         });

// rgb.png is 5 x 3 pixels of 3 bytes: a budget of one row takes a frame to allocate and three to
// fill, and nothing sees the texture before the last of them. Finishing the loads completes a band upload under way.
TEST_P(TextureCacheBandsTest, LargePicturesGoUpInBandsAndAreCachedWhenWhole)
{
    testsupport::GLCallCounter calls;
    std::vector<Texture2D*> received;
    _cache->addImageAsync("rgb.png", [&received](Texture2D* texture) { received.push_back(texture); });
    _cache->addImageAsync("grey16.png", [&received](Texture2D* texture) { received.push_back(texture); });
    stepToTheFirstPicture();
    EXPECT_EQ(calls.count("glTexSubImage2D"), 0) << "the frame that allocates uploads nothing";
    // The checks before the update see the state left by the previous frame: with none, one or two
    // of the three rows up, neither the callback nor the cache shows the texture. The third update
    // sends the last row and completes it.
    for (int band = 1; band <= 3; ++band)
    {
        EXPECT_TRUE(received.empty());
        EXPECT_EQ(_cache->getTextureForKey("rgb.png"), nullptr);
        Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
        EXPECT_EQ(calls.count("glTexSubImage2D"), band);
    }
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(_cache->getTextureForKey("rgb.png"), received[0]);
    // grey16.png is queued as well, but its storage is not made while rgb.png is under way.
    EXPECT_EQ(calls.count("glTexImage2D"), 1) << "allocated once";

    // Converted on the loader thread, 2 bytes a pixel: a row a frame.
    _cache->addImageAsync(
        "palette-trns.png", [&received](Texture2D* texture) { received.push_back(texture); },
        Texture2D::PixelFormat::RGBA4444);
    // palette-trns.png is 4 pixels wide, so a converted row is 8 bytes; a second one would make 16
    // and exceed the budget of 15.
    ASSERT_TRUE(stepUntil([&] { return received.size() == 2; }, [] {}));
    ASSERT_TRUE(stepUntil([&] { return calls.count("glTexSubImage2D") > 3; }, [] {}));
    _cache->finishAsyncLoads();
    ASSERT_EQ(received.size(), 3u);
    ASSERT_NE(received[2], nullptr);
    EXPECT_EQ(_cache->getTextureForKey("palette-trns.png"), received[2]);
    EXPECT_FALSE(isStepScheduled());

    EXPECT_EQ(received[2]->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);
    for (const auto& [index, file, format] :
         {std::tuple{0, "rgb.png", Texture2D::PixelFormat::NONE},
          std::tuple{2, "palette-trns.png", Texture2D::PixelFormat::RGBA4444}})
    {
        // The file is decoded afresh and uploaded in one go as the reference. The pixels and the
        // premultiplied flag must match it whichever thread made the storage and however many
        // bands were used.
        RefPtr<Image> image(new Image());
        ASSERT_TRUE(image->initWithImageFile(kFixtures + file));
        Texture2D whole;
        ASSERT_TRUE(whole.initWithImage(image.get(), format));
        EXPECT_EQ(whole.hasPremultipliedAlpha(), received[index]->hasPremultipliedAlpha()) << file;
        EXPECT_EQ(levelOf(*received[index]), levelOf(whole)) << file;
    }
}

// The loader stops (as when the director is purged) in the frame after the storage was asked
// for: the picture still arrives whole, its storage made here when the worker is gone.
TEST_P(TextureCacheBandsTest, StoppingTheLoaderWhileItsStorageIsMadeStillDeliversThePicture)
{
    Texture2D* received = nullptr;
    _cache->addImageAsync("rgb.png", [&received](Texture2D* texture) { received = texture; });
    stepToTheFirstPicture();
    // When storage is made on the test's thread it exists by now; on the worker its request may
    // still be pending, and the cache must deliver either way.
    _cache->waitForQuit();
    ASSERT_TRUE(stepUntil([&] { return received != nullptr; }, [] {}));

    RefPtr<Image> image(new Image());
    ASSERT_TRUE(image->initWithImageFile(kFixtures + "rgb.png"));
    Texture2D whole;
    ASSERT_TRUE(whole.initWithImage(image.get()));
    // Comparing pixels catches a picture that was called back with rows missing, which a non-null
    // texture alone would not show.
    EXPECT_EQ(levelOf(*received), levelOf(whole));
}
