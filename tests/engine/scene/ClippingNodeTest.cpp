/*
 * Renders small scenes in which one node's shape limits where other nodes show, then reads pixels
 * on both sides of the edges. Drawing a node only queues a command, which runs later in the frame,
 * so the nodes must still be alive then. Besides pixels, the tests compare the GL stencil state
 * before and after a frame, look at the program a stencil gets when an alpha threshold is set, and
 * follow the stencil's reference count and running state.
 */
#include "scene/ClippingNode.h"

#include "DrawStage.h"

#include "director/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "textures/Texture2D.h"

#include <cstdint>
#include <vector>

using namespace engine;
using testsupport::BLACK;
using testsupport::BLUE;
using testsupport::GREEN;
using testsupport::Pixel;
using testsupport::RED;

namespace {

// A textured rectangle drawn in world coordinates with the node's program, the way a sprite's
// quad is: the left half of the texture is transparent, the right half opaque white.
class HalfClearRect : public Node
{
public:
    static HalfClearRect* create(float size)
    {
        auto* node = new HalfClearRect();
        node->init();
        node->setContentSize(Size(size, size));
        node->setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
        const std::uint8_t texels[8] = {0, 0, 0, 0, 255, 255, 255, 255};
        node->_texture = new Texture2D();
        node->_texture->initWithData(texels, sizeof texels, Texture2D::PixelFormat::RGBA8888, 2,
                                     1, Size(2, 1));
        // Nearest sampling keeps a sharp border between the halves; linear sampling would blend
        // the alpha across them and blur the threshold test.
        node->_texture->setAliasTexParameters();
        node->autorelease();
        return node;
    }
    ~HalfClearRect() override { _texture->release(); }

    void draw(Renderer* renderer, const Mat4& transform, bool) override
    {
        _command.init(_globalZOrder);
        // The transform is captured by value since the command runs after this call has returned.
        // The node itself is captured by pointer, so it has to outlive the frame's render.
        _command.func = [this, transform]() {
            const float w = _contentSize.width;
            const float h = _contentSize.height;
            const Vec3 local[4] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
            GLfloat positions[12];
            for (int i = 0; i < 4; ++i)
            {
                Vec3 world = local[i];
                // The corners are moved to world space here because the program won't do it; left
                // in local space, the quad would land at the origin whatever the node's position.
                transform.transformPoint(&world);
                positions[i * 3] = world.x;
                positions[i * 3 + 1] = world.y;
                positions[i * 3 + 2] = world.z;
            }
            const GLfloat texCoords[8] = {0, 1, 1, 1, 1, 0, 0, 0};
            const GLubyte colors[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                        255, 255, 255, 255, 255, 255, 255, 255};
            // The program state is looked up when the command runs, so a program that the clip has
            // put on this node by then takes effect.
            getGLProgramState()->apply(transform);
            GL::bindTexture2D(_texture->getName());
            GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
            // With no buffer bound, GL reads the pointers below as client memory; otherwise it
            // would take them for offsets into the buffer. Local arrays are enough because
            // glDrawArrays reads them before it returns.
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0,
                                  positions);
            glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0,
                                  texCoords);
            glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0,
                                  colors);
            glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        };
        renderer->addCommand(&_command);
    }
    using Node::draw;

private:
    Texture2D* _texture = nullptr;
    // A member, because the renderer is handed its address and runs it later.
    CustomCommand _command;
};

// The stencil settings that clipping may change, read back from GL so that the state before a
// frame can be compared with the state after it.
struct StencilState
{
    GLboolean enabled;
    GLint writeMask, func, ref, valueMask, fail, depthFail, depthPass;

    static StencilState read()
    {
        StencilState s{};
        s.enabled = glIsEnabled(GL_STENCIL_TEST);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &s.writeMask);
        glGetIntegerv(GL_STENCIL_FUNC, &s.func);
        glGetIntegerv(GL_STENCIL_REF, &s.ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.valueMask);
        glGetIntegerv(GL_STENCIL_FAIL, &s.fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.depthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.depthPass);
        return s;
    }
    bool operator==(const StencilState& o) const
    {
        return enabled == o.enabled && writeMask == o.writeMask && func == o.func &&
               ref == o.ref && valueMask == o.valueMask && fail == o.fail &&
               depthFail == o.depthFail && depthPass == o.depthPass;
    }
};

const Color4B WHITE4(255, 255, 255, 255);
const Color4B RED4(255, 0, 0, 255);
const Color4B GREEN4(0, 255, 0, 255);
const Color4B BLUE4(0, 0, 255, 255);

} // namespace

class ClippingNodeTest : public DrawStage
{
protected:
    // A clipping node at the origin whose stencil covers (x, y) to (x + w, y + h) and whose
    // content fills the whole surface in `color`.
    ClippingNode* clipped(float x, float y, float w, float h, const Color4B& color)
    {
        ClippingNode* clip = ClippingNode::create(ColorRect::create(WHITE4, x, y, w, h));
        clip->addChild(ColorRect::create(color, 0, 0, SIZE, SIZE));
        return clip;
    }
};

TEST_F(ClippingNodeTest, ContentShowsOnlyInsideTheStencilWhereverTheStencilIsMoved)
{
    struct Case
    {
        float stencilX, stencilY;
        bool inverted;
        Pixel inside, outside;
    };
    const Case cases[] = {
        {16, 16, false, RED, BLACK},
        {30, 4, false, RED, BLACK},
        {16, 16, true, BLACK, RED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.stencilX << "," << c.stencilY << " inverted "
                                        << c.inverted);
        ClippingNode* clip = clipped(c.stencilX, c.stencilY, 20, 20, RED4);
        clip->setInverted(c.inverted);
        drawFrame(clip);
        const int x = static_cast<int>(c.stencilX);
        const int y = static_cast<int>(c.stencilY);
        // The stencil is 20 wide, so offsets 1 and 18 fall inside it and -1 and 21 outside. For a
        // stencil at 16, that is 17, 34, 15 and 37.
        EXPECT_EQ(pixel(x + 1, y + 1), c.inside);
        EXPECT_EQ(pixel(x + 18, y + 18), c.inside);
        EXPECT_EQ(pixel(x - 1, y + 10), c.outside);
        EXPECT_EQ(pixel(x + 21, y + 10), c.outside);
        EXPECT_EQ(pixel(x + 10, y + 21), c.outside);
    }
}

TEST_F(ClippingNodeTest, NestedClipsShowTheIntersectionAndRestoreTheStencilState)
{
    // The outer stencil covers 8 to 40 and the inner 24 to 56 on both axes, so the green content
    // may show only from 24 to 40.
    ClippingNode* outer = ClippingNode::create(ColorRect::create(WHITE4, 8, 8, 32, 32));
    ClippingNode* inner = clipped(24, 24, 32, 32, GREEN4);
    outer->addChild(inner);
    // Drawn after the clip: it must not be clipped any more.
    Node* root = Node::create();
    root->addChild(outer);
    root->addChild(ColorRect::create(BLUE4, 0, 60, 64, 4));

    // These settings differ from GL's defaults, so a clip that reset to the defaults rather than
    // restoring what it found would fail the comparison below.
    glStencilMask(0xF0);
    glStencilFunc(GL_LEQUAL, 3, 0x0F);
    glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
    const StencilState before = StencilState::read();

    drawFrame(root);

    EXPECT_EQ(pixel(30, 30), GREEN);
    EXPECT_EQ(pixel(38, 38), GREEN);
    EXPECT_EQ(pixel(12, 12), BLACK) << "inside the outer stencil only";
    EXPECT_EQ(pixel(50, 50), BLACK) << "inside the inner stencil only";
    EXPECT_EQ(pixel(30, 62), BLUE);
    EXPECT_TRUE(StencilState::read() == before);
    // The layer is static and so shared between clips; another value after the frame would mean
    // that a nested level wasn't left.
    EXPECT_EQ(ClippingNode::getStencilLayer(), -1);
}

TEST_F(ClippingNodeTest, ChildrenBelowZeroDrawBeforeTheOthersAllInsideTheClip)
{
    ClippingNode* clip = ClippingNode::create(ColorRect::create(WHITE4, 16, 16, 32, 32));
    // The later-drawn child wins where both cover; the red one is added last but sorts first.
    clip->addChild(ColorRect::create(GREEN4, 0, 0, 40, 40), 1);
    // Both cover (20, 20), where green at order 1 lies over red at -1. Only red reaches (44, 44),
    // and (8, 8) lies outside the stencil, which spans 16 to 48.
    clip->addChild(ColorRect::create(RED4, 0, 0, 64, 64), -1);
    drawFrame(clip);
    EXPECT_EQ(pixel(20, 20), GREEN);
    EXPECT_EQ(pixel(44, 44), RED);
    EXPECT_EQ(pixel(8, 8), BLACK);
}

TEST_F(ClippingNodeTest, AlphaThresholdLeavesTransparentStencilPixelsOut)
{
    HalfClearRect* stencil = HalfClearRect::create(32);
    // The quad now spans 16 to 48, clear up to 32 and opaque beyond, so the samples at 20 and 44
    // fall one in each half.
    stencil->setPosition(16, 16);
    Node* stencilChild = Node::create();
    stencil->addChild(stencilChild);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->addChild(ColorRect::create(RED4, 0, 0, SIZE, SIZE));

    drawFrame(clip);
    EXPECT_EQ(pixel(20, 30), RED) << "the whole quad counts at threshold 1";

    clip->setAlphaThreshold(0.5f);
    drawFrame(clip);
    EXPECT_EQ(pixel(20, 30), BLACK) << "transparent half";
    EXPECT_EQ(pixel(44, 30), RED) << "opaque half";
    const GLProgram* alphaTest = GLProgramCache::getInstance()->getGLProgram(
        GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
    // The threshold replaces the program on the stencil's descendants too, not just on the stencil
    // itself.
    EXPECT_EQ(stencil->getGLProgram(), alphaTest);
    EXPECT_EQ(stencilChild->getGLProgram(), alphaTest);
}

TEST_F(ClippingNodeTest, WithoutAStencilTheChildrenDrawUnclipped)
{
    ClippingNode* clip = ClippingNode::create();
    clip->addChild(ColorRect::create(RED4, 0, 0, SIZE, SIZE));
    drawFrame(clip);
    EXPECT_EQ(pixel(2, 2), RED);
    EXPECT_EQ(pixel(60, 60), RED);
    EXPECT_EQ(ClippingNode::getStencilLayer(), -1);
}

TEST_F(ClippingNodeTest, TheStencilFollowsTheLifecycleAndIsReplaceable)
{
    Node* first = Node::create();
    Node* second = Node::create();
    ClippingNode* clip = ClippingNode::create(first);
    // One reference from creation, waiting in the autorelease pool, and one held by the clip.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    clip->onEnter();
    EXPECT_TRUE(first->isRunning());
    clip->onExit();
    EXPECT_FALSE(first->isRunning());

    // Replacing the stencil must release the old one; the pool's reference is then all that is
    // left.
    clip->setStencil(second);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(clip->getStencil(), second);
    EXPECT_EQ(clip->getChildrenCount(), 0u) << "the stencil is no child";
}
