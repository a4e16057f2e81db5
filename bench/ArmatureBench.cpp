// An armature of 60 bones playing a looping movement, updated and drawn each frame; and the
// tween's key-frame search over a long frame list.
#include "data/Variant.h"
#include "director/Director.h"
#include "editor/AnimationData.h"
#include "editor/Armature.h"
#include "editor/ArmatureAnimation.h"
#include "editor/ArmatureData.h"
#include "editor/ArmatureDataManager.h"
#include "editor/Bone.h"
#include "editor/SpriteDisplayData.h"
#include "editor/Tween.h"
#include "math/Rect.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"
#include "renderer/Renderer.h"
#include "scene/SpriteFrameCache.h"
#include "textures/Image.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace editor;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// Both benchmarks call this. The first call sets up the director with a 256 x 256 offscreen view,
// and later calls find that view and reuse it. False means that no view could be made, and the
// caller then skips its run.
bool openView()
{
    engine::Director::createInstance();
    engine::Director* director = engine::Director::getInstance();
    if (director->getOpenGLView() != nullptr)
        return true;
    engine::ENEAGLView* view = engine::ENEAGLView::viewWithFrame(engine::Rect(0, 0, 256, 256),
                                                                 engine::kEAGLColorFormatRGBA8, 0x88F0);
    if (view == nullptr)
        return false;
    view->retain(); // kept for the whole program
    view->layoutSubviews();
    director->setOpenGLView(engine::GLView::createWithEAGLView(view));
    director->setProjection(engine::Director::Projection::TWO_D);
    return true;
}

// An 8 x 8 white frame "limb.png".
void addLimbFrame()
{
    // Four bytes per pixel, all 0xFF, give opaque white.
    std::vector<unsigned char> pixels(8 * 8 * 4, 0xFF);
    auto* image = new engine::Image();
    image->initWithRawData(pixels.data(), static_cast<std::int64_t>(pixels.size()), 8, 8, 8, false);
    engine::Texture2D* texture =
        engine::Director::getInstance()->getTextureCache()->addImage(image, "/bench_limb");
    image->release();
    // The frame covers the whole texture, neither trimmed nor rotated, so its source size equals
    // its own size and its offset is zero.
    engine::VariantMap frame{{"frame", engine::Variant("{{0,0},{8,8}}")},
                             {"offset", engine::Variant("{0,0}")},
                             {"rotated", engine::Variant(false)},
                             {"sourceColorRect", engine::Variant("{{0,0},{8,8}}")},
                             {"sourceSize", engine::Variant("{8,8}")}};
    engine::VariantMap frames{{"limb.png", engine::Variant(frame)}};
    engine::VariantMap metadata{{"format", engine::Variant(2)}};
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(
        {{"frames", engine::Variant(frames)}, {"metadata", engine::Variant(metadata)}}, texture);
}

// The movement keeps the frame after the local reference is released, so the returned pointer is
// borrowed and the caller must not release it.
FrameData* addFrame(MovementBoneData* boneMovement, int frameID, float x, float skew)
{
    auto* frame = new FrameData();
    frame->frameID = frameID;
    frame->x = x;
    frame->skewX = skew;
    // Equal skews of opposite sign turn the bone without shearing it.
    frame->skewY = -skew;
    boneMovement->addFrameData(frame);
    frame->release();
    return frame;
}

// `bones` bones in a binary tree, each with `keyFrames` key frames over `duration` frames.
void registerArmature(const std::string& name, int bones, int keyFrames, int duration)
{
    // The armature and its animation are registered under the same name, which is the one passed
    // to Armature::create. Each object made here is released once its container has taken it.
    auto* armature = new ArmatureData();
    armature->name = name;
    armature->dataVersion = 0.3f;
    auto* animation = new AnimationData();
    animation->name = name;
    auto* movement = new MovementData();
    movement->name = "loop";
    movement->duration = duration;
    for (int i = 0; i < bones; ++i)
    {
        auto* bone = new BoneData();
        bone->name = "b" + std::to_string(i);
        // Bone i hangs under bone (i - 1) / 2: b1 and b2 under b0, b5 under b2, b59 under b29. The
        // parent's index is always the smaller one, so a parent is added before its children.
        bone->parentName = i == 0 ? "" : "b" + std::to_string((i - 1) / 2);
        bone->x = 3.0f;
        auto* display = new SpriteDisplayData();
        display->displayName = "limb.png";
        bone->addDisplayData(display);
        display->release();
        armature->addBoneData(bone);
        bone->release();

        auto* boneMovement = new MovementBoneData();
        // The same name as the bone's ties these key frames to it.
        boneMovement->name = "b" + std::to_string(i);
        // Spreads the keys evenly from frame 0 to duration - 1, rounding down: 4 keys over 60
        // frames fall on 0, 19, 39 and 59, and 500 keys over 500 frames fall on every frame. A
        // single key divides by 1 and lands on frame 0. Position and skew change from key to key,
        // which leaves the tween something to interpolate.
        for (int key = 0; key < keyFrames; ++key)
            addFrame(boneMovement, key * (duration - 1) / (keyFrames > 1 ? keyFrames - 1 : 1),
                     static_cast<float>(key % 3), 0.1f * static_cast<float>(key % 2));
        movement->addMovementBoneData(boneMovement);
        boneMovement->release();
    }
    animation->addMovement(movement);
    movement->release();
    ArmatureDataManager::getInstance()->addArmatureData(name, armature);
    ArmatureDataManager::getInstance()->addAnimationData(name, animation);
    armature->release();
    animation->release();
}

void updateAndDrawSixtyBones(benchmark::State& state)
{
    if (!openView())
    {
        state.SkipWithError("no offscreen view");
        return;
    }
    // Comes before the armature is created, because its bones show the sprite frame by the name
    // "limb.png".
    addLimbFrame();
    registerArmature("benchSixty", 60, 4, 60);
    Armature* armature = Armature::create("benchSixty");
    if (armature == nullptr)
    {
        state.SkipWithError("the armature was not built");
        return;
    }
    // Holds the armature through the whole loop; the release at the end balances it.
    armature->retain();
    armature->setPosition(128.0f, 128.0f);
    armature->getAnimation()->play("loop", 0, 1);
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();

    for (auto _ : state)
    {
        // One frame in order: the update moves the bones, the visit queues their draw commands and
        // the render call carries them out.
        armature->update(FRAME);
        armature->visit(renderer, engine::Mat4::IDENTITY, true);
        renderer->render();
    }
    armature->release();
}
BENCHMARK(updateAndDrawSixtyBones)->Unit(benchmark::kMicrosecond);

// One pass through a movement of 500 key frames: every update searches for the next span.
void locateFrameThroughFiveHundredKeyFrames(benchmark::State& state)
{
    if (!openView())
    {
        state.SkipWithError("no offscreen view");
        return;
    }
    registerArmature("benchLong", 1, 500, 500);
    Armature* armature = Armature::create("benchLong");
    if (armature == nullptr)
    {
        state.SkipWithError("the armature was not built");
        return;
    }
    armature->retain();
    // The tween is borrowed from the armature's only bone, so it is usable only while the armature
    // is retained.
    Tween* tween = armature->getBone("b0")->getTween();

    for (auto _ : state)
    {
        // Playing again returns the movement to its beginning, so each pass searches the key
        // frames from the first to the last.
        armature->getAnimation()->play("loop", 0, 0);
        // Dividing by 499 maps frames 0 to 499 onto 0.0 to 1.0. With a key on every frame, each
        // step moves on by one key.
        for (int frame = 0; frame < 500; ++frame)
            benchmark::DoNotOptimize(tween->locateFrame(static_cast<float>(frame) / 499.0f));
    }
    armature->release();
}
BENCHMARK(locateFrameThroughFiveHundredKeyFrames)->Unit(benchmark::kMicrosecond);

} // namespace
