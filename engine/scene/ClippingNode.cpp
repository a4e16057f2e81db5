/*
 * Clips its children to what a stencil node draws, giving each nesting level its own bit of the
 * stencil buffer. `visit` queues a group: a callback that prepares the bit, the stencil's
 * commands, a callback that switches to testing, the children's commands and a callback that
 * restores the GL state. The callbacks act when the renderer runs them and share the saved state
 * and layer mask through members, so they must run in that order. A counter common to all clipping
 * nodes rises in the first and falls in the last, which gives nested nodes successive bits.
 */
#include "scene/ClippingNode.h"

#include "director/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/Renderer.h"
#include "scene/DrawPrimitives.h"

#include <new>

namespace engine {

namespace {

// Nesting depth while commands run: -1 outside any clipping node, 0 in an outermost one, 1 in one
// nested inside that.
std::int32_t s_layer = -1;

// Covers the whole surface under identity matrices. Only its stencil writes matter: the
// stencil function in force makes every fragment fail.
void drawFullScreenQuad()
{
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    // With both matrices at identity these corners are already clip-space coordinates.
    DrawPrimitives::drawSolidRect(Vec2(-1.0f, -1.0f), Vec2(1.0f, 1.0f),
                                  Color4F(1.0f, 1.0f, 1.0f, 1.0f));
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// Programs are set node by node, so the whole subtree has to be walked.
void setProgramRecursively(Node* node, GLProgram* program)
{
    node->setGLProgram(program);
    for (Node* child : node->getChildren())
        setProgramRecursively(child, program);
}

} // namespace

ClippingNode* ClippingNode::create()
{
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil)
{
    auto* node = new (std::nothrow) ClippingNode();
    if (node != nullptr && node->init(stencil))
    {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

std::int32_t ClippingNode::getStencilLayer()
{
    return s_layer;
}

ClippingNode::~ClippingNode()
{
    if (_stencil == nullptr)
        return;
    _stencil->stopAllActions();
    _stencil->release();
}

bool ClippingNode::init()
{
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil)
{
    setStencil(stencil);
    _alphaThreshold = 1.0f;
    _inverted = false;
    return true;
}

void ClippingNode::setStencil(Node* stencil)
{
    // Retained before the release, so that setting the current stencil again cannot destroy it.
    safeRetain(stencil);
    safeRelease(_stencil);
    _stencil = stencil;
}

// The stencil is not in the child list, so this and the next three methods pass the events on to
// it. It enters after the node and leaves before it.
void ClippingNode::onEnter()
{
    Node::onEnter();
    if (_stencil != nullptr)
        _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    if (_stencil != nullptr)
        _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart()
{
    if (_stencil != nullptr)
        _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit()
{
    if (_stencil != nullptr)
        _stencil->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform,
                         bool parentTransformUpdated)
{
    // Nothing to clip by: behave as a plain node rather than leave the stencil half set up.
    if (_stencil == nullptr)
    {
        Node::visit(renderer, parentTransform, parentTransformUpdated);
        return;
    }
    if (!_visible)
        return;

    // Both early returns come before this push, so they need no matching `popVisitTransform`.
    const bool updated = pushVisitTransform(parentTransform, parentTransformUpdated);

    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    // Everything added until `popGroup` belongs to this group, which keeps the stencil set-up, the
    // drawing and the restoring together.
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beforeVisitCmd.init(_globalZOrder);
    // The callback holds a bare `this`, so the node must still exist when the renderer runs it.
    _beforeVisitCmd.func = [this]() { onBeforeVisit(); };
    renderer->addCommand(&_beforeVisitCmd);

    // At the default threshold of 1 the stencil keeps its own programs.
    if (_alphaThreshold < 1.0f)
        applyAlphaTest();
    _stencil->visit(renderer, _modelViewTransform, updated);

    _afterDrawStencilCmd.init(_globalZOrder);
    _afterDrawStencilCmd.func = [this]() { onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCmd);

    visitChildren(renderer, updated);

    _afterVisitCmd.init(_globalZOrder);
    _afterVisitCmd.func = [this]() { onAfterVisit(); };
    renderer->addCommand(&_afterVisitCmd);

    renderer->popGroup();
    popVisitTransform();
}

void ClippingNode::visitChildren(Renderer* renderer, bool transformChanged)
{
    if (_children.empty())
    {
        draw(renderer, _modelViewTransform, transformChanged);
        return;
    }
    sortAllChildren();
    // One index serves both loops: with local orders -2, -1, 0 and 3, the first two children are
    // visited, then the node draws itself, then the other two follow.
    std::size_t i = 0;
    for (; i < _children.size(); ++i)
    {
        Node* child = _children.at(i);
        if (child == nullptr || child->getLocalZOrder() >= 0)
            break;
        child->visit(renderer, _modelViewTransform, transformChanged);
    }
    draw(renderer, _modelViewTransform, transformChanged);
    for (; i < _children.size(); ++i)
        _children.at(i)->visit(renderer, _modelViewTransform, transformChanged);
}

void ClippingNode::applyAlphaTest()
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(
        GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
    const GLint location = program->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE);
    // A GL uniform call acts on the program in use, so the program is bound before its threshold
    // is set.
    program->use();
    program->setUniformLocationWith1f(location, _alphaThreshold);
    setProgramRecursively(_stencil, program);
}

void ClippingNode::onBeforeVisit()
{
    ++s_layer;
    // Beyond 31 the shift would be undefined; such a layer has no bit in any real buffer anyway.
    const GLuint mask = s_layer < 32 ? (1u << s_layer) : 0u;
    // This layer's bit and every bit below it: at layer 2 the mask is binary 100 and the layer
    // mask 111, so children must also lie inside the enclosing clips.
    _layerMask = mask | (mask - 1u);
    if (mask == 0u)
        _layerMask = ~0u;

    // The state is saved in the node, not in globals, so nested clipping nodes each restore what
    // they found.
    GLint value = 0;
    _currentStencilEnabled = glIsEnabled(GL_STENCIL_TEST);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &value);
    _currentStencilWriteMask = static_cast<GLuint>(value);
    glGetIntegerv(GL_STENCIL_FUNC, &value);
    _currentStencilFunc = static_cast<GLenum>(value);
    glGetIntegerv(GL_STENCIL_REF, &_currentStencilRef);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &value);
    _currentStencilValueMask = static_cast<GLuint>(value);
    glGetIntegerv(GL_STENCIL_FAIL, &value);
    _currentStencilFail = static_cast<GLenum>(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &value);
    _currentStencilPassDepthFail = static_cast<GLenum>(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
    _currentStencilPassDepthPass = static_cast<GLenum>(value);

    glEnable(GL_STENCIL_TEST);
    // Limits stencil writes to this layer's bit, which leaves the enclosing layers' bits intact.
    glStencilMask(mask);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &_currentDepthWriteMask);
    glDepthMask(GL_FALSE);

    // Clear this layer's bit everywhere (set it, when inverted).
    glStencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
    // GL_NEVER sends every fragment to the first action. GL_REPLACE writes the reference value,
    // here the mask itself, and so sets the bit; GL_ZERO clears it.
    glStencilOp(_inverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    drawFullScreenQuad();

    // The stencil node now marks only this layer's bit where it draws.
    glStencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
    // Swapped against the fill above: when inverted, the bit starts set everywhere and the stencil
    // clears it, so children show only outside the stencil.
    glStencilOp(_inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterDrawStencil()
{
    glDepthMask(_currentDepthWriteMask);
    // At layer 1 the layer mask is 3: a pixel holding 3 passes, while one holding 1 lies in the
    // outer clip only and fails.
    glStencilFunc(GL_EQUAL, static_cast<GLint>(_layerMask), _layerMask);
    // Children are tested against the bits but must not change them, or later siblings would be
    // clipped differently.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterVisit()
{
    glStencilFunc(_currentStencilFunc, _currentStencilRef, _currentStencilValueMask);
    glStencilOp(_currentStencilFail, _currentStencilPassDepthFail, _currentStencilPassDepthPass);
    glStencilMask(_currentStencilWriteMask);
    if (!_currentStencilEnabled)
        glDisable(GL_STENCIL_TEST);
    // Balances the increment in `onBeforeVisit`; otherwise the next clipping node would start one
    // bit too high.
    --s_layer;
}

} // namespace engine
