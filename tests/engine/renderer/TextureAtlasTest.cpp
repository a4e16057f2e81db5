/*
 * Checks the quad array of TextureAtlas, its GL buffers and its drawing, with and without vertex
 * array objects. Each test starts with an empty atlas of capacity 8 and no texture. Most tests
 * draw the atlas directly, in which case the test itself has to set the program, matrices and
 * blending wherever pixels are compared; the one for BatchCommand goes through the renderer's
 * queue instead. Calls are counted to show when the atlas uploads its quads.
 */
#include "RenderFixture.h"

#include "director/Director.h"
#include "renderer/BatchCommand.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/TextureAtlas.h"
#include "textures/Texture2D.h"

using namespace engine;
using testsupport::GLCallCounter;
using testsupport::Pixel;

class TextureAtlasTest : public RenderFixture, public ::testing::WithParamInterface<bool>
{
protected:
    TextureAtlasTest() { _vertexArrayObjects = GetParam(); }

    void SetUp() override
    {
        RenderFixture::SetUp();
        _atlas = new TextureAtlas();
        ASSERT_TRUE(_atlas->initWithTexture(nullptr, 8));
    }
    void TearDown() override
    {
        // Released before the base class takes down the Director and the caches, so that the atlas
        // gives up its GL objects while these still exist.
        safeRelease(_atlas);
        RenderFixture::TearDown();
    }

    // Quad `i` marked by its x so that moves can be followed.
    static TexturedQuad marked(float i) { return quad(i, 0, 1, 1); }
    // Goes through getQuads, which marks the atlas as changed even if the caller only reads.
    // Calling it between draws whose uploads are counted would alter the count.
    float markAt(std::int64_t index) const { return _atlas->getQuads()[index].bl.position.x; }

    TextureAtlas* _atlas = nullptr;
};

TEST_P(TextureAtlasTest, QuadEditsKeepTheUsedQuadsFirst)
{
    // Writing past the end extends the used range to index + 1, so index 5 in an empty atlas gives
    // 6 quads.
    _atlas->updateQuad(marked(7), 5);
    EXPECT_EQ(_atlas->getTotalQuads(), 6);
    EXPECT_EQ(markAt(0), 0.0f) << "quads below the index stay zero";

    _atlas->removeAllQuads();
    for (int i = 0; i < 3; ++i)
        _atlas->updateQuad(marked(static_cast<float>(i + 1)), i);
    // Inserting at 0 moves the three quads up by one, from 1, 2, 3 to 9, 1, 2, 3.
    _atlas->insertQuad(marked(9), 0);
    EXPECT_EQ(_atlas->getTotalQuads(), 4);
    EXPECT_EQ((std::vector<float>{markAt(0), markAt(1), markAt(2), markAt(3)}),
              (std::vector<float>{9, 1, 2, 3}));

    // The last quad goes without any move and leaves 9, 1, 2; removing index 0 then has to shift
    // the others down to 1, 2.
    _atlas->removeQuadAtIndex(3);
    EXPECT_EQ(_atlas->getTotalQuads(), 3);
    _atlas->removeQuadAtIndex(0);
    EXPECT_EQ((std::vector<float>{markAt(0), markAt(1)}), (std::vector<float>{1, 2}));
    EXPECT_EQ(_atlas->getDescription(), "<TextureAtlas | totalQuads = 2>");
}

TEST_P(TextureAtlasTest, ResizingCutsTheQuadsInUse)
{
    for (int i = 0; i < 6; ++i)
        _atlas->updateQuad(marked(static_cast<float>(i)), i);

    EXPECT_TRUE(_atlas->resizeCapacity(8));
    // Six quads are in use, so the count has to drop to 4 along with the capacity. Growing again
    // later keeps these four and fills the new places with zeros.
    EXPECT_TRUE(_atlas->resizeCapacity(4));
    EXPECT_EQ(_atlas->getCapacity(), 4);
    EXPECT_EQ(_atlas->getTotalQuads(), 4);
    EXPECT_TRUE(_atlas->resizeCapacity(16));
    EXPECT_EQ(markAt(3), 3.0f);
    EXPECT_EQ(markAt(15), 0.0f);
    _atlas->drawQuads();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(TextureAtlasTest, CapacityBeyondSixteenBitIndicesIsRefused)
{
    auto* atlas = new TextureAtlas();
    // Four vertices a quad and 65536 possible index values allow 16384 quads. A refused init
    // leaves the capacity at 0, and a refused resize below leaves the old 8 as it was.
    EXPECT_FALSE(atlas->initWithTexture(nullptr, TextureAtlas::MAX_CAPACITY + 1));
    EXPECT_EQ(atlas->getCapacity(), 0);
    atlas->release();

    EXPECT_FALSE(_atlas->resizeCapacity(TextureAtlas::MAX_CAPACITY + 1));
    EXPECT_EQ(_atlas->getCapacity(), 8);
    EXPECT_TRUE(_atlas->resizeCapacity(TextureAtlas::MAX_CAPACITY));
}

TEST_P(TextureAtlasTest, LastQuadOfAFullSizeAtlasDrawsWhereItIs)
{
    // Its vertices are numbered up to 65535, the top of the 16-bit indices.
    auto* atlas = new TextureAtlas();
    ASSERT_TRUE(atlas->initWithTexture(nullptr, TextureAtlas::MAX_CAPACITY));
    const std::int64_t last = TextureAtlas::MAX_CAPACITY - 1;
    atlas->updateQuad(quad(40, 40, 8, 8), last);
    // The atlas is drawn without a command, so program, matrices and blending are set by hand. The
    // projection comes from the fixture, and (GL_ONE, GL_ZERO) makes each quad overwrite what is
    // there.
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    program->use();
    program->setUniformsForBuiltins(Mat4::IDENTITY);
    GL::blendFunc(GL_ONE, GL_ZERO);
    _context.clear(0, 0, 0, 1);

    // Draws one quad starting at index `last`. Indices that wrapped around would pick the zeroed
    // quads at the front and leave (44, 44) black.
    atlas->drawNumberOfQuads(1, last);

    EXPECT_EQ(_context.readPixel(44, 44), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(_context.readPixel(36, 44), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    atlas->release();
}

TEST_P(TextureAtlasTest, InitialisingAgainKeepsNoEarlierBuffers)
{
    // Counts the buffers and vertex arrays among the names 1 to 255, which suits both parameter
    // values.
    const auto liveObjects = [] {
        int live = 0;
        for (GLuint name = 1; name < 256; ++name)
            live += (glIsBuffer(name) ? 1 : 0) + (glIsVertexArrayOES(name) ? 1 : 0);
        return live;
    };
    // Taken while the buffers from SetUp exist, so each new init has to free as many objects as it
    // makes.
    const int before = liveObjects();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(_atlas->initWithTexture(nullptr, 16));
    EXPECT_EQ(liveObjects(), before);
}

TEST_P(TextureAtlasTest, EmptyAtlasDrawsNothingAndCountsNothing)
{
    GLCallCounter counter;
    _atlas->drawQuads();

    EXPECT_EQ(counter.total(), 0) << counter.summary();
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);
}

TEST_P(TextureAtlasTest, UploadsOnlyWhenChanged)
{
    _atlas->updateQuad(marked(1), 0);
    GLCallCounter counter;
    _atlas->drawQuads();
    // The quads may be sent by either call, depending on the path, so the two counts are added up.
    const int firstUploads = counter.count("glBufferSubData") + counter.count("glMapBufferOES");
    EXPECT_EQ(firstUploads, 1);
    EXPECT_EQ(counter.count("glDrawElements"), 1);

    counter.reset();
    _atlas->drawQuads();
    EXPECT_EQ(counter.count("glBufferSubData") + counter.count("glMapBufferOES") +
                  counter.count("glBufferData"),
              0);

    _atlas->getQuads()[0].bl.position.x = 0;  // blanking through the array marks it changed
    counter.reset();
    _atlas->drawQuads();
    EXPECT_EQ(counter.count("glBufferSubData") + counter.count("glMapBufferOES"), 1);
}

TEST_P(TextureAtlasTest, DrawingSomeQuadsLeavesNoneOfTheOthersStale)
{
    TexturedQuad red = quad(8, 8, 8, 8);
    for (TexturedVertex* v : {&red.tl, &red.bl, &red.tr, &red.br})
        v->color = Color4B(255, 0, 0, 255);
    _atlas->updateQuad(red, 0);
    _atlas->updateQuad(quad(40, 40, 8, 8), 5);
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    program->use();
    program->setUniformsForBuiltins(Mat4::IDENTITY);
    GL::blendFunc(GL_ONE, GL_ZERO);

    // Draws only quad 5 while quad 0 has not been uploaded yet. If this marked the whole atlas as
    // up to date after sending one quad, the full draw would show quad 0 with old data. The clear
    // in between makes sure that both pixels come from the second draw.
    _atlas->drawNumberOfQuads(1, 5);
    _context.clear(0, 0, 0, 1);
    _atlas->drawQuads();

    EXPECT_EQ(_context.readPixel(12, 12), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(_context.readPixel(44, 44), (Pixel{255, 255, 255, 255}));
}

TEST_P(TextureAtlasTest, DrawsAreCountedByTheDirectorsRenderer)
{
    Renderer* directors = Director::getInstance()->getRenderer();
    // Index 2 makes three quads in use. The full draw counts 3 * 6 = 18 vertices and the single
    // quad 6, together 24 in two calls.
    _atlas->updateQuad(marked(1), 2);
    _atlas->drawQuads();
    _atlas->drawNumberOfQuads(1, 2);

    EXPECT_EQ(directors->getDrawnBatches(), 2);
    EXPECT_EQ(directors->getDrawnVertices(), 24);
}

TEST_P(TextureAtlasTest, BatchCommandDrawsTheAtlasWithItsTextureAndModelView)
{
    _context.clear(0, 0, 1, 1);
    const std::uint8_t green[4] = {0, 255, 0, 255};
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(green, 4, Texture2D::PixelFormat::RGBA8888, 1, 1,
                                      Size(1, 1)));
    _atlas->setTexture(texture);
    // Gives up the test's own reference; the atlas keeps the texture alive from here on.
    texture->release();
    _atlas->updateQuad(quad(0, 0, 8, 8), 0);
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    Mat4 moveTo;
    Mat4::createTranslation(40, 40, 0, &moveTo);
    BatchCommand command;
    // The model-view moves the quad from 0..8 to 40..48, so (44, 44) is green and (36, 44) still
    // blue. The vertices are white, so the green can only come from the texture.
    command.init(0, program, BlendFunc::DISABLE, _atlas, moveTo);

    renderer()->addCommand(&command);
    renderer()->render();

    EXPECT_EQ(_context.readPixel(44, 44), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(_context.readPixel(36, 44), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(VertexArrayObjects, TextureAtlasTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithVAO" : "WithoutVAO";
                         });
