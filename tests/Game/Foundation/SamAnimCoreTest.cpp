/*
 * Builds small animation files with SamWriter, loads them through the SamAnim functions and checks
 * the definitions, handlers and draw infos that come out. A file is saved in a temporary
 * directory, parsed into the definition cache under its path, and then read either directly or
 * through a handler. The drawing tests select a label on the handler, set its current frame and
 * start each pass with BeginIterateAnimObjDrawInfo. The cache outlives a single test, so the
 * fixture empties it after each one.
 */
#include "Foundation/SamAnimCore.h"

#include "support/SamWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include "base/Log.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace SamAnim;
using testsupport::SamWriter;

namespace {

class SamAnimCoreTest : public ::testing::Test
{
protected:
    // References handed out by Load point into the cache, so they must not be used once this has
    // run.
    void TearDown() override { UnloadAllMainDefs(); }

    std::string Save(const SamWriter& writer, const std::string& name = "anim.sam")
    {
        const std::string path = mDir.file(name);
        EXPECT_TRUE(writer.save(path));
        return path;
    }

    // Saves and loads in one step. The result refers to the cached definition and holds until the
    // definitions are unloaded. A failed load is recorded without ending the test, because a fatal
    // assertion cannot be used in a function that returns a value.
    const SamAnimMainDef& Load(const SamWriter& writer, const std::string& name = "anim.sam")
    {
        const SamAnimMainDef* def = FindOrLoadMainDef(GetMainDefCache(), Save(writer, name));
        EXPECT_NE(def, nullptr);
        // Static, so that the reference returned after a failed load outlives the call. Its lists
        // are empty, so callers should check sizes with ASSERT before indexing.
        static const SamAnimMainDef empty;
        return def != nullptr ? *def : empty;
    }

    // Frames 0..count-1, one object of image 0 placed in the first.
    static SamWriter Frames(int count)
    {
        // Only the image and bare frames are written here. Later calls on the writer add to the
        // last frame or append new ones, and Frames(0) serves tests that write every frame
        // themselves.
        SamWriter writer;
        writer.image("part.png", 10, 10);
        for (int i = 0; i < count; ++i)
            writer.frame();
        return writer;
    }

    testsupport::TempDir mDir;
};

using SamAnimCoreDeathTest = SamAnimCoreTest;

} // namespace

TEST_F(SamAnimCoreTest, BadFilesAreRefusedWithALineNamingThem)
{
    // Each file is sound except for one header field, so the reason logged can only come from that
    // field.
    const std::string version = Save(Frames(1).version(2), "version.sam");
    const std::string magic = Save(Frames(1).magic("SAM."), "magic.sam");
    const std::string frames = Save(Frames(1).frameCount(0), "frames.sam");
    const std::pair<std::string, std::string> cases[] = {
        {version, "SamAnim: " + version + " is refused: Wrong version."},
        {magic, "SamAnim: " + magic + " is refused: Bad file format."},
        {frames, "SamAnim: " + frames + " is refused: We don't have valid frames."},
    };
    for (const auto& [path, line] : cases)
    {
        SCOPED_TRACE(path);
        // Static, so the lambda can reach it without a capture; a lambda that captures nothing
        // converts to a plain function pointer. It keeps its contents between cases and is
        // therefore cleared first.
        static std::vector<std::string> lines;
        lines.clear();
        engine::setLogSink([](const char* text) {
            // One trailing newline is dropped so that the entry can be compared as a whole with
            // the expected line.
            std::string entry(text);
            if (!entry.empty() && entry.back() == '\n')
                entry.pop_back();
            lines.push_back(entry);
        });
        EXPECT_FALSE(LoadSamAnimMainDef(GetMainDefCache(), path));
        engine::setLogSink(nullptr);
        // Other lines may be logged as well; the exact one only has to be among them.
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end());
        // A refused file must leave no entry behind, or a later lookup by path would find a
        // definition that was never accepted.
        EXPECT_EQ(GetMainDefCache().count(path), 0u);
    }
}

TEST_F(SamAnimCoreTest, FramesThatChangeNothingShareTheStageAndAFloodOfChangesIsRefused)
{
    // 2000 objects on stage, then frames that each move one of them: every such frame would
    // keep its own copy of the stage, gigabytes from a file of kilobytes.
    const auto staged = [] {
        // Eight frames add 250 objects each, with ids 0..1999, so the stage is full at frame 7.
        // Frame 3 has seen four batches, which gives the 1000 objects checked below.
        SamWriter writer = Frames(0);
        for (int batch = 0; batch < 8; ++batch)
        {
            writer.frame();
            for (int id = batch * 250; id < (batch + 1) * 250; ++id)
                writer.add(id, 0);
        }
        return writer;
    };
    SamWriter flood = staged();
    // Object 1 gets a new x in each frame. With a copy of the stage per frame that would be 2000 x
    // 2000 = 4,000,000 stored objects, so the load has to fail.
    for (int i = 0; i < 2000; ++i)
        flood.frame().moveTo(1, static_cast<float>(i), 0);
    const std::string floodPath = Save(flood, "flood.sam");
    EXPECT_FALSE(LoadSamAnimMainDef(GetMainDefCache(), floodPath));

    SamWriter still = staged();
    // The same number of frames, but without records: the frame count alone is no ground for
    // refusal.
    for (int i = 0; i < 2000; ++i)
        still.frame();
    const std::string stillPath = Save(still, "still.sam");
    ASSERT_TRUE(LoadSamAnimMainDef(GetMainDefCache(), stillPath));
    const SamAnimMainDef& def = GetMainDefCache().at(stillPath);
    ASSERT_EQ(def.frames.size(), 2008u);
    // Addresses are compared, not contents: frame 2007 must use the very storage of frame 7, the
    // last frame that changed anything.
    EXPECT_EQ(&def.frames[2007].objects(), &def.frames[7].objects());
    EXPECT_EQ(def.frames[2007].size(), 2000u);
    EXPECT_EQ(def.frames[3].size(), 1000u);

    // Frames claimed past the end of the file read as unchanged, on the last stage.
    const std::string claimed = Save(staged().frameCount(32767), "claimed.sam");
    ASSERT_TRUE(LoadSamAnimMainDef(GetMainDefCache(), claimed));
    const SamAnimMainDef& claimedDef = GetMainDefCache().at(claimed);
    ASSERT_EQ(claimedDef.frames.size(), 32767u);
    EXPECT_EQ(&claimedDef.frames[32766].objects(), &claimedDef.frames[7].objects());
}

TEST_F(SamAnimCoreTest, MissingOrEmptyFileFailsToLoad)
{
    EXPECT_FALSE(LoadSamAnimMainDef(GetMainDefCache(), mDir.file("absent.sam")));
    EXPECT_FALSE(LoadSamAnimMainDef(GetMainDefCache(), mDir.write("empty.sam", "")));
    // LoadHandler reports failure through the valid flag of the handler it returns.
    EXPECT_FALSE(LoadHandler(mDir.file("absent.sam")).valid);
}

TEST_F(SamAnimCoreTest, HeaderAndImagesAreRead)
{
    SamWriter writer = Frames(1);
    // The negative x tells truncation from flooring: -10.5 must give -10, where flooring would
    // give -11.
    writer.frameRate(30).bounds(-10.5f, 3, 123.97f, 45.02f);
    writer.image("fx/spark.png", 32, 16, 2, 0.5f, -0.25f, 1, 7.5f, -3);
    const SamAnimMainDef& def = Load(writer);
    EXPECT_EQ(def.frameRate, 30);
    // Twentieths are truncated toward zero.
    EXPECT_EQ(def.bounds.x, -10);
    EXPECT_EQ(def.bounds.width, 123);
    EXPECT_EQ(def.bounds.height, 45);
    // Frames already wrote part.png as image 0, so the spark is image 1.
    ASSERT_EQ(def.images.size(), 2u);
    const SamAnimImage& image = def.images[1];
    EXPECT_EQ(image.name, "fx/spark.png");
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 16);
    EXPECT_FLOAT_EQ(image.transform.m00, 2);
    // The two off-diagonal values change sign on the way in: 0.5 in the file becomes m01 = -0.5,
    // and -0.25 becomes m10 = 0.25. The diagonal and the translation are taken as they are.
    EXPECT_FLOAT_EQ(image.transform.m01, -0.5f);
    EXPECT_FLOAT_EQ(image.transform.m10, 0.25f);
    EXPECT_FLOAT_EQ(image.transform.m11, 1);
    EXPECT_FLOAT_EQ(image.transform.m02, 7.5f);
    EXPECT_FLOAT_EQ(image.transform.m12, -3);
    // No sprite frame of that name is loaded.
    EXPECT_EQ(image.sprite, nullptr);
    // With a single frame, the first and the last frame are both 0.
    EXPECT_EQ(def.startFrame, 0);
    EXPECT_EQ(def.endFrame, 0);
}

// Labels at frames 0, 10 and 15 of 20 give the spans 0..9, 10..14 and 15..19: each ends one frame
// before the next label, and the last one at the end of the file.
TEST_F(SamAnimCoreTest, LabelsSpanUpToTheNextAndTheEarlierOfTwoNamesWins)
{
    SamWriter writer = Frames(0);
    for (int i = 0; i < 20; ++i)
    {
        writer.frame();
        if (i == 0)
            writer.label("01");
        if (i == 10)
            writer.label("02");
        if (i == 15)
            writer.label("01");
    }
    const SamAnimMainDef& def = Load(writer);
    ASSERT_EQ(def.labels.size(), 3u);
    EXPECT_EQ(def.labels[1].firstFrame, 10);
    EXPECT_EQ(def.labels[1].lastFrame, 14);
    EXPECT_EQ(def.labels[2].lastFrame, 19);

    SamAnimHandler handler = LoadHandler(mDir.file("anim.sam"));
    ASSERT_TRUE(handler.valid);
    ASSERT_TRUE(SelectLabel(handler, "01"));
    // The name "01" stands at frames 0 and 15. The span 0..9 shows that the first match is taken;
    // the later one would give 15..19.
    EXPECT_EQ(handler.firstFrame, 0);
    EXPECT_EQ(handler.lastFrame, 9);
    EXPECT_FLOAT_EQ(handler.currentFrame, 0);
    ASSERT_TRUE(SelectLabel(handler, "02"));
    EXPECT_EQ(handler.firstFrame, 10);
    EXPECT_EQ(handler.lastFrame, 14);
    EXPECT_EQ(handler.labelName, "02");
    EXPECT_TRUE(HasLabel(handler, "01"));
    // Names are compared whole, so the beginning of a known label does not count as one.
    EXPECT_FALSE(HasLabel(handler, "0"));
    EXPECT_FALSE(SelectLabel(handler, "03"));
    // A failed selection also invalidates a handler that was valid before, so callers must check
    // the result before going on with it.
    EXPECT_FALSE(handler.valid);
}

// The absence of labels is no load error. The handler stays valid after loading, and only the
// selection fails.
TEST_F(SamAnimCoreTest, FileWithoutLabelsLoadsButSelectsNothing)
{
    SamAnimHandler handler = LoadHandler(Save(Frames(3)));
    ASSERT_TRUE(handler.valid);
    EXPECT_FALSE(SelectLabel(handler, "01"));
}

TEST_F(SamAnimCoreTest, StageKeepsObjectsByIdAcrossFrames)
{
    SamWriter writer;
    writer.image("a.png", 4, 4).image("b.png", 4, 4);
    // The higher id is added first, so the ascending order checked below cannot come from the
    // order of the records. 0x5FF sets bits 8 and 10 besides the low byte.
    writer.frame().add(0x5FF, 1).add(3, 0).label("01");
    writer.frame().moveTo(3, 5, 6).remove(77); // 77 is not placed
    writer.frame().add(3, 1);                  // re-added: keeps its matrix, colour back to white
    writer.frame().remove(0x5FF);
    const SamAnimMainDef& def = Load(writer);
    ASSERT_EQ(def.frames.size(), 4u);
    ASSERT_EQ(def.frames[0].size(), 2u);
    // Ascending ids; the addition's high byte gives bits 8..10.
    EXPECT_EQ(def.frames[0][0].objectId, 3);
    EXPECT_EQ(def.frames[0][1].objectId, 0x5FF);
    EXPECT_EQ(def.frames[0][1].imageIndex, 1);
    // Removing id 77, which is not on the stage, is ignored: both objects are still there.
    ASSERT_EQ(def.frames[1].size(), 2u);
    EXPECT_FLOAT_EQ(def.frames[1][0].matrix.m02, 5);
    EXPECT_FLOAT_EQ(def.frames[1][0].matrix.m12, 6);
    // A second addition of id 3 replaces its image in place. The translation (5, 6) from frame 1
    // survives, and no duplicate entry appears.
    EXPECT_EQ(def.frames[2][0].imageIndex, 1);
    EXPECT_FLOAT_EQ(def.frames[2][0].matrix.m02, 5);
    ASSERT_EQ(def.frames[3].size(), 1u);
    EXPECT_EQ(def.frames[3][0].objectId, 3);
}

TEST_F(SamAnimCoreTest, MoveRecordsBuildTheObjectMatrix)
{
    SamWriter writer;
    writer.image("a.png", 4, 4);
    writer.frame().add(0x205, 0).add(1, 0).add(2, 0).add(4, 0);
    // 1571 milliradians is close to a quarter turn: the cosine is about -0.0002 and the sine about
    // 1, hence the tolerance of 1e-3 below. The expected signs are m01 = +sin and m10 = -sin.
    SamWriter::Move turn;
    turn.id = 0x205; // the move's flags carry bits 8 and 9
    turn.hasAngle = true;
    turn.milliRadians = 1571;
    turn.tx = 1.5f;
    turn.ty = -2;
    // Carries both a matrix and an angle to fix which one counts. As with image transforms, b and
    // c arrive negated, as m01 = -0.5 and m10 = -0.25.
    SamWriter::Move linear;
    linear.id = 1;
    linear.hasMatrix = true;
    linear.a = 2;
    linear.b = 0.5f;
    linear.c = 0.25f;
    linear.d = 3;
    linear.hasAngle = true; // the matrix wins
    linear.milliRadians = 1000;
    // Large offsets of both signs, together with a colour, in one record of the wide form.
    SamWriter::Move wide;
    wide.id = 2;
    wide.wide = true;
    wide.tx = 5000;
    wide.ty = -4000;
    wide.hasColor = true;
    wide.r = 1;
    wide.g = 2;
    wide.b8 = 3;
    wide.alpha = 4;
    writer.frame().move(turn).move(linear).move(wide);
    const SamAnimMainDef& def = Load(writer);
    ASSERT_EQ(def.frames[1].size(), 4u);
    // Entries are sorted by id, so the indices 0..3 stand for 1, 2, 4 and 0x205, whatever order
    // the moves were written in.
    const SamAnimObject& o1 = def.frames[1][0];
    const SamAnimObject& o2 = def.frames[1][1];
    const SamAnimObject& o4 = def.frames[1][2];
    const SamAnimObject& o205 = def.frames[1][3];
    EXPECT_EQ(o205.objectId, 0x205);
    EXPECT_NEAR(o205.matrix.m00, 0, 1e-3);
    EXPECT_NEAR(o205.matrix.m01, 1, 1e-3);
    EXPECT_NEAR(o205.matrix.m10, -1, 1e-3);
    EXPECT_FLOAT_EQ(o205.matrix.m02, 1.5f);
    EXPECT_FLOAT_EQ(o205.matrix.m12, -2);
    EXPECT_FLOAT_EQ(o1.matrix.m00, 2);
    EXPECT_FLOAT_EQ(o1.matrix.m01, -0.5f);
    EXPECT_FLOAT_EQ(o1.matrix.m10, -0.25f);
    EXPECT_FLOAT_EQ(o1.matrix.m11, 3);
    EXPECT_FLOAT_EQ(o2.matrix.m02, 5000);
    EXPECT_FLOAT_EQ(o2.matrix.m12, -4000);
    EXPECT_EQ(o2.color.r, 1);
    EXPECT_EQ(o2.color.a, 4);
    EXPECT_FLOAT_EQ(o2.matrix.m00, 1); // no linear part: identity
    EXPECT_EQ(o4.color.r, 255);       // not moved, still white
}

TEST_F(SamAnimCoreTest, TruncatedFileReadsZeros)
{
    SamWriter writer;
    writer.image("a.png", 4, 4);
    writer.frame().add(1, 0).label("01");
    writer.frame().moveTo(1, 10, 10);
    writer.frame().moveTo(1, 20, 20);
    const std::string whole = writer.bytes();
    // Cut after the second frame's move flags: its translation reads as zeros, and so does the
    // third frame's record (no changes).
    const std::string path = mDir.write("cut.sam", whole.substr(0, whole.size() - 12));
    const SamAnimMainDef* def = FindOrLoadMainDef(GetMainDefCache(), path);
    ASSERT_NE(def, nullptr);
    ASSERT_EQ(def->frames.size(), 3u);
    ASSERT_EQ(def->frames[2].size(), 1u);
    // The move written here says 10, and the next frame's says 20; zeros show that neither value
    // was read. The object itself was placed before the cut and stays on the stage.
    EXPECT_FLOAT_EQ(def->frames[1][0].matrix.m02, 0);
    EXPECT_FLOAT_EQ(def->frames[2][0].matrix.m02, 0);
    EXPECT_FLOAT_EQ(def->frames[2][0].matrix.m12, 0);
    // The label belongs to the first frame, ahead of the cut, so it survives.
    ASSERT_EQ(def->labels.size(), 1u);
}

TEST_F(SamAnimCoreTest, AdvanceReportsTheEndOnlyWhenTheIntegerPartReachesTheLastFrame)
{
    struct Case
    {
        float from, dt;
        int lastFrame;
        float expected;
        bool ended;
    };
    // At 24 frames a second, 0.05 s is 1.2 frames: 3.9 becomes 5.1. With last frame 5 the integer
    // part moves from 3 to 5, so the end is reported and the position is held at 5.0. In the third
    // case 3.2 + 0.24 = 3.44 stays within frame 3 and may run past the last frame's start without
    // ending.
    const Case cases[] = {
        {3.9f, 0.05f, 9, 5.1f, false},
        {3.9f, 0.05f, 5, 5.0f, true},
        {3.2f, 0.01f, 3, 3.44f, false}, // same integer part: never ends
        {4.0f, 0.0f, 4, 4.0f, false},
    };
    for (const Case& c : cases)
    {
        SamAnimHandler handler;
        handler.valid = true;
        handler.frameRate = 24;
        handler.lastFrame = c.lastFrame;
        handler.currentFrame = c.from;
        // Starts as true, so a false afterwards proves that AdvanceFrame writes the result in
        // every case rather than only at the end.
        bool ended = true;
        AdvanceFrame(handler, c.dt, ended);
        EXPECT_NEAR(handler.currentFrame, c.expected, 1e-5) << c.from << " by " << c.dt;
        EXPECT_EQ(ended, c.ended) << c.from << " by " << c.dt;
    }
    // An invalid handler is left where it stands, although a whole second would be 24 frames, and
    // the end flag is still written.
    SamAnimHandler invalid;
    invalid.frameRate = 24;
    bool ended = true;
    AdvanceFrame(invalid, 1.0f, ended);
    EXPECT_FALSE(ended);
    EXPECT_FLOAT_EQ(invalid.currentFrame, 0);
}

TEST_F(SamAnimCoreTest, DrawInfoInterpolatesTowardTheNextFrame)
{
    SamWriter writer;
    writer.image("a.png", 10, 20).image("b.png", 10, 20);
    writer.frame().add(1, 0).add(2, 0).label("01");
    writer.frame();
    writer.frame();
    // Object 1 goes from (10, 0) in frame 3 to (30, 40) in frame 4, and its red from 100 to 201.
    // At 3.5 that gives (20, 20) and 150.5.
    SamWriter::Move from;
    from.id = 1;
    from.tx = 10;
    from.ty = 0;
    from.hasColor = true;
    from.r = 100;
    from.g = 0;
    from.b8 = 0;
    from.alpha = 255;
    writer.frame().move(from).moveTo(2, 5, 5);
    SamWriter::Move to = from;
    to.tx = 30;
    to.ty = 40;
    to.r = 201;
    writer.frame().move(to).add(2, 1).moveTo(2, 50, 50); // object 2 changes its image
    const std::string path = Save(writer);
    SamAnimHandler handler = LoadHandler(path);
    ASSERT_TRUE(SelectLabel(handler, "01"));
    handler.currentFrame = 3.5f;

    SamAnimObjDrawInfo info;
    // Begin takes no handler, so the position of the pass is kept outside both handler and info.
    // Each new pass has to start with it.
    BeginIterateAnimObjDrawInfo();
    ASSERT_TRUE(IterateAnimObjDrawInfo(handler, info));
    // Halfway, then the image's centring (w/2, h/2) under the identity image transform.
    EXPECT_FLOAT_EQ(info.matrix.m02, 20 + 5);
    EXPECT_FLOAT_EQ(info.matrix.m12, 20 + 10);
    EXPECT_EQ(info.color.r, 151); // 150.5 rounds up
    ASSERT_TRUE(IterateAnimObjDrawInfo(handler, info));
    // Object 2 has image 0 in frame 3 and image 1 in frame 4. It is not blended between two
    // different pictures but stays at frame 3's (5, 5), to which half the image size is added.
    EXPECT_FLOAT_EQ(info.matrix.m02, 5 + 5);
    EXPECT_FLOAT_EQ(info.matrix.m12, 5 + 10);
    EXPECT_FALSE(IterateAnimObjDrawInfo(handler, info));

    // The last frame has no next one.
    handler.currentFrame = 4.0f;
    BeginIterateAnimObjDrawInfo();
    ASSERT_TRUE(IterateAnimObjDrawInfo(handler, info));
    // Frame 4 is drawn exactly as stored: x is 30, plus half the image width.
    EXPECT_FLOAT_EQ(info.matrix.m02, 30 + 5);
}

TEST_F(SamAnimCoreTest, DrawMatrixIsObjectTimesImageTransformTimesCentring)
{
    SamWriter writer;
    writer.image("a.png", 10, 20, 2, 0, 0, 3, 7, 9); // scale (2, 3), then move (7, 9)
    writer.frame().add(1, 0).label("01");
    SamWriter::Move turn;
    turn.id = 1;
    turn.hasMatrix = true;
    turn.a = 0;
    turn.b = -1; // m01 = 1
    turn.c = 1;  // m10 = -1
    turn.d = 0;
    turn.tx = 100;
    turn.ty = 200;
    writer.frame().move(turn);
    SamAnimHandler handler = LoadHandler(Save(writer));
    ASSERT_TRUE(SelectLabel(handler, "01"));
    handler.currentFrame = 1.0f;
    SamAnimObjDrawInfo info;
    BeginIterateAnimObjDrawInfo();
    ASSERT_TRUE(IterateAnimObjDrawInfo(handler, info));
    // Point (0, 0) of the centred quad: image (2*5+7, 3*10+9) = (17, 39), then the object's
    // (x, y) -> (y + 100, -x + 200).
    EXPECT_FLOAT_EQ(info.matrix.m02, 39 + 100);
    EXPECT_FLOAT_EQ(info.matrix.m12, -17 + 200);
    // The linear parts give object [0 1; -1 0] times image [2 0; 0 3] = [0 3; -2 0]. The opposite
    // order would give m01 = 2 and m10 = -3, so these values fix the order of the product.
    EXPECT_FLOAT_EQ(info.matrix.m00, 0);
    EXPECT_FLOAT_EQ(info.matrix.m01, 3);
    EXPECT_FLOAT_EQ(info.matrix.m10, -2);
}

TEST_F(SamAnimCoreTest, ObjectWithAnImageBeyondTheListIsSkipped)
{
    SamWriter writer;
    writer.image("a.png", 4, 4);
    // The only valid image index is 0. Objects 1 and 3 point past the list and stand on either
    // side of object 2, so a bad entry must be passed over both at the start and at the end of a
    // pass.
    writer.frame().add(1, 9).add(2, 0).add(3, 200).label("01");
    SamAnimHandler handler = LoadHandler(Save(writer));
    ASSERT_TRUE(SelectLabel(handler, "01"));
    SamAnimObjDrawInfo info;
    int drawn = 0;
    BeginIterateAnimObjDrawInfo();
    while (IterateAnimObjDrawInfo(handler, info))
        ++drawn;
    EXPECT_EQ(drawn, 1);
}

// GoogleTest runs suites whose names end in DeathTest ahead of the others. The expected messages
// are regular expressions, hence the escaped question mark and full stops.
TEST_F(SamAnimCoreDeathTest, IterationChecksItsPreconditions)
{
    // In this style the child process runs the test again from its beginning, so a Begin made by
    // another test cannot hide the missing one here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SamWriter writer = Frames(1);
    writer.frame().label("01");
    SamAnimHandler handler = LoadHandler(Save(writer));
    ASSERT_TRUE(handler.valid);
    SamAnimObjDrawInfo info;
    EXPECT_DEATH(IterateAnimObjDrawInfo(handler, info), "Forgot to call BeginIterateAnimObjDrawInfo\\?");
    SamAnimHandler invalid;
    BeginIterateAnimObjDrawInfo();
    EXPECT_DEATH(IterateAnimObjDrawInfo(invalid, info), "The Animation handler is not valid\\.");
    // The handler still says it is valid, but the definition is looked up again when iterating.
    // The earlier Begin still holds, since the previous iteration took place only in a child
    // process.
    UnloadAllMainDefs();
    EXPECT_DEATH(IterateAnimObjDrawInfo(handler, info), "I can't find the Animation definition\\.");
}
