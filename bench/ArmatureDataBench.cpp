/*
 * Measures how long armature files take to load and how long a deep bone tree takes to check. The
 * loading benchmarks build JSON or XML text in memory, write it to a temporary file and have the
 * reader load that file again in each iteration. The tree benchmark skips the reader: it registers
 * armature data built in code and times Armature::create on it. Two benchmarks run at several
 * sizes and fit a complexity, so that growth faster than linear shows up.
 */
#include "editor/AnimationData.h"
#include "editor/Armature.h"
#include "editor/ArmatureData.h"
#include "editor/ArmatureDataManager.h"
#include "editor/BoneData.h"
#include "editor/MovementData.h"
#include "editor/DataReaderHelper.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Together these give 60 x 20 x 60 = 72000 key frames per file, which make up nearly all of its
// text.
constexpr int BONES = 60;
constexpr int MOVEMENTS = 20;
constexpr int FRAMES = 60;

std::string writeTempFile(const std::string& name, const std::string& text)
{
    // mkdtemp writes the finished name over the X characters, so this must be a writable array. If
    // no directory can be made, the file goes straight into /tmp.
    char pattern[] = "/tmp/kv2-armature-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    const std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/" + name;
    // The stream is a temporary that closes at the end of this statement, so the text is
    // completely written before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Every bone but the first hangs under the first, so the XML reader rewrites frames relative to it.
std::string jsonArmature()
{
    std::string text = R"({"content_scale": 1.0, "armature_data": [{"name": "benchJson", "version": 1.1, "bone_data": [)";
    // A comma goes before each element but the first, and bone 0 gets an empty parent. Bone 1
    // yields an object named "b1" with the parent "b0".
    for (int bone = 0; bone < BONES; ++bone)
        text += std::string(bone ? "," : "") + R"({"name": "b)" + std::to_string(bone) + R"(", "parent": ")" +
                (bone ? "b0" : "") + R"(", "x": 1.5, "display_data": [{"displayType": 0, "name": "p.png"}]})";
    text += R"(]}], "animation_data": [{"name": "benchJson", "mov_data": [)";
    for (int movement = 0; movement < MOVEMENTS; ++movement)
    {
        text += std::string(movement ? "," : "") + R"({"name": "m)" + std::to_string(movement) +
                R"(", "dr": 60, "mov_bone_data": [)";
        for (int bone = 0; bone < BONES; ++bone)
        {
            text += std::string(bone ? "," : "") + R"({"name": "b)" + std::to_string(bone) + R"(", "frame_data": [)";
            // Here a frame carries its index, and x runs through 0 to 6: frame 8 gets "fi" 8 and
            // "x" 1.
            for (int frame = 0; frame < FRAMES; ++frame)
                text += std::string(frame ? "," : "") + R"({"fi":)" + std::to_string(frame) +
                        R"(,"x":)" + std::to_string(frame % 7) + R"(,"kX":0.5})";
            text += "]}";
        }
        text += "]}";
    }
    // Closes, from the inside out, the movement list, the animation, the animation list and the
    // root object.
    return text + "]}]}";
}

// Has the same numbers of bones, movements and frames as the JSON text. Frames carry a duration
// instead of an index, and 60 frames of 1 fill the movement's 60.
std::string xmlArmature()
{
    std::string text = R"(<skeleton version="2.0"><armatures><armature name="benchXml">)";
    for (int bone = 0; bone < BONES; ++bone)
        text += R"(<b name="b)" + std::to_string(bone) + R"(" parent=")" + (bone ? "b0" : "") +
                R"("><d name="p.png"/></b>)";
    text += "</armature></armatures><animations><animation name=\"benchXml\">";
    for (int movement = 0; movement < MOVEMENTS; ++movement)
    {
        text += R"(<mov name="m)" + std::to_string(movement) + R"(" dr="60">)";
        for (int bone = 0; bone < BONES; ++bone)
        {
            text += R"(<b name="b)" + std::to_string(bone) + R"(">)";
            for (int frame = 0; frame < FRAMES; ++frame)
                text += R"(<f engine_x=")" + std::to_string(frame % 7) + R"(" kX="30" dr="1"/>)";
            text += "</b>";
        }
        text += "</mov>";
    }
    return text + "</animation></animations></skeleton>";
}

void loadArmatureFile(benchmark::State& state, const std::string& name, const std::string& text)
{
    const std::string path = writeTempFile(name, text);
    editor::DataReaderHelper* reader = editor::DataReaderHelper::getInstance();
    for (auto _ : state)
    {
        // Without this the reader could take the file as already loaded, and later iterations
        // would not parse it again.
        reader->forgetFile(path);
        reader->loadFile(path);
    }
    // The size of the text, to set the time against; it is a plain count, not a rate.
    state.counters["bytes"] = static_cast<double>(text.size());
    std::remove(path.c_str());
}

// An armature of 60 bones, 20 movements and 60 key frames per bone and movement.
void loadJsonArmature(benchmark::State& state)
{
    loadArmatureFile(state, "bench.ExportJson", jsonArmature());
    // The name must match the one inside the text. A failed load would otherwise pass for a very
    // fast one.
    if (editor::ArmatureDataManager::getInstance()->getAnimationData("benchJson") == nullptr)
        state.SkipWithError("the JSON armature did not load");
}
BENCHMARK(loadJsonArmature)->Unit(benchmark::kMillisecond);

void loadXmlArmature(benchmark::State& state)
{
    loadArmatureFile(state, "bench.xml", xmlArmature());
    if (editor::ArmatureDataManager::getInstance()->getAnimationData("benchXml") == nullptr)
        state.SkipWithError("the XML armature did not load");
}
BENCHMARK(loadXmlArmature)->Unit(benchmark::kMillisecond);

// As many bones as the argument, each under the one before, in one movement: each bone's frames
// are read against its parent's, which the reader finds by name.
void loadXmlArmatureOfManyBones(benchmark::State& state)
{
    const auto bones = static_cast<int>(state.range(0));
    std::string text = R"(<skeleton version="2.0"><armatures><armature name="benchXmlBones">)";
    for (int bone = 0; bone < bones; ++bone)
        text += R"(<b name="b)" + std::to_string(bone) + R"(" parent=")" +
                (bone ? "b" + std::to_string(bone - 1) : std::string()) + R"("/>)";
    text += R"(</armature></armatures><animations><animation name="benchXmlBones"><mov name="m" dr="2">)";
    // One frame per bone keeps the text growing in step with the bone count, so any steeper growth
    // in time comes from the reader's work on it.
    for (int bone = 0; bone < bones; ++bone)
        text += R"(<b name="b)" + std::to_string(bone) + R"("><f engine_x="1" dr="2"/></b>)";
    text += "</mov></animation></animations></skeleton>";
    loadArmatureFile(state, "bones.xml", text);
    state.SetComplexityN(bones);
}
// Each size is four times the one before: linear work takes about 4 times as long, quadratic work
// about 16 times.
BENCHMARK(loadXmlArmatureOfManyBones)->Arg(2000)->Arg(8000)->Arg(32000)->Complexity()->Unit(benchmark::kMillisecond);

// The bone-tree check of an armature whose bones form one chain as long as the argument (refused
// for its depth once the chain is walked).
void checkTheBoneTreeOfAChain(benchmark::State& state)
{
    const auto bones = static_cast<int>(state.range(0));
    auto* armature = new editor::ArmatureData();
    armature->name = "benchChain";
    for (int bone = 0; bone < bones; ++bone)
    {
        auto* data = new editor::BoneData();
        data->name = "b" + std::to_string(bone);
        // b0 has no parent and each later bone hangs under the one before, so with 2000 bones the
        // last, b1999, lies 1999 steps below the root.
        data->parentName = bone != 0 ? "b" + std::to_string(bone - 1) : std::string();
        armature->addBoneData(data);
        data->release();
    }
    auto* animation = new editor::AnimationData();
    animation->name = "benchChain";
    // The movement holds no bone data, so the size of the input lies in the bone chain alone.
    auto* movement = new editor::MovementData();
    movement->name = "m";
    animation->addMovement(movement);
    movement->release();
    editor::ArmatureDataManager* registry = editor::ArmatureDataManager::getInstance();
    registry->addArmatureData("benchChain", armature);
    registry->addAnimationData("benchChain", animation);
    armature->release();
    animation->release();
    // The chain is built and registered once, outside the timing; each iteration repeats only the
    // create call on the same data.
    for (auto _ : state)
        benchmark::DoNotOptimize(editor::Armature::create("benchChain"));
    // Takes the names out of the registry again, so the next run, with another length, registers
    // its own chain under them.
    registry->removeArmatureData("benchChain");
    registry->removeAnimationData("benchChain");
    state.SetComplexityN(bones);
}
// The chain grows tenfold: a linear check takes about 10 times as long, a quadratic one about 100
// times.
BENCHMARK(checkTheBoneTreeOfAChain)->Arg(2000)->Arg(20000)->Complexity()->Unit(benchmark::kMillisecond);

} // namespace
