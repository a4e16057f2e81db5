/*
 * Replaces the program's global allocation functions with counting ones and checks that drawing an
 * animation makes no allocation once it has warmed up. The new operators go through one counter
 * and malloc, and the delete operators return blocks to free. The test compares the counter before
 * and after a run of updates and draws. Direct calls to malloc are not counted.
 */
#include "Foundation/SamAnimNode.h"

#include "SamAnimFixture.h"

#include "director/Director.h"
#include "renderer/Renderer.h"
#include "textures/Texture2D.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every allocation through operator new in this program is counted, so a frame can show it
// makes none.
static std::atomic<long> sAllocations{0};

namespace {

// malloc(0) may return null, which the callers would take for a failure, so one byte is requested
// instead. The counter is atomic because operator new can be called from several threads.
void* CountedAllocation(std::size_t size)
{
    ++sAllocations;
    return std::malloc(size == 0 ? 1 : size);
}

} // namespace

// Every form is replaced, so that no block is made by one allocator and freed by another.
void* operator new(std::size_t size)
{
    if (void* block = CountedAllocation(size))
        return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    if (void* block = CountedAllocation(size))
        return block;
    throw std::bad_alloc();
}

// Passes a null from malloc on to the caller, where the plain forms throw.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return CountedAllocation(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return CountedAllocation(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

// The compiler may choose the sized forms by itself; free needs no size.
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

using SamAnimNodeAllocationTest = SamAnimFixture;

TEST_F(SamAnimNodeAllocationTest, DrawingFiftyMovingPartsAllocatesNothingOnceThePoolsHaveGrown)
{
    AddFrame("part.png", SolidTexture("white", 16, 16, engine::Color4B(255, 255, 255, 255)), engine::Rect(0, 0, 16, 16));
    testsupport::SamWriter writer;
    writer.frameRate(30).bounds(0, 0, SIZE, SIZE).image("part.png", 16, 16);
    writer.frame().label("01");
    for (int id = 0; id < 50; ++id)
        writer.add(id, 0);
    // Each part moves one unit to the right per frame and wraps at 100: id 10 in frame 5 stands at
    // x = 75, y = 20. Every frame therefore has changes to work through.
    for (int frame = 1; frame < 30; ++frame)
    {
        writer.frame();
        for (int id = 0; id < 50; ++id)
            writer.moveTo(id, static_cast<float>((id * 7 + frame) % 100), static_cast<float>(id * 2));
    }
    SamAnim::SamAnimNode* node = SamAnim::SamAnimNode::Create(Save(writer));
    ASSERT_NE(node, nullptr);
    // With a callback set, gathering the drawn corners is part of what is measured.
    node->SetSpriteTransformCallback("part.png", [](const std::string&, const std::vector<SamAnim::SamAnimTransformation>*) {});
    ASSERT_TRUE(node->PlaySection("01", true));
    DrawFrame(node); // the pools and the renderer's queues grow here
    node->update(0.05f);
    DrawFrame(node);

    // Taken after two draws. The second one already shows a position between two frames, because
    // 0.05 s at 30 fps is 1.5 frames.
    const long before = sAllocations.load();
    // Twenty updates cover 30 frames, a full length of the section, so the loop's restart falls
    // within the count.
    for (int frame = 0; frame < 20; ++frame)
    {
        node->update(0.05f);
        DrawFrame(node);
    }
    EXPECT_EQ(sAllocations.load() - before, 0);
    EXPECT_EQ(LastDrawCalls(), 1);
}
