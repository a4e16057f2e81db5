/*
 * Turns one frame's queued commands into GL draws. Commands go into the queue on top of the group
 * stack; `render` sorts the queues, walks queue 0, descends into another queue where a group
 * command names it, then empties them all. Quads gather in one CPU array, already in world space,
 * and are uploaded and drawn when the array fills, when enough have gathered early in a frame, or
 * when another kind of command needs its turn. Without `initGLView` beforehand, `render` just
 * discards the commands. Visibility tests are separate: they use the window and the visit clips,
 * not the queues.
 */
#include "renderer/Renderer.h"

#include "base/Configuration.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "math/Vec4.h"
#include "platform/GLView.h"
#include "renderer/BatchCommand.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/GroupCommand.h"
#include "renderer/GroupCommandManager.h"
#include "renderer/MeshCommand.h"
#include "renderer/QuadCommand.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr GLsizei VERTEX_STRIDE = sizeof(TexturedVertex);

// GL records the buffer bound to GL_ARRAY_BUFFER at each of these calls, so the quad buffer must
// be bound first. The last argument is then a byte offset into that buffer, not an address. Colour
// bytes are normalised: 255 reaches the shader as 1.0.
void setQuadAttribPointers()
{
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, VERTEX_STRIDE,
                          reinterpret_cast<const void*>(offsetof(TexturedVertex, position)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                          VERTEX_STRIDE,
                          reinterpret_cast<const void*>(offsetof(TexturedVertex, color)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE,
                          VERTEX_STRIDE,
                          reinterpret_cast<const void*>(offsetof(TexturedVertex, texCoord)));
}

} // namespace

Renderer::Renderer()
{
    // The array has no initialiser of its own, and the buffer set-up uploads all of it before a
    // quad is written.
    std::memset(static_cast<void*>(_quads.data()), 0, sizeof(_quads));
    _indices.fill(0);
    _groupCommandManager = new GroupCommandManager(this);
    // Queue 0 is the root that `render` starts from. `popGroup` asserts that this entry stays, so
    // `addCommand` has a queue to write to.
    _commandGroupStack.push_back(0);
    _renderGroups.emplace_back();
    _batchedQuadCommands.reserve(64);
}

Renderer::~Renderer()
{
    _renderGroups.clear();
    _groupCommandManager->release();
    // Without `initGLView` there are no names to delete. In another context the same numbers could
    // belong to other objects, so they are left alone there.
    if (!_glViewAssigned || !GL::isCurrentContext(_glContext))
        return;
    glDeleteBuffers(2, _buffersVBO);
    if (_usesVertexArrayObjects)
    {
        glDeleteVertexArraysOES(1, &_quadVAO);
        GL::bindVAO(0);
    }
}

void Renderer::initGLView()
{
    // The indices come first because the buffer set-up copies them to GL once, as static data.
    setupIndices();
    setupBuffer();
    _glViewAssigned = true;
}

void Renderer::setupIndices()
{
    // Two triangles share the edge between vertices 1 and 2 of a quad. Quad 1 gets 4, 5, 6 and 7,
    // 6, 5. The last quad, 10921, ends at vertex 43687, which still fits 16 bits.
    for (int i = 0; i < VBO_SIZE; ++i)
    {
        const auto first = static_cast<GLushort>(i * 4);
        GLushort* index = &_indices[static_cast<std::size_t>(i) * 6];
        index[0] = first;
        index[1] = first + 1;
        index[2] = first + 2;
        index[3] = first + 3;
        index[4] = first + 2;
        index[5] = first + 1;
    }
}

void Renderer::setupBuffer()
{
    _usesVertexArrayObjects = Configuration::getInstance()->supportsVertexArrayObjects();
    if (_usesVertexArrayObjects)
        setupVBOAndVAO();
    else
        setupVBO();
}

void Renderer::setupVBOAndVAO()
{
    glGenVertexArraysOES(1, &_quadVAO);
    GL::bindVAO(_quadVAO);

    glGenBuffers(2, _buffersVBO);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    // Allocates storage for the full batch, so later batches can be written into it with
    // glBufferSubData whatever their size.
    glBufferData(GL_ARRAY_BUFFER, sizeof(_quads), _quads.data(), GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    setQuadAttribPointers();

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(_indices), _indices.data(), GL_STATIC_DRAW);

    // The vertex array object must be unbound before the index buffer: the GL_ELEMENT_ARRAY_BUFFER
    // binding is part of its state, and unbinding in the other order would leave it without
    // indices.
    GL::bindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Renderer::setupVBO()
{
    glGenBuffers(2, _buffersVBO);
    // With no vertex array object bound, the index buffer bindings below cannot change one that
    // belongs to other code. Attribute pointers are not kept here; `drawBatchedQuads` sets them
    // for each batch.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(_quads), _quads.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(_indices), _indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void Renderer::addCommand(RenderCommand* command)
{
    ENGINE_ASSERT(command != nullptr);
    _renderGroups[static_cast<std::size_t>(_commandGroupStack.back())].push_back(command);
}

void Renderer::pushGroup(int renderQueueID)
{
    // The id is used as a plain index by `addCommand`, so it must come from `createRenderQueue` or
    // be 0.
    ENGINE_ASSERT(renderQueueID >= 0 &&
                  static_cast<std::size_t>(renderQueueID) < _renderGroups.size() &&
                  "not a render-queue id of this renderer");
    _commandGroupStack.push_back(renderQueueID);
}

void Renderer::popGroup()
{
    ENGINE_ASSERT(_commandGroupStack.size() > 1 && "popGroup without a matching pushGroup");
    _commandGroupStack.pop_back();
}

int Renderer::createRenderQueue()
{
    // Queues are emptied but not removed while the renderer lives, so an id stays valid for that
    // long.
    _renderGroups.emplace_back();
    return static_cast<int>(_renderGroups.size()) - 1;
}

void Renderer::render()
{
    if (_glViewAssigned)
    {
        _drawnBatches = 0;
        _drawnVertices = 0;
        _earlyFlushes = 0;
        // Group queues are sorted on their own. A group's contents are drawn where its group
        // command falls in the parent queue, whatever order values they have themselves.
        for (RenderQueue& queue : _renderGroups)
            queue.sort();
        visitRenderQueue(_renderGroups[0]);
        // Quads left at the end of the walk have no later command to push them out.
        flush();
    }
    // Runs without a GL view too, so borrowed command pointers do not outlive the call.
    clean();
}

void Renderer::clean()
{
    for (RenderQueue& queue : _renderGroups)
        queue.clear();
    _batchedQuadCommands.clear();
    _order.clear();
    _numQuads = 0;
    _lastMaterialID = 0;
}

void Renderer::visitRenderQueue(const RenderQueue& queue)
{
    // Taken once: a command added to this queue while it is drawn waits for `clean`.
    const std::size_t size = queue.size();
    for (std::size_t index = 0; index < size; ++index)
    {
        RenderCommand* command = queue[index];
        switch (command->getType())
        {
        case RenderCommand::Type::QUAD_COMMAND:
            batchQuadCommand(static_cast<const QuadCommand*>(command));
            break;
        case RenderCommand::Type::CUSTOM_COMMAND:
            // Quads queued earlier must reach GL before this command draws, or they would cover
            // it. The flush also forgets the material, because the command may change the GL
            // program, texture or blending.
            flush();
            static_cast<CustomCommand*>(command)->execute();
            break;
        case RenderCommand::Type::BATCH_COMMAND:
            flush();
            static_cast<BatchCommand*>(command)->execute();
            break;
        case RenderCommand::Type::GROUP_COMMAND:
        {
            flush();
            const int id = static_cast<GroupCommand*>(command)->getRenderQueueID();
            // Recursion handles nested groups. Quads from inside the group may stay in the batch
            // after it returns and share a draw with those that follow.
            visitRenderQueue(_renderGroups[static_cast<std::size_t>(id)]);
            break;
        }
        case RenderCommand::Type::MESH_COMMAND:
            flush();
            static_cast<MeshCommand*>(command)->execute();
            break;
        default:
            break;
        }
    }
}

void Renderer::batchQuadCommand(const QuadCommand* command)
{
    const std::int64_t total = std::max<std::int64_t>(command->getQuadCount(), 0);
    // Draws what is waiting when the new command does not fit whole. With 10000 quads waiting and
    // 1000 arriving, 11000 exceeds 10922, so the 10000 are drawn and the newcomer starts at 0.
    if (_numQuads + total > VBO_SIZE)
        drawBatchedQuads();
    if (total == 0)
    {
        // An empty command still gets an entry, so its material is applied at its place in the
        // batch although nothing is drawn for it.
        _batchedQuadCommands.push_back(command);
        _order.add(command->getMaterialID(), _numQuads, 0);
        return;
    }
    // A command larger than the whole batch goes in chunks rather than overrunning the array.
    std::int64_t copied = 0;
    // A command of 25000 quads goes as 10922, 10922 and 3156. Each chunk adds the command again,
    // which keeps `_batchedQuadCommands` and the entries of `_order` parallel.
    while (copied < total)
    {
        if (_numQuads == VBO_SIZE)
            drawBatchedQuads();
        const int chunk =
            static_cast<int>(std::min<std::int64_t>(total - copied, VBO_SIZE - _numQuads));
        TexturedQuad* destination = &_quads[static_cast<std::size_t>(_numQuads)];
        if (chunk == 1)
            *destination = command->getQuads()[copied];  // a sprite's: no call to copy 96 bytes
        else
            std::memcpy(static_cast<void*>(destination), command->getQuads() + copied,
                        static_cast<std::size_t>(chunk) * sizeof(TexturedQuad));
        // Works on the copy, so the command's own quads stay in local space and can be queued
        // again with another transform.
        convertToWorldCoordinates(destination, chunk, command->getModelView());
        _batchedQuadCommands.push_back(command);
        _order.add(command->getMaterialID(), _numQuads, chunk);
        _numQuads += chunk;
        copied += chunk;
    }
    if (_numQuads >= QUADS_PER_EARLY_FLUSH && _earlyFlushes < EARLY_FLUSHES)
    {
        // Calls `drawBatchedQuads` rather than `flush`, so the material is remembered and the next
        // batch need not apply the same one again.
        drawBatchedQuads();
        glFlush();
        ++_earlyFlushes;
    }
}

void Renderer::convertToWorldCoordinates(TexturedQuad* quads, int count, const Mat4& modelView)
{
    // Inline, in the same order of operations as Mat4::transformPoint, so every vertex lands
    // on the same bits as before.
    const float* m = modelView.m;
    auto toWorld = [m](Vec3& p) {
        const float x = p.x, y = p.y, z = p.z;
        p.x = m[0] * x + m[4] * y + m[8] * z + m[12];
        p.y = m[1] * x + m[5] * y + m[9] * z + m[13];
        p.z = m[2] * x + m[6] * y + m[10] * z + m[14];
    };
    for (int i = 0; i < count; ++i)
    {
        toWorld(quads[i].tl.position);
        toWorld(quads[i].bl.position);
        toWorld(quads[i].tr.position);
        toWorld(quads[i].br.position);
    }
}

// Uploads the waiting quads and issues one call per non-empty run, then empties the batch. The
// remembered material survives; `flush` is what forgets it.
void Renderer::drawBatchedQuads()
{
    if (_numQuads <= 0 || _batchedQuadCommands.empty())
        return;

    const TexturedQuad* quads = _quads.data();
    if (_order.reordered())
    {
        // As large as the largest reordered batch: a frame's few hundred quads, not the whole array.
        if (_orderedQuads.size() < static_cast<std::size_t>(_numQuads))
            _orderedQuads.resize(static_cast<std::size_t>(_numQuads));
        int at = 0;
        // Packs the quads run by run, so a run becomes one contiguous range. If entries of 1, 2
        // and 1 quads form the runs {0, 2} and {1}, the copy holds quads 0, 3, 1, 2.
        for (const QuadBatchOrder::Run& run : _order.runs())
        {
            for (int entry = run.first; entry != -1; entry = _order.nextInRun(entry))
            {
                const int count = _order.quadCountOf(entry);
                std::memcpy(static_cast<void*>(&_orderedQuads[static_cast<std::size_t>(at)]),
                            &_quads[static_cast<std::size_t>(_order.firstQuadOf(entry))],
                            static_cast<std::size_t>(count) * sizeof(TexturedQuad));
                at += count;
            }
        }
        quads = _orderedQuads.data();
    }

    const GLsizeiptr bytes = static_cast<GLsizeiptr>(_numQuads) * sizeof(TexturedQuad);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    // Into the storage made at set-up: fresh storage for every batch (orphaning) cost the
    // software rasterizer an allocation and a page fault per 4 KiB written, several times a frame.
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, quads);
    if (_usesVertexArrayObjects)
    {
        // The vertex array object already holds the attribute pointers and the index buffer; the
        // array-buffer binding is not needed for drawing.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        GL::bindVAO(_quadVAO);
    }
    else
    {
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        setQuadAttribPointers();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    }

    // A draw call costs the software rasterizer about 8 us whatever it draws: a run is one call.
    std::int64_t start = 0;
    std::uint32_t previous = _lastMaterialID;
    for (const QuadBatchOrder::Run& run : _order.runs())
    {
        // Id 0 matches nothing, so such a run applies its material each time. `previous` starts
        // from the last batch, which lets a material continue across a full batch without being
        // set again.
        if (run.materialID == 0 || run.materialID != previous)
        {
            _batchedQuadCommands[static_cast<std::size_t>(run.first)]->useMaterial();
            _lastMaterialID = run.materialID;
        }
        previous = run.materialID;
        if (run.quadCount <= 0)
            continue;
        // The offset is in bytes into the index buffer. A run starting at quad 2 begins at 2 * 6 *
        // 2 = 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quadCount * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(start * 6 * sizeof(GLushort)));
        ++_drawnBatches;
        _drawnVertices += std::int64_t(run.quadCount) * 6;
        start += run.quadCount;
    }

    if (_usesVertexArrayObjects)
    {
        GL::bindVAO(0);
    }
    else
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    _batchedQuadCommands.clear();
    _order.clear();
    _numQuads = 0;
}

void Renderer::flush()
{
    drawBatchedQuads();
    // Id 0 forces the next run to apply its material, since foreign GL calls may come in between.
    _lastMaterialID = 0;
}

bool Renderer::checkVisibility(const Mat4& transform, const Size& size) const
{
    const Director* director = Director::getInstance();
    if (director == nullptr)
        return true;
    const Size window = director->getWinSize();
    const float sx = window.width * 0.5f;
    const float sy = window.height * 0.5f;
    const float hx = size.width * 0.5f;
    const float hy = size.height * 0.5f;

    Vec4 centre;
    transform.transformVector4(Vec4(hx, hy, 0.0f, 1.0f), &centre);
    const float* m = transform.m;
    // The larger of the two diagonals gives half the width of the box's upright bounds, also when
    // it is rotated or mirrored. A 100 by 50 box scaled by 2 has `ex` 100 and `ey` 50.
    const float ex = std::max(std::fabs(m[0] * hx + m[4] * hy), std::fabs(m[0] * hx - m[4] * hy));
    const float ey = std::max(std::fabs(m[1] * hx + m[5] * hy), std::fabs(m[1] * hx - m[5] * hy));
    // In a window 480 wide, that box is kept with its centre at x = -90 (330 - 100 = 230, below
    // 240) and dropped at -100, where it just touches the edge. Written as a negation, the test
    // also drops a NaN centre.
    if (!(sx > std::fabs(centre.x - sx) - ex && sy > std::fabs(centre.y - sy) - ey))
        return false;
    if (_visitClips.empty())
        return true;
    // The scissor box is the rectangle cut to whole pixels: a margin of two pixels keeps every node
    // that could still own one of its pixels.
    float margin = 2.0f;
    if (const GLView* view = director->getOpenGLView())
        margin = 2.0f / std::max(0.01f, std::min(std::fabs(view->getScaleX()), std::fabs(view->getScaleY())));
    const Rect& clip = _visitClips.back();
    const float cx = clip.origin.x + clip.size.width * 0.5f;
    const float cy = clip.origin.y + clip.size.height * 0.5f;
    return clip.size.width * 0.5f + margin + ex > std::fabs(centre.x - cx) &&
           clip.size.height * 0.5f + margin + ey > std::fabs(centre.y - cy);
}

void Renderer::pushVisitClip(const Rect& rect)
{
    // The rectangle is stored as given, not intersected with the one below, because
    // `checkVisibility` reads just the top.
    _visitClips.push_back(rect);
}

void Renderer::popVisitClip()
{
    if (!_visitClips.empty())
        _visitClips.pop_back();
}

} // namespace engine
