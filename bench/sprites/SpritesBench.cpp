// Standalone sprite benchmark: N moving, bouncing, alpha-blended sprites of one 32 x 32 texture
// under one layer, drawn offscreen through the director's main loop at 1136 x 640.
//
//   sprites N FRAMES [SIZE]
//
// Prints the mean milliseconds per frame after 10 warm-up frames and the draw calls of a frame.
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/Clock.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"
#include "platform/HeapPolicy.h"
#include "renderer/OpenGL.h"
#include "renderer/Renderer.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "textures/Image.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr float VIEW_WIDTH = 1136.0f;
constexpr float VIEW_HEIGHT = 640.0f;
constexpr int WARM_UP_FRAMES = 10;
constexpr int TEXTURE_SIZE = 32;
constexpr std::uint32_t DEPTH24_STENCIL8 = 0x88F0;

// A virtual clock a sixtieth of a second on per frame, so that the director skips no frame.
class SteppedClock
{
public:
    SteppedClock()
    {
        // The lambda captures this, so the object must not move while it is the source: copying is
        // deleted, and the destructor takes the source away again.
        engine::Clock::setSource([this](engine::ClockTime* out) {
            *out = _now;
            return true;
        });
    }
    ~SteppedClock() { engine::Clock::setSource(nullptr); }
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;

    void tick()
    {
        // The carry into seconds must come before the remainder is taken. After 59 ticks the
        // microseconds stand at 983353; the 60th makes 1000020, which becomes one more second and
        // 20 microseconds.
        _now.microseconds += 16667;
        _now.seconds += _now.microseconds / 1000000;
        _now.microseconds %= 1000000;
    }

private:
    engine::ClockTime _now{1, 0};
};

// One sprite with its own copy of position and speed. The speed is in view units per frame, not
// per second, and the position here is the master that moveAll copies to the sprite.
struct Mover
{
    // Not retained by the mover.
    engine::Sprite* sprite;
    float x, y;
    float vx, vy;
};

// A soft disc: opaque in the middle, fading to clear at the rim, premultiplied.
engine::Texture2D* makeTexture()
{
    std::vector<unsigned char> pixels(TEXTURE_SIZE * TEXTURE_SIZE * 4);
    for (int y = 0; y < TEXTURE_SIZE; ++y)
    {
        for (int x = 0; x < TEXTURE_SIZE; ++x)
        {
            // Maps pixel centres to -1..1, so the disc is symmetric: column 0 gives -0.96875 and
            // column 31 gives 0.96875.
            const float dx = (static_cast<float>(x) + 0.5f) / TEXTURE_SIZE * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / TEXTURE_SIZE * 2 - 1;
            float alpha = 1.0f - (dx * dx + dy * dy);
            // The corners lie outside the unit circle, where the formula goes negative (about
            // -0.88 at pixel 0, 0). Converting a negative float to unsigned char is undefined, so
            // it is cut to 0 first.
            alpha = alpha < 0 ? 0 : alpha;
            unsigned char* p = &pixels[static_cast<std::size_t>((y * TEXTURE_SIZE + x) * 4)];
            // Red grows with x and blue with y while green stays level, each already multiplied by
            // alpha, so no channel exceeds it. Pixel (15, 15) comes out as 119, 199, 119, 254.
            p[0] = static_cast<unsigned char>(255 * alpha * (static_cast<float>(x) / TEXTURE_SIZE));
            p[1] = static_cast<unsigned char>(200 * alpha);
            p[2] = static_cast<unsigned char>(255 * alpha * (static_cast<float>(y) / TEXTURE_SIZE));
            p[3] = static_cast<unsigned char>(255 * alpha);
        }
    }
    auto* image = new engine::Image();
    engine::Texture2D* texture = nullptr;
    if (image->initWithRawData(pixels.data(), static_cast<std::int64_t>(pixels.size()), TEXTURE_SIZE,
                               TEXTURE_SIZE, 8, true))
        texture = engine::Director::getInstance()->getTextureCache()->addImage(image, "/bench_disc");
    // Drops the reference from new on both paths. When the raw data was refused, texture is still
    // null and the caller has to test for it.
    image->release();
    return texture;
}

// Advances every mover by one frame and keeps its centre at least `half` from each edge. A mover
// that crosses an edge is put back on it with its speed reversed, so the next frame leads inwards.
// With size 32 the right limit is 1120: x 1118 with vx 4 reaches 1122, is set to 1120 with vx -4,
// and is at 1116 a frame later.
void moveAll(std::vector<Mover>& movers, float half)
{
    const float minX = half, maxX = VIEW_WIDTH - half;
    const float minY = half, maxY = VIEW_HEIGHT - half;
    for (Mover& m : movers)
    {
        m.x += m.vx;
        m.y += m.vy;
        if (m.x < minX || m.x > maxX)
        {
            m.vx = -m.vx;
            m.x = m.x < minX ? minX : maxX;
        }
        if (m.y < minY || m.y > maxY)
        {
            m.vy = -m.vy;
            m.y = m.y < minY ? minY : maxY;
        }
        m.sprite->setPosition(m.x, m.y);
    }
}

// Both ends can come up, since rand() may return 0 as well as RAND_MAX.
float randomIn(float low, float high)
{
    return low + (high - low) * (static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s N FRAMES [SIZE]\n", argv[0]);
        return 2;
    }
    // atoi gives 0 for text that is no number, so such an N means an empty layer, while such a
    // FRAMES or SIZE is refused below. FRAMES above 0 also keeps the final mean from dividing by
    // zero.
    const int count = std::atoi(argv[1]);
    const int frames = std::atoi(argv[2]);
    const int size = argc > 3 ? std::atoi(argv[3]) : 32;
    if (count < 0 || frames <= 0 || size <= 0)
    {
        std::fprintf(stderr, "N must be 0 or more, FRAMES and SIZE above 0\n");
        return 2;
    }

    // The game's application object sets the allocator's policy; this program makes none.
    engine::HeapPolicy::apply();
    // The last argument 0 leaves a driver already set in the environment as it is.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Set up before the director exists, so that no time it reads through engine::Clock is real
    // time. As a local of main it lasts past the teardown at the end.
    SteppedClock clock;
    engine::Director::createInstance();
    engine::Director* director = engine::Director::getInstance();
    engine::ENEAGLView* eaglView = engine::ENEAGLView::viewWithFrame(
        engine::Rect(0, 0, VIEW_WIDTH, VIEW_HEIGHT), engine::kEAGLColorFormatRGBA8, DEPTH24_STENCIL8,
        false, nullptr, false, 0);
    if (eaglView == nullptr)
    {
        std::fprintf(stderr, "no offscreen surface\n");
        return 1;
    }
    // Held for the whole run and given back by the release after the director's last loop.
    eaglView->retain();
    // As a player's run draws: straight into the window.
    eaglView->setDrawsToWindow(std::getenv("KV2_SPRITES_OFFSCREEN") == nullptr);
    eaglView->layoutSubviews();
    director->setOpenGLView(engine::GLView::createWithEAGLView(eaglView));
    director->setProjection(engine::Director::Projection::TWO_D);

    engine::Texture2D* texture = makeTexture();
    if (texture == nullptr)
    {
        std::fprintf(stderr, "cannot make the sprite texture\n");
        return 1;
    }

    // A fixed seed gives the same places and speeds on each run with the same C library, so runs
    // can be compared.
    std::srand(12345);
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    const float half = static_cast<float>(size) / 2;
    // SIZE 64 gives scale 2 and half 32; SIZE 16 gives scale 0.5 and half 8.
    const float scale = static_cast<float>(size) / TEXTURE_SIZE;
    std::vector<Mover> movers;
    movers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setScale(scale);
        // The start lies within the limits moveAll keeps. Items in braces are evaluated left to
        // right, so the random numbers are drawn in the order x, y, vx, vy.
        Mover m{sprite, randomIn(half, VIEW_WIDTH - half), randomIn(half, VIEW_HEIGHT - half),
                randomIn(-4, 4), randomIn(-4, 4)};
        sprite->setPosition(m.x, m.y);
        layer->addChild(sprite);
        movers.push_back(m);
    }
    director->runWithScene(scene);

    using Clock = std::chrono::steady_clock;
    double measuredMs = 0;
    std::int64_t drawCalls = 0;
    for (int frame = 0; frame < WARM_UP_FRAMES + frames; ++frame)
    {
        const Clock::time_point start = Clock::now();
        moveAll(movers, half);
        clock.tick();
        director->mainLoop();
        // Waits until GL has finished the frame's commands, so their cost falls into this frame's
        // time and not into a later one.
        glFinish();
        const Clock::time_point end = Clock::now();
        // Warm-up frames do the same work but are not added. With FRAMES 100 the loop runs 110
        // times and sums 100, which matches the divisor of the mean.
        if (frame >= WARM_UP_FRAMES)
            measuredMs += std::chrono::duration<double, std::milli>(end - start).count();
        // Read after the end time, so it costs the measurement nothing; the value of the last
        // frame is the one printed.
        drawCalls = director->getRenderer()->getDrawnBatches();
    }

    std::printf("sprites: %d of %dx%d, %.3f ms per frame (mean of %d frames), %lld draw calls per frame\n",
                count, size, size, measuredMs / frames, frames, static_cast<long long>(drawCalls));

    // The loop turns once more after end() while the view is still held; the view's reference and
    // the pools go only afterwards.
    director->end();
    director->mainLoop();
    eaglView->release();
    engine::AutoreleasePoolManager::destroyInstance();
    return 0;
}
