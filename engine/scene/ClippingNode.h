#pragma once

#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"
#include "renderer/OpenGL.h"
#include "scene/Node.h"

#include <cstdint>

namespace engine {

// Shows its children only where its stencil node draws. Each clipping node being drawn owns
// one bit of the stencil buffer (its layer); content passes only where its bit and the bits of
// every clipping node around it are set, so nested clips show the intersection. The surface
// needs stencil bits: with 8 of them, at most 8 clipping nodes can be nested.
class ClippingNode : public Node
{
public:
    static ClippingNode* create();
    // `stencil` may be null; it is retained and is not a child.
    static ClippingNode* create(Node* stencil);

    // -1 unless a clipping node's commands are being executed.
    static std::int32_t getStencilLayer();

    ~ClippingNode() override;

    bool init() override;
    virtual bool init(Node* stencil);

    // The stencil takes part in the lifecycle while the node is on stage, though it is no child.
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

    // Without a stencil the children are drawn unclipped.
    void visit(Renderer* renderer, const Mat4& parentTransform,
               bool parentTransformUpdated) override;
    using Node::visit;

    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);
    // Below 1, stencil pixels whose alpha is at or below the threshold leave no mark.
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float alphaThreshold) { _alphaThreshold = alphaThreshold; }
    // Shows the content outside the stencil instead of inside.
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

protected:
    ClippingNode() = default;

private:
    void visitChildren(Renderer* renderer, bool transformChanged);
    void applyAlphaTest();
    void onBeforeVisit();
    void onAfterDrawStencil();
    void onAfterVisit();

    Node* _stencil = nullptr; // retained
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
    GLboolean _currentStencilEnabled = GL_FALSE;
    GLuint _currentStencilWriteMask = ~0u;
    GLenum _currentStencilFunc = GL_ALWAYS;
    GLint _currentStencilRef = 0;
    GLuint _currentStencilValueMask = ~0u;
    GLenum _currentStencilFail = GL_KEEP;
    GLenum _currentStencilPassDepthFail = GL_KEEP;
    GLenum _currentStencilPassDepthPass = GL_KEEP;
    GLboolean _currentDepthWriteMask = GL_TRUE;
    GLuint _layerMask = 0;
    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCmd;
    CustomCommand _afterDrawStencilCmd;
    CustomCommand _afterVisitCmd;
};

} // namespace engine
