/*
 * Checks the renderer from two sides: the order in which queued commands run, and how quad
 * commands are merged into draw calls. The first tests queue callbacks that write tags to a log,
 * so the log is the order of execution. The batch tests run with and without vertex array objects,
 * queue quads through addQuads, render a frame and then compare the draw counters and, where
 * position or order matters, pixels read back. Commands are handed over by address, so they and
 * their data have to live until render returns.
 */
#include "RenderFixture.h"

#include "director/Director.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GroupCommand.h"
#include "renderer/QuadCommand.h"
#include "renderer/Renderer.h"

#include <xxhash.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace engine;
using testsupport::GLCallCounter;
using testsupport::Pixel;

namespace {

// Records its tag in `log` when executed.
struct TaggedCommand
{
    CustomCommand command;

    // The callback captures the log's address and the tag by value, so it does not depend on this
    // object's own address, but the log must outlive the rendering.
    TaggedCommand(std::vector<int>* log, int tag, float z)
    {
        command.init(z);
        command.func = [log, tag]() { log->push_back(tag); };
    }
};

class OtherCommand : public RenderCommand
{
public:
    // Casts any number to the type, which lets a test queue kinds that the renderer has no case
    // for.
    explicit OtherCommand(int type) { _type = static_cast<Type>(type); }
};

// Fetched by name from a cache, so repeated calls can share one state. It gets no uniforms here,
// which is what lets its commands be batched.
GLProgramState* batchedState()
{
    return GLProgramState::getOrCreateWithGLProgramName(
        GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}

// A state with a uniform of its own: never batched.
GLProgramState* privateState()
{
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR);
    GLProgramState* state = GLProgramState::create(program);
    state->setUniformVec4("u_color", 1, 1, 1, 1);
    return state;
}

// The 32-bit xxHash (seed 0) of `bytes`, in the tool's hexadecimal form.
std::string xxhsum(const void* bytes, std::size_t length)
{
    // Eight digits and the terminating zero need 9 of the 16 characters. The zero padding matters,
    // as a hash with a small value would otherwise come out shorter.
    char digest[16];
    std::snprintf(digest, sizeof(digest), "%08x", XXH32(bytes, length, 0));
    return digest;
}

} // namespace

class RendererTest : public RenderFixture
{
protected:
    Renderer* _renderer = nullptr;
    void SetUp() override
    {
        RenderFixture::SetUp();
        _renderer = renderer();
    }
};

TEST_F(RendererTest, QueuesRunNegativeThenZeroInOrderThenPositive)
{
    std::vector<int> log;
    TaggedCommand positive(&log, 1, 1.0f);
    TaggedCommand zeroA(&log, 10, 0.0f);
    TaggedCommand negative(&log, -1, -1.0f);
    TaggedCommand zeroB(&log, 11, 0.0f);
    TaggedCommand zeroC(&log, 12, 0.0f);
    TaggedCommand farNegative(&log, -5, -5.0f);
    // Added in mixed order on purpose: -5 comes last and must still run first, while the three
    // commands at zero must keep the order 10, 11, 12 in which they were added.
    for (TaggedCommand* c : {&positive, &zeroA, &negative, &zeroB, &zeroC, &farNegative})
        _renderer->addCommand(&c->command);

    _renderer->render();

    EXPECT_EQ(log, (std::vector<int>{-5, -1, 10, 11, 12, 1}));
    log.clear();
    _renderer->render();
    EXPECT_TRUE(log.empty()) << "queues are emptied after each frame";
}

TEST_F(RendererTest, GroupCommandRunsItsQueueInPlace)
{
    std::vector<int> log;
    TaggedCommand before(&log, 1, 0.0f);
    TaggedCommand after(&log, 3, 0.0f);
    TaggedCommand insideLate(&log, 22, 2.0f);
    TaggedCommand insideEarly(&log, 21, -2.0f);
    TaggedCommand outsideLate(&log, 4, 5.0f);
    GroupCommand group;
    group.init(0.0f);

    _renderer->addCommand(&before.command);
    _renderer->addCommand(&group);
    // From here to popGroup commands go to the group's own queue. That queue is sorted by itself
    // and run where the group stands, so tag 22 with z 2 runs before tag 3 with z 0 in the outer
    // queue. Tag 4 with z 5 belongs to the outer queue again and comes last.
    _renderer->pushGroup(group.getRenderQueueID());
    _renderer->addCommand(&insideLate.command);
    _renderer->addCommand(&insideEarly.command);
    _renderer->popGroup();
    _renderer->addCommand(&after.command);
    _renderer->addCommand(&outsideLate.command);
    _renderer->render();

    EXPECT_EQ(log, (std::vector<int>{1, 21, 22, 3, 4}));
}

TEST_F(RendererTest, GroupIdsAreReusedAndNewQueuesMadeOnlyWhenAllAreTaken)
{
    auto first = std::make_unique<GroupCommand>();
    const int firstID = first->getRenderQueueID();
    GroupCommand second;
    EXPECT_NE(second.getRenderQueueID(), firstID);
    EXPECT_NE(firstID, 0);

    // Destroying the group gives its id back, while `second` still holds its own. The next group
    // must therefore get firstID, and calling init on it must not take another.
    first.reset();
    GroupCommand third;
    EXPECT_EQ(third.getRenderQueueID(), firstID);
    third.init(0.0f);
    EXPECT_EQ(third.getRenderQueueID(), firstID);
}

TEST_F(RendererTest, CommandsOfUnknownKindAreSkipped)
{
    std::vector<int> log;
    OtherCommand none(0);
    OtherCommand unknown(9);
    TaggedCommand last(&log, 1, 0.0f);
    _renderer->addCommand(&none);
    _renderer->addCommand(&unknown);
    _renderer->addCommand(&last.command);

    _renderer->render();

    EXPECT_EQ(log, std::vector<int>{1});
}

TEST_F(RendererTest, CommandAddedWhileItsQueueRunsWaitsAndIsDropped)
{
    std::vector<int> log;
    TaggedCommand late(&log, 2, 0.0f);
    CustomCommand adder;
    adder.init(0.0f);
    adder.func = [&]() {
        log.push_back(1);
        // Goes into the queue that is being run at this moment. The first render shows that it
        // does not run in the same frame, the second that it is not kept for the next, so whoever
        // queues a command from a callback cannot count on it being drawn.
        _renderer->addCommand(&late.command);
    };
    _renderer->addCommand(&adder);

    _renderer->render();
    _renderer->render();

    EXPECT_EQ(log, std::vector<int>{1});
}

TEST(RendererWithoutView, RenderDrawsNothingAndEmptiesTheQueues)
{
    // Made without the fixture and without initGLView, so there is no context to draw into and
    // even one GL call counts as a failure.
    Renderer renderer;
    std::vector<int> log;
    TaggedCommand command(&log, 1, 0.0f);
    renderer.addCommand(&command.command);
    // A starting value other than zero, so that a reset of the counters would show.
    renderer.addDrawnBatches(3);

    GLCallCounter counter;
    renderer.render();

    EXPECT_TRUE(log.empty());
    EXPECT_EQ(counter.total(), 0);
    EXPECT_EQ(renderer.getDrawnBatches(), 3) << "counters are reset only when drawing";
}

TEST_F(RendererTest, MaterialIdIsTheXXH32OfProgramTextureAndBlend)
{
    GLProgramState* state = batchedState();
    const GLuint texture = solidTexture(255, 255, 255, 255);
    const TexturedQuad q = quad(0, 0, 1, 1);
    QuadCommand command;
    command.init(0, texture, state, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1, Mat4::IDENTITY);

    // The order of the four values is part of the hash: program, texture, source factor,
    // destination factor. Four 32-bit values leave no padding, so all 16 bytes hashed are defined.
    const std::uint32_t key[4] = {state->getGLProgram()->getProgram(), texture, GL_ONE,
                                  GL_ONE_MINUS_SRC_ALPHA};
    const std::string expected = xxhsum(key, sizeof(key));
    char actual[16];
    std::snprintf(actual, sizeof(actual), "%08x", command.getMaterialID());
    EXPECT_EQ(actual, expected);

    // Another state over the same program and no uniforms gives the same id.
    GLProgramState* other = GLProgramState::create(state->getGLProgram());
    QuadCommand twin;
    twin.init(0, texture, other, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1, Mat4::IDENTITY);
    EXPECT_EQ(twin.getMaterialID(), command.getMaterialID());

    QuadCommand withUniforms;
    // Id 0 stands for a command that must not be merged with any other, here because its state has
    // a uniform of its own.
    withUniforms.init(0, texture, privateState(), BlendFunc::DISABLE, &q, 1, Mat4::IDENTITY);
    EXPECT_EQ(withUniforms.getMaterialID(), 0u);
}

class RendererBatchTest : public RendererTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The parameter can already be read in the constructor, and the value has to be in place
    // before SetUp makes the renderer's buffers.
    RendererBatchTest() { _vertexArrayObjects = GetParam(); }

    void SetUp() override
    {
        RendererTest::SetUp();
        _texture = solidTexture(255, 255, 255, 255);
    }

    // Copies the quads, queues a command over the copy and returns that command. A texture of 0
    // means the white default. Blending is disabled, so a later quad replaces the pixels below it
    // and the colours read back are exact.
    QuadCommand& addQuads(const std::vector<TexturedQuad>& quads, GLProgramState* state,
                          const Mat4& modelView = Mat4::IDENTITY, GLuint texture = 0)
    {
        // The outer vectors may reallocate as they grow, but the quads and commands are allocated
        // one by one and stay where they are. The command keeps pointing at its quads and the
        // renderer at the command until the frame is drawn.
        _quadStore.push_back(std::make_unique<std::vector<TexturedQuad>>(quads));
        _commands.push_back(std::make_unique<QuadCommand>());
        QuadCommand& command = *_commands.back();
        command.init(0, texture != 0 ? texture : _texture, state, BlendFunc::DISABLE, _quadStore.back()->data(),
                     static_cast<std::int64_t>(quads.size()), modelView);
        _renderer->addCommand(&command);
        return command;
    }

    GLuint _texture = 0;
    std::vector<std::unique_ptr<std::vector<TexturedQuad>>> _quadStore;
    std::vector<std::unique_ptr<QuadCommand>> _commands;
};

TEST_P(RendererBatchTest, QuadDrawnThroughTheRendererReadsBack)
{
    _context.clear(0, 0, 1, 1);
    TexturedQuad q = quad(0, 0, 16, 16);
    for (TexturedVertex* v : {&q.tl, &q.bl, &q.tr, &q.br})
        v->color = Color4B(255, 0, 0, 255);
    // Moves the quad from 0..16 to 24..40 on both axes: (32, 32) is its centre, while (20, 32) and
    // (44, 44) lie outside and keep the blue of the clear. Its two triangles count as 6 vertices.
    Mat4 moveTo;
    Mat4::createTranslation(24, 24, 0, &moveTo);
    addQuads({q}, batchedState(), moveTo);

    _renderer->render();

    EXPECT_EQ(_context.readPixel(32, 32), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(_context.readPixel(20, 32), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(_context.readPixel(44, 44), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(_renderer->getDrawnBatches(), 1);
    EXPECT_EQ(_renderer->getDrawnVertices(), 6);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Past the frame's early batches, the rest is one call.
TEST_P(RendererBatchTest, TenThousandQuadsOfOneMaterialAreOneDrawCallAfterTheEarlyBatches)
{
    const std::vector<TexturedQuad> quads(10, quad(0, 0, 1, 1));
    for (int i = 0; i < 1000; ++i)
        addQuads(quads, batchedState());

    _renderer->render();

    // 1000 commands of 10 quads make 10000 quads, and at 6 vertices each 60000. The early batches
    // add a fixed number of calls, however many commands follow.
    EXPECT_EQ(_renderer->getDrawnBatches(), Renderer::EARLY_FLUSHES + 1);
    EXPECT_EQ(_renderer->getDrawnVertices(), 60000);
}

TEST_P(RendererBatchTest, MaterialsSplitBatches)
{
    struct Case
    {
        const char* name;
        std::vector<char> kinds;  // 'A' batched state, '0' private state, 'C' custom command
        int drawCalls;
    };
    // Two A commands share a call and the private one needs its own, which makes 2. Private
    // commands do not even join each other. A custom command splits the quads around it, but is
    // not counted as a draw itself.
    const Case cases[] = {
        {"A A 0", {'A', 'A', '0'}, 2},
        {"0 0", {'0', '0'}, 2},
        {"A C A", {'A', 'C', 'A'}, 2},
        {"A A A", {'A', 'A', 'A'}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CustomCommand custom;
        custom.init(0);
        for (char kind : c.kinds)
        {
            if (kind == 'C')
                _renderer->addCommand(&custom);
            else
                addQuads({quad(0, 0, 1, 1)}, kind == 'A' ? batchedState() : privateState());
        }
        // Has to happen inside the loop, while `custom` is still alive. Rendering also restarts
        // the counters, so the cases do not add up.
        _renderer->render();
        EXPECT_EQ(_renderer->getDrawnBatches(), c.drawCalls);
    }
}

TEST_P(RendererBatchTest, FullBatchIsDrawnBeforeTheNextCommand)
{
    // The first command alone brings as many quads as a batch can hold, so the one after it needs
    // a second call although the material is the same.
    addQuads(std::vector<TexturedQuad>(Renderer::VBO_SIZE, quad(0, 0, 1, 1)), batchedState());
    addQuads({quad(0, 0, 1, 1)}, batchedState());

    _renderer->render();

    EXPECT_EQ(_renderer->getDrawnBatches(), 2);
    EXPECT_EQ(_renderer->getDrawnVertices(), (Renderer::VBO_SIZE + 1) * 6);
}

// One quad per command, as sprites issue them: the frame's first quads go in early batches, the
// full batch after them is drawn to its last slot, and each command's own model-view (scale and
// move) takes its quad to the window.
TEST_P(RendererBatchTest, LastQuadOfAFullBatchOfSpritesIsDrawnWhereItsModelViewPutsIt)
{
    _context.clear(0, 0, 0, 1);
    Mat4 offScreen;
    Mat4::createTranslation(-10, -10, 0, &offScreen);
    Mat4 corner;
    Mat4::createTranslation(0, 0, 0, &corner);
    // The diagonal entries scale x and y, so the unit quad covers 0..4 and the pixel (2, 2) shows
    // whether an early batch reached the screen.
    corner.m[0] = corner.m[5] = 4;
    addQuads({quad(0, 0, 1, 1)}, batchedState(), corner);
    const int early = Renderer::EARLY_FLUSHES * Renderer::QUADS_PER_EARLY_FLUSH;
    // The corner quad before the loop, early + VBO_SIZE - 2 quads in it and one after it add up to
    // early + VBO_SIZE. The last quad thus takes the last place of the full batch; one more would
    // start another call.
    for (int i = 1; i < early + Renderer::VBO_SIZE - 1; ++i)
        addQuads({quad(0, 0, 1, 1)}, batchedState(), offScreen);
    Mat4 scaleAndMove;
    Mat4::createTranslation(8, 8, 0, &scaleAndMove);
    // Scale 8 and move 8 put the unit quad on 8..16. The pixel (12, 12) is inside, (18, 12) is to
    // its right and (12, 6) below it, so a wrong scale or offset shows.
    scaleAndMove.m[0] = scaleAndMove.m[5] = 8;
    addQuads({quad(0, 0, 1, 1)}, batchedState(), scaleAndMove);

    _renderer->render();

    EXPECT_EQ(_renderer->getDrawnBatches(), Renderer::EARLY_FLUSHES + 1);
    EXPECT_EQ(_renderer->getDrawnVertices(), static_cast<std::int64_t>(early + Renderer::VBO_SIZE) * 6);
    EXPECT_EQ(_context.readPixel(2, 2), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(_context.readPixel(12, 12), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(_context.readPixel(18, 12), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(_context.readPixel(12, 6), (Pixel{0, 0, 0, 255}));
}

TEST_P(RendererBatchTest, CommandLargerThanTheBatchIsDrawnInChunks)
{
    _context.clear(0, 0, 0, 1);
    // Every quad but the last is off screen; the last one lands past the first chunk.
    std::vector<TexturedQuad> quads(Renderer::VBO_SIZE + 100, quad(-10, -10, 1, 1));
    // At index VBO_SIZE + 99 it belongs to the second chunk of 100 quads. Were that chunk filled
    // from the start of the command again, this pixel would stay black.
    quads.back() = quad(8, 8, 8, 8);
    addQuads(quads, batchedState());

    _renderer->render();

    EXPECT_EQ(_renderer->getDrawnBatches(), 2);
    EXPECT_EQ(_renderer->getDrawnVertices(), static_cast<std::int64_t>(quads.size()) * 6);
    EXPECT_EQ(_context.readPixel(12, 12), (Pixel{255, 255, 255, 255}));
}

// Four cells, each a red ground under a green mark, visited cell by cell: one call per colour,
// and the picture is the one drawn in the visit's order.
TEST_P(RendererBatchTest, InterleavedMaterialsThatDoNotOverlapDrawOneCallEach)
{
    _context.clear(0, 0, 0, 1);
    const GLuint red = solidTexture(255, 0, 0, 255);
    const GLuint green = solidTexture(0, 255, 0, 255);
    for (int cell = 0; cell < 4; ++cell)
    {
        // Four cells of 16 pixels fill the 64 pixel width. Each mark keeps 4 pixels away from the
        // edges of its cell, so it does not touch the next ground, and that ground may join the
        // first red run.
        const float x = 16.0f * static_cast<float>(cell);
        addQuads({quad(x, 0, 16, 16)}, batchedState(), Mat4::IDENTITY, red);
        addQuads({quad(x + 4, 4, 8, 8)}, batchedState(), Mat4::IDENTITY, green);
    }

    _renderer->render();

    EXPECT_EQ(_renderer->getDrawnBatches(), 2);
    EXPECT_EQ(_renderer->getDrawnVertices(), 8 * 6);
    for (int cell = 0; cell < 4; ++cell)
    {
        SCOPED_TRACE(cell);
        // The centre must be green, which proves that the grounds were drawn before the marks; the
        // corner pixel, outside the mark, must still be red.
        EXPECT_EQ(_context.readPixel(16 * cell + 8, 8), (Pixel{0, 255, 0, 255}));
        EXPECT_EQ(_context.readPixel(16 * cell + 1, 1), (Pixel{255, 0, 0, 255}));
    }
}

// A quad that something drawn before it covers stays after that, in its own call.
TEST_P(RendererBatchTest, AQuadOverWhatWasDrawnBeforeItKeepsItsPlace)
{
    _context.clear(0, 0, 0, 1);
    const GLuint red = solidTexture(255, 0, 0, 255);
    const GLuint green = solidTexture(0, 255, 0, 255);
    addQuads({quad(0, 0, 32, 32)}, batchedState(), Mat4::IDENTITY, red);
    addQuads({quad(16, 16, 32, 32)}, batchedState(), Mat4::IDENTITY, green);
    // Lies inside the green quad, which spans 16..48, so it may not join the first red run. Drawn
    // there it would be covered, and (40, 40) would read green. The frame is therefore red, green,
    // red: three calls, with the last green quad moved forward into the second.
    addQuads({quad(32, 32, 16, 16)}, batchedState(), Mat4::IDENTITY, red);
    // Apart from all of them: joins the green call.
    addQuads({quad(0, 48, 8, 8)}, batchedState(), Mat4::IDENTITY, green);

    _renderer->render();

    EXPECT_EQ(_renderer->getDrawnBatches(), 3);
    EXPECT_EQ(_context.readPixel(40, 40), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(_context.readPixel(20, 20), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(_context.readPixel(4, 52), (Pixel{0, 255, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(VertexArrayObjects, RendererBatchTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Becomes part of the test's name, so a failure tells which of the
                             // two paths it came from.
                             return info.param ? "WithVAO" : "WithoutVAO";
                         });
