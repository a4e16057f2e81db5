#pragma once

#include "math/Mat4.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "renderer/GLContextSerial.h"
#include "renderer/OpenGL.h"
#include "renderer/QuadBatchOrder.h"
#include "renderer/RenderQueue.h"
#include "renderer/TexturedQuad.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace engine {

class GroupCommandManager;
class QuadCommand;
class RenderCommand;

// Draws the render commands that nodes add while the scene is visited, once per frame, sorted by
// global order. Quad commands are moved to world space on the CPU, and those of one material that
// nothing between them covers are drawn with one call. Owned by the Director; main thread only.
class Renderer
{
public:
    // Quads the batch can hold: 16-bit indices address 65536 vertices, six indices per quad.
    static constexpr int VBO_SIZE = 65536 / 6;
    static constexpr int INDEX_VBO_SIZE = VBO_SIZE * 6;
    // A software rasterizer starts on a frame's pixels only when it is flushed: the first quads of
    // a large frame are drawn and flushed in batches of this many, a few times a frame, so that its
    // threads fill them while this one prepares the rest. A frame of fewer quads is not touched.
    static constexpr int QUADS_PER_EARLY_FLUSH = 2048;
    static constexpr int EARLY_FLUSHES = 3;

    // No GL call: the buffers are made by `initGLView`.
    Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    // Once, when the GL view is installed; until then `render` draws nothing.
    void initGLView();

    // Into the queue on top of the group stack. The command is borrowed until `render` ends.
    void addCommand(RenderCommand* command);
    void pushGroup(int renderQueueID);
    void popGroup();
    // A new empty queue; its id. For the group-command manager.
    int createRenderQueue();

    // Draws everything added since the last call, then empties every queue.
    void render();
    // Empties the queues and forgets the batch without drawing.
    void clean();

    // True when the box (0, 0) to `size`, placed by `transform`, may overlap the window and the
    // clip rectangle on top of the visit's clip stack.
    bool checkVisibility(const Mat4& transform, const Size& size) const;

    // While a clipping node's children are visited, the rectangle (world points) its scissor will
    // keep, as the scissor will be set (a rectangle replaces the one below it): nodes wholly
    // outside it are not drawn. Pushes and pops pair up within one visit.
    void pushVisitClip(const Rect& rect);
    void popVisitClip();
    // The clip on top, or null outside every clipping node.
    const Rect* getVisitClip() const { return _visitClips.empty() ? nullptr : &_visitClips.back(); }

    // Draw calls and vertices (indices) since the last `render` began. Whoever draws outside the
    // quad batch adds its own.
    std::int64_t getDrawnBatches() const { return _drawnBatches; }
    std::int64_t getDrawnVertices() const { return _drawnVertices; }
    void addDrawnBatches(std::int64_t number) { _drawnBatches += number; }
    void addDrawnVertices(std::int64_t number) { _drawnVertices += number; }

    GroupCommandManager* getGroupCommandManager() const { return _groupCommandManager; }

private:
    void setupIndices();
    void setupBuffer();
    void setupVBOAndVAO();
    void setupVBO();
    void visitRenderQueue(const RenderQueue& queue);
    void batchQuadCommand(const QuadCommand* command);
    static void convertToWorldCoordinates(TexturedQuad* quads, int count, const Mat4& modelView);
    void drawBatchedQuads();
    void flush();

    std::deque<int> _commandGroupStack;
    std::vector<Rect> _visitClips;
    std::vector<RenderQueue> _renderGroups;
    std::uint32_t _lastMaterialID = 0;
    // A command's entry in `_order`, one a chunk: commands larger than the batch go in chunks.
    std::vector<const QuadCommand*> _batchedQuadCommands;
    std::array<TexturedQuad, VBO_SIZE> _quads;
    std::array<GLushort, INDEX_VBO_SIZE> _indices;
    QuadBatchOrder _order{_quads.data()};     // of `_batchedQuadCommands`, entry by entry
    std::vector<TexturedQuad> _orderedQuads;  // `_quads` in the runs' order, when it differs
    GLuint _quadVAO = 0;
    GLuint _buffersVBO[2] = {0, 0};
    // The context its GL names were made in: they are deleted only there.
    std::uint64_t _glContext = GL::currentContextSerial();
    int _numQuads = 0;
    int _earlyFlushes = 0;  // this `render`'s
    bool _glViewAssigned = false;
    bool _usesVertexArrayObjects = false;  // which buffer layout `initGLView` chose
    std::int64_t _drawnBatches = 0;
    std::int64_t _drawnVertices = 0;
    GroupCommandManager* _groupCommandManager = nullptr;  // owned
};

} // namespace engine
