/*
 * Feeds small XML and JSON files to the skeleton reader and checks the records that land in the
 * process-wide registry. The fixture writes a file into a temporary directory, loads it and
 * remembers its path; the test then looks the records up by name, and TearDown takes them out
 * again. The expected values follow from the numbers in the file text, so a change to one has to
 * be traced through to the assertions. XML and JSON differ in signs, units, easing and pivots, and
 * most tests pin one side of such a difference. The last test enters through the registry instead
 * of the reader and covers sprite sheets as well.
 */
#include "SheetStage.h"

#include "editor/ArmatureDataManager.h"
#include "editor/DataReaderHelper.h"
#include "editor/ParticleDisplayData.h"
#include "editor/SpriteDisplayData.h"
#include "scene/SpriteFrameCache.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace editor;

namespace {

const float PI = static_cast<float>(M_PI);

ArmatureDataManager& registry()
{
    return *ArmatureDataManager::getInstance();
}

DataReaderHelper& reader()
{
    return *DataReaderHelper::getInstance();
}

bool listed(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Each test reads its own files and names, and unloads them again: the registry and the reader's
// list of loaded paths live as long as the process.
class DataReaderTest : public ::testing::Test
{
protected:
    // GoogleTest runs this even when an ASSERT has ended the test early. A name that needs
    // removing should therefore be in _jsonNames before the first assertion that can stop the
    // test.
    void TearDown() override
    {
        for (const std::string& path : _loaded)
            registry().removeArmatureFileInfo(path);
        // Every name is removed as all three kinds, because the list does not say which kind it
        // was: "jsonContour" is only a texture, "jsonDisplays" only an armature. Removing a name
        // that is not registered has to be harmless.
        for (const std::string& name : _jsonNames)
        {
            registry().removeArmatureData(name);
            registry().removeAnimationData(name);
            registry().removeTextureData(name);
        }
    }

    // Writes the file and loads it; returns its path.
    std::string load(const std::string& name, const std::string& text)
    {
        // The load reports nothing back, so a file that could not be read shows only as a record
        // that is absent afterwards.
        const std::string path = _dir.write(name, text);
        reader().loadFile(path);
        _loaded.push_back(path);
        return path;
    }

    // Gives null when the animation or the movement is missing, so that a test can stop on
    // ASSERT_NE instead of following a null pointer halfway down the chain.
    MovementBoneData* movementBone(const std::string& animation, const std::string& movement,
                                   const std::string& bone) const
    {
        AnimationData* animationData = registry().getAnimationData(animation);
        if (animationData == nullptr || animationData->getMovement(movement) == nullptr)
            return nullptr;
        return animationData->getMovement(movement)->getMovementBoneData(bone);
    }

    // write() creates a file and returns its path, while file() only forms the path. As a member
    // it outlives TearDown, so the files still exist while their records are unloaded.
    testsupport::TempDir _dir;
    std::vector<std::string> _loaded;
    std::vector<std::string> _jsonNames; // JSON records carry no file path to unload them by
};

} // namespace

// Covers the attributes of a file below version 2.0. The five frames of "root" last 2, 1, 1, 1 and
// 3, and since the file gives no start times, each start is the sum of the lengths before it.
TEST_F(DataReaderTest, XmlFrameAttributesDecode)
{
    load("frames.xml", R"(<skeleton version="1.5">
  <armatures><armature name="xmlFrames"><b name="root" z="4"><d name="body.png"/><d name="child" isArmature="1"/></b></armature></armatures>
  <animations><animation name="xmlFrames">
    <mov name="idle" dr="9" to="3" drTW="12" lp="0" twE="NaN">
      <b name="root" sc="2" dl="1.5">
        <f x="3" y="10" kX="90" kY="90" cX="2" cY="0.5" dr="2" dI="1" z="7" twR="1" twE="NaN" bd="0" evt="step" mov="wave" sd="tick" sdE="tock" tweenFrame="false">
          <colorTransform a="50" aM="10"/>
        </f>
        <f dr="1" twE="2" bd="3"/>
        <f dr="1" twE="5" bd="5"/>
        <f dr="1" bd="8"/>
        <f dr="3" bd="7"/>
      </b>
      <b name="still" dl="0"><f engine_x="5"/></b>
      <b name="early" dl="-1"/>
    </mov>
  </animation></animations>
</skeleton>)");

    ArmatureData* armature = registry().getArmatureData("xmlFrames");
    ASSERT_NE(armature, nullptr);
    BoneData* root = armature->getBoneData("root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->zOrder, 4);
    ASSERT_EQ(root->displayDataList.size(), 2u);
    EXPECT_EQ(root->displayDataList.at(0)->displayType, DISPLAY_SPRITE);
    EXPECT_EQ(root->displayDataList.at(0)->displayName, "body.png");
    EXPECT_EQ(root->displayDataList.at(1)->displayType, DISPLAY_ARMATURE);

    MovementData* idle = registry().getAnimationData("xmlFrames")->getMovement("idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->duration, 9);
    EXPECT_EQ(idle->durationTo, 3);
    EXPECT_EQ(idle->durationTween, 12);
    EXPECT_FALSE(idle->loop);
    // The text "NaN" is read as easing 0, for the movement here and for the first frame below.
    EXPECT_EQ(idle->tweenEasing, 0);

    MovementBoneData* bone = idle->getMovementBoneData("root");
    ASSERT_NE(bone, nullptr);
    EXPECT_FLOAT_EQ(bone->scale, 2);
    // A positive "dl" comes out one lower, 1.5 as 0.5, while 0 and -1 pass through unchanged.
    EXPECT_FLOAT_EQ(bone->delay, 0.5f);
    EXPECT_FLOAT_EQ(idle->getMovementBoneData("still")->delay, 0);
    EXPECT_FLOAT_EQ(idle->getMovementBoneData("early")->delay, -1);
    EXPECT_EQ(idle->getMovementBoneData("early")->frameList.size(), 0u) << "no closing frame";

    // The fatal check guards the fixed indexes below: five frames from the file plus the closing
    // one.
    ASSERT_EQ(bone->frameList.size(), 6u);
    const FrameData* first = bone->getFrameData(0);
    EXPECT_FLOAT_EQ(first->x, 3);
    // XML values change sign on the y side: y 10 becomes -10, and kY 90 becomes minus a quarter
    // turn, while x and kX keep their sign. Angles are also converted from degrees to radians.
    EXPECT_FLOAT_EQ(first->y, -10);
    EXPECT_NEAR(first->skewX, 1.5708f, 1e-4f);
    EXPECT_NEAR(first->skewY, -1.5708f, 1e-4f);
    EXPECT_FLOAT_EQ(first->scaleX, 2);
    EXPECT_FLOAT_EQ(first->scaleY, 0.5f);
    EXPECT_EQ(first->displayIndex, 1);
    EXPECT_EQ(first->zOrder, 7);
    EXPECT_FLOAT_EQ(first->extraTurns, 1);
    EXPECT_EQ(first->strEvent, "step");
    EXPECT_EQ(first->strMovement, "wave");
    EXPECT_EQ(first->soundName, "tick");
    EXPECT_EQ(first->soundEffectName, "tock");
    EXPECT_FALSE(first->isTween);
    EXPECT_TRUE(first->isUseColorInfo);
    // The colour element gives only the alpha pair. The three components it leaves out come out as
    // 100, unlike in JSON, where an omitted component is 255.
    EXPECT_EQ(first->a, 75);
    EXPECT_EQ(first->r, 100);
    EXPECT_EQ(first->g, 100);
    EXPECT_EQ(first->b, 100);

    struct Expected
    {
        int frameID, tweenEasing;
        GLenum src, dst;
    };
    // Each row is start, easing and blend pair. The starts are running sums: 0, 2, 3, 4, 5, and 8
    // for the closing frame. An easing of 2 in the file is stored as 3, whereas 5 stays 5. The
    // "bd" codes 0, 3, 5 and 8 each have their own blend pair, and 7 gives GL_ONE with
    // GL_ONE_MINUS_SRC_ALPHA.
    const Expected expected[] = {
        {0, 0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {2, 3, GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA},
        {3, 5, GL_ONE, GL_ONE_MINUS_SRC_COLOR},       {4, 0, GL_SRC_ALPHA, GL_ONE},
        {5, 0, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},       {8, 0, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
    };
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        const FrameData* frame = bone->getFrameData(i);
        EXPECT_EQ(frame->frameID, expected[i].frameID);
        EXPECT_EQ(frame->tweenEasing, expected[i].tweenEasing);
        EXPECT_EQ(frame->blendFunc, (engine::BlendFunc{expected[i].src, expected[i].dst}));
    }
    // The bone's length is the sum of its own frames, 2 + 1 + 1 + 1 + 3 = 8. It is independent of
    // the movement's "dr", which is 9, and the closing frame's copied length of 3 is not added.
    EXPECT_FLOAT_EQ(bone->duration, 8);
    EXPECT_EQ(bone->getFrameData(5)->duration, 3) << "the closing frame copies the last one";

    const FrameData* still = idle->getMovementBoneData("still")->getFrameData(0);
    EXPECT_FLOAT_EQ(still->x, 0) << "below 2.0 the editor's own names are read";
}

// Both spellings are present with different values, so the result shows which one was read.
TEST_F(DataReaderTest, XmlVersionTwoReadsTheEngineNames)
{
    load("engine.xml", R"(<skeleton version="2.0">
  <animations><animation name="xmlEngineNames"><mov name="m">
    <b name="b"><f x="1" y="2" engine_x="7" engine_y="8"/></b>
  </mov></animation></animations>
  <TextureAtlas>
    <SubTexture name="xmlEnginePivot" pX="1" pY="1" engine_pX="10" engine_pY="30" width="40" height="40"/>
  </TextureAtlas>
</skeleton>)");

    const FrameData* frame = movementBone("xmlEngineNames", "m", "b")->getFrameData(0);
    EXPECT_FLOAT_EQ(frame->x, 7);
    // The sign change on y applies to the engine names too.
    EXPECT_FLOAT_EQ(frame->y, -8);
    TextureData* texture = registry().getTextureData("xmlEnginePivot");
    ASSERT_NE(texture, nullptr);
    // The pivot becomes a fraction of the size, with y counted from the other edge: 10 / 40 = 0.25
    // and (40 - 30) / 40 = 0.25. The editor's own pair of 1 and 1 would have given 0.025 and
    // 0.975.
    EXPECT_FLOAT_EQ(texture->pivotX, 0.25f);
    EXPECT_FLOAT_EQ(texture->pivotY, 0.25f);
}

TEST_F(DataReaderTest, XmlTexturesTakePivotFractionsAndContours)
{
    // This skeleton has no version attribute, and its plain pX and pY are the ones read.
    load("atlas.xml", R"(<skeleton>
  <TextureAtlas>
    <SubTexture name="xmlSized" pX="10" pY="30" width="40" height="20">
      <con><con_vt x="1" y="2"/><con_vt x="3" y="-4"/></con>
    </SubTexture>
    <SubTexture name="xmlNoWidth" pX="10" pY="5" height="20"/>
    <SubTexture name="xmlZeroSize" pX="10" pY="5" width="0" height="0"/>
  </TextureAtlas>
</skeleton>)");

    TextureData* sized = registry().getTextureData("xmlSized");
    ASSERT_NE(sized, nullptr);
    // 10 / 40 = 0.25 and (20 - 30) / 20 = -0.5. A pivot outside the image is kept, not clamped to
    // the range 0 to 1.
    EXPECT_FLOAT_EQ(sized->pivotX, 0.25f);
    EXPECT_FLOAT_EQ(sized->pivotY, -0.5f);
    EXPECT_FLOAT_EQ(sized->width, 0) << "the size only makes the pivot";
    ASSERT_EQ(sized->contourDataList.size(), 1u);
    const std::vector<engine::Vec2>& vertices = sized->contourDataList.at(0)->vertexList;
    ASSERT_EQ(vertices.size(), 2u);
    // Contour points have y negated, 2 to -2 and -4 to 4, and keep the file's order. JSON contours
    // do the opposite on both counts.
    EXPECT_TRUE(vertices[0].equals(engine::Vec2(1, -2)));
    EXPECT_TRUE(vertices[1].equals(engine::Vec2(3, 4)));

    // Without a size there is nothing to divide by: the pivot stays in the centre.
    EXPECT_FLOAT_EQ(registry().getTextureData("xmlNoWidth")->pivotX, 0.5f);
    // The axes are handled separately: with only a height given, y is still computed as (20 - 5) /
    // 20 = 0.75.
    EXPECT_FLOAT_EQ(registry().getTextureData("xmlNoWidth")->pivotY, 0.75f);
    // A size of 0 is treated like an absent one, which avoids the division.
    EXPECT_FLOAT_EQ(registry().getTextureData("xmlZeroSize")->pivotX, 0.5f);
    EXPECT_FLOAT_EQ(registry().getTextureData("xmlZeroSize")->pivotY, 0.5f);
}

TEST_F(DataReaderTest, XmlChildFramesAreRewrittenUnderTheCoveringParentFrame)
{
    // "arm" stands before its parent "body" in the movement, so the parent's frames have to be
    // found whatever the order of the bones. The body's frames cover 0 to 2, 2 to 4 and 4 to 6 on
    // the timeline.
    load("parent.xml", R"(<skeleton>
  <armatures><armature name="xmlParents">
    <b name="body"/><b name="arm" parent="body"/><b name="orphan" parent="nobody"/>
  </armature></armatures>
  <animations>
    <animation name="xmlParents"><mov name="m">
      <b name="arm">
        <f x="110" y="10" dr="1"/><f x="110" dr="1"/><f x="210" dr="1"/><f x="205" dr="5"/><f x="230" dr="1"/>
      </b>
      <b name="arm"><f x="999"/></b>
      <b name="body"><f x="100" y="10" dr="2"/><f x="200" dr="2"/><f x="220" kX="90" kY="90" dr="2"/></b>
      <b name="orphan"><f x="50"/></b>
      <b name="stranger"><f x="7"/></b>
    </mov></animation>
    <animation name="xmlNoArmature"><mov name="m"><b name="arm"><f x="110"/></b></mov></animation>
  </animations>
</skeleton>)");

    MovementBoneData* arm = movementBone("xmlParents", "m", "arm");
    ASSERT_NE(arm, nullptr);
    ASSERT_EQ(arm->frameList.size(), 6u) << "five frames and the closing one; the repeated bone is skipped";
    // Totals 0 and 1 fall in the first body frame (y 10, read as -10), 2 and 3 in the second; 8 lies
    // past the body's frames and takes the last one, turned a quarter clockwise.
    const float expectedX[] = {10, 10, 10, 5};
    // The parent's position is subtracted after the sign change on y. Frame 0: 110 - 100 = 10 and
    // -10 - (-10) = 0. Frame 1 has no y, so 0 - (-10) = 10. Frame 3 starts at 3, under the second
    // body frame: 205 - 200 = 5.
    const float expectedY[] = {0, 10, 0, 0};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        EXPECT_NEAR(arm->getFrameData(i)->x, expectedX[i], 1e-3f);
        EXPECT_NEAR(arm->getFrameData(i)->y, expectedY[i], 1e-3f);
    }
    // The offset from the parent is 230 - 220 = 10 along x. Undoing the parent's clockwise quarter
    // turn swings it from (10, 0) to (0, 10).
    const FrameData* turned = arm->getFrameData(4);
    EXPECT_NEAR(turned->x, 0, 1e-3f);
    EXPECT_NEAR(turned->y, 10, 1e-3f);
    // A quarter turn anticlockwise, as an angle up to whole turns.
    EXPECT_NEAR(std::sin(turned->skewX), -1, 1e-4f);
    EXPECT_NEAR(std::sin(turned->skewY), 1, 1e-4f);

    // The armature names "nobody" as the parent, but has no such bone, so the frame keeps the
    // file's x.
    EXPECT_FLOAT_EQ(movementBone("xmlParents", "m", "orphan")->getFrameData(0)->x, 50);
    EXPECT_FLOAT_EQ(movementBone("xmlParents", "m", "stranger")->getFrameData(0)->x, 7)
        << "a bone the armature lacks is read as the file gives it";
    EXPECT_FLOAT_EQ(movementBone("xmlNoArmature", "m", "arm")->getFrameData(0)->x, 110)
        << "an animation without its armature is read as the file gives it";
}

// Neighbouring skews more than half a turn apart are brought together by shifting the earlier one,
// working from the last frame to the first.
TEST_F(DataReaderTest, XmlSkewsOverHalfATurnAreUnwrappedBackwards)
{
    load("turns.xml", R"(<skeleton><animations><animation name="xmlTurns"><mov name="m">
  <b name="b"><f kX="10"/><f kX="170"/><f kX="-170"/></b>
</mov></animation></animations></skeleton>)");

    MovementBoneData* bone = movementBone("xmlTurns", "m", "b");
    ASSERT_NE(bone, nullptr);
    const float degree = PI / 180;
    EXPECT_NEAR(bone->getFrameData(2)->skewX, -170 * degree, 1e-4f);
    EXPECT_NEAR(bone->getFrameData(1)->skewX, 170 * degree - 2 * PI, 1e-4f);
    // Frame 1 is 340 degrees above frame 2 and drops to 170 - 360 = -190. Only then is frame 0
    // more than 180 above its neighbour, 10 - (-190) = 200, so it drops to -350. Working forwards,
    // the gap from 10 to 170 would have left frame 0 alone.
    EXPECT_NEAR(bone->getFrameData(0)->skewX, 10 * degree - 2 * PI, 1e-4f)
        << "the correction carries on to the frames before";
    EXPECT_NEAR(bone->getFrameData(3)->skewX, -170 * degree, 1e-4f);
}

TEST_F(DataReaderTest, XmlRegistersUnderTheFilePathAndJsonUnderTheEmptyPath)
{
    const std::string xml = load("paths.xml", R"(<skeleton><armatures><armature name="xmlPathed"/></armatures>
<animations><animation name="xmlPathed"/></animations></skeleton>)");
    _jsonNames.push_back("jsonUnpathed");
    load("paths.json", R"({"armature_data": [{"name": "jsonUnpathed"}],
                            "animation_data": [{"name": "jsonUnpathed"}]})");

    // An XML file has a record of its own, so the whole list can be compared. The JSON record is
    // shared with any JSON read earlier in the process, so below only membership is checked.
    const ConfigFileRecord* xmlRecord = registry().getConfigFileRecord(xml);
    EXPECT_EQ(xmlRecord->armatures, std::vector<std::string>{"xmlPathed"});
    EXPECT_EQ(xmlRecord->animations, std::vector<std::string>{"xmlPathed"});
    EXPECT_NE(registry().getArmatureData("jsonUnpathed"), nullptr);
    EXPECT_TRUE(listed(registry().getConfigFileRecord("")->armatures, "jsonUnpathed"));
    EXPECT_TRUE(listed(registry().getConfigFileRecord("")->animations, "jsonUnpathed"));
}

// Shows that the reader goes by its list of paths, not by what the registry still holds.
TEST_F(DataReaderTest, APathIsReadOnceUntilForgotten)
{
    const std::string path = load("once.xml", R"(<skeleton><armatures><armature name="xmlOnce"/></armatures></skeleton>)");
    ASSERT_NE(registry().getArmatureData("xmlOnce"), nullptr);

    // With the record gone but the path still remembered, a second read would show as the record
    // coming back.
    registry().removeArmatureData("xmlOnce");
    reader().loadFile(path);
    EXPECT_EQ(registry().getArmatureData("xmlOnce"), nullptr);

    reader().forgetFile(path);
    reader().loadFile(path);
    EXPECT_NE(registry().getArmatureData("xmlOnce"), nullptr);
}

// Each case goes through the same path three times: with bad input, with good input while the path
// is still remembered, and with good input after forgetFile. The last step proves that the name
// and text were readable all along.
TEST_F(DataReaderTest, UnreadableFilesRegisterNothingButAreRemembered)
{
    struct Case
    {
        const char* name;
        const char* badText; // null: no file at all
        const char* goodText;
    };
    const char* const goodXml = R"(<skeleton><armatures><armature name="badInput"/></armatures></skeleton>)";
    const char* const goodJson = R"({"armature_data": [{"name": "badInput"}]})";
    const Case cases[] = {
        {"missing.xml", nullptr, goodXml},
        {"empty.xml", "", goodXml},
        {"declaration.xml", "<?xml version=\"1.0\"?>", goodXml},
        {"broken.json", "{\"armature_data\": [", goodJson},
        {"missing.ExportJson", nullptr, goodJson},
    };
    // One name serves the XML and JSON cases alike, and is listed up front in case a later check
    // fails.
    _jsonNames.push_back("badInput");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // load() cannot be used here, as it always writes the file, and two of the cases need it
        // to be absent.
        const std::string path = _dir.file(c.name);
        _loaded.push_back(path);
        // A null text leaves the file missing, while an empty text creates a file of zero length;
        // both are covered.
        if (c.badText != nullptr)
            _dir.write(c.name, c.badText);
        reader().loadFile(path);
        EXPECT_EQ(registry().getArmatureData("badInput"), nullptr);

        _dir.write(c.name, c.goodText);
        reader().loadFile(path);
        EXPECT_EQ(registry().getArmatureData("badInput"), nullptr) << "remembered as loaded";

        reader().forgetFile(path);
        reader().loadFile(path);
        EXPECT_NE(registry().getArmatureData("badInput"), nullptr);
        // The name must be free again before the next case, whose first check expects it to be
        // unregistered.
        registry().removeArmatureData("badInput");
    }
}

// The match is case-sensitive: "upper.XML" and "upper.JSON" are passed over like a file with no
// extension.
TEST_F(DataReaderTest, OnlyTheExactExtensionsAreRead)
{
    for (const char* name : {"upper.XML", "upper.JSON", "noextension", "other.txt"})
    {
        SCOPED_TRACE(name);
        // Each file gets text that would register the name if it were read, so a null lookup can
        // only come from the extension.
        const std::string text = std::string(name).find("JSON") != std::string::npos
                                     ? R"({"armature_data": [{"name": "wrongExtension"}]})"
                                     : R"(<skeleton><armatures><armature name="wrongExtension"/></armatures></skeleton>)";
        load(name, text);
        EXPECT_EQ(registry().getArmatureData("wrongExtension"), nullptr);
    }
}

TEST_F(DataReaderTest, JsonBelowVersionPointThreeCarriesDurationsAndClosingFrames)
{
    _jsonNames = {"jsonOld"};
    // The version stands in the armature's entry, yet it also governs how the animation's frames
    // are read.
    load("old.json", R"({
  "content_scale": 2,
  "armature_data": [{"name": "jsonOld", "version": 0.2,
    "bone_data": [{"name": "b", "x": 3, "y": 4, "color": {"a": 10}}]}],
  "animation_data": [{"name": "jsonOld", "mov_data": [{"name": "m", "lp": false, "dr": 5, "sc": 0.5,
    "twE": 2, "mov_bone_data": [{"name": "b", "dl": 1.5, "frame_data": [
      {"dr": 2, "fi": 9, "kX": 2.9671, "twE": 2, "twEP": [0.1, 0.9]},
      {"dr": 3, "kX": -2.9671, "bd_src": 1, "bd_dst": 1, "tweenFrame": false, "evt": "e"}]}]}]}]
})");

    BoneData* bone = registry().getArmatureData("jsonOld")->getBoneData("b");
    ASSERT_NE(bone, nullptr);
    EXPECT_FLOAT_EQ(bone->x, 6) << "times content_scale";
    EXPECT_FLOAT_EQ(bone->y, 8) << "no negation in JSON";
    EXPECT_FALSE(bone->isUseColorInfo) << "below 1.1 only an array's element 0 gives colour";

    MovementData* movement = registry().getAnimationData("jsonOld")->getMovement("m");
    ASSERT_NE(movement, nullptr);
    EXPECT_FALSE(movement->loop);
    EXPECT_EQ(movement->tweenEasing, 2) << "JSON easing is taken as it is";
    EXPECT_FLOAT_EQ(movement->scale, 0.5f);
    MovementBoneData* movementBone = movement->getMovementBoneData("b");
    EXPECT_FLOAT_EQ(movementBone->delay, 1.5f);
    ASSERT_EQ(movementBone->frameList.size(), 3u);
    // Below 0.3 the lengths count: 2 + 3 = 5, although the movement's own "dr" happens to be 5 as
    // well.
    EXPECT_FLOAT_EQ(movementBone->duration, 5);

    const FrameData* first = movementBone->getFrameData(0);
    EXPECT_EQ(first->frameID, 0) << "running index, \"fi\" ignored";
    EXPECT_EQ(first->duration, 2);
    EXPECT_EQ(first->tweenEasing, 2);
    ASSERT_EQ(first->easingParamCount, 2);
    EXPECT_FLOAT_EQ(first->easingParams[1], 0.9f);
    // JSON skews are radians and keep their sign. 2.9671 - (-2.9671) is about 5.93, more than half
    // a turn, so the earlier frame loses a full turn and ends near -3.316.
    EXPECT_NEAR(first->skewX, 2.9671f - 2 * PI, 1e-4f) << "unwrapped below 1.0";

    const FrameData* second = movementBone->getFrameData(1);
    EXPECT_EQ(second->frameID, 2);
    // JSON gives the OpenGL blend constants directly, and GL_ONE is 1. XML goes through its own
    // small codes instead. A frame without the two keys gets the usual alpha blend.
    EXPECT_EQ(second->blendFunc, (engine::BlendFunc{GL_ONE, GL_ONE}));
    EXPECT_FALSE(second->isTween);
    EXPECT_EQ(second->strEvent, "e");
    EXPECT_EQ(first->blendFunc, (engine::BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_TRUE(first->isTween);

    // The closing frame starts at the total, 5, and repeats the last frame's length of 3 but not
    // its event, so "e" is not carried twice.
    const FrameData* closing = movementBone->getFrameData(2);
    EXPECT_EQ(closing->frameID, 5);
    EXPECT_EQ(closing->duration, 3);
    EXPECT_TRUE(closing->strEvent.empty());
}

// The two files differ in version to separate two limits: both are past 0.3 and take "fi" as the
// start, but only the 0.5 file still has its skews unwrapped.
TEST_F(DataReaderTest, JsonFromVersionPointThreeTakesFrameIndexes)
{
    _jsonNames = {"jsonMid", "jsonNew"};
    load("mid.json", R"({
  "armature_data": [{"name": "jsonMid", "version": 0.5}],
  "animation_data": [{"name": "jsonMid", "mov_data": [{"name": "m", "mov_bone_data": [{"name": "b",
    "frame_data": [{"fi": 0, "dr": 4, "kX": 2.9671}, {"fi": 4, "kX": -2.9671}]}]}]}]
})");
    load("new.json", R"({
  "armature_data": [{"name": "jsonNew", "version": 1.1,
    "bone_data": [{"name": "b", "color": {"a": 10, "g": 20}}]}],
  "animation_data": [{"name": "jsonNew", "mov_data": [{"name": "m", "mov_bone_data": [{"name": "b",
    "frame_data": [{"fi": 0, "kX": 2.9671}, {"fi": 4, "kX": -2.9671}]}]}]}]
})");

    MovementData* mid = registry().getAnimationData("jsonMid")->getMovement("m");
    ASSERT_NE(mid, nullptr);
    EXPECT_TRUE(mid->loop) << "\"lp\" defaults to true";
    MovementBoneData* midBone = mid->getMovementBoneData("b");
    ASSERT_EQ(midBone->frameList.size(), 2u) << "no closing frame";
    EXPECT_EQ(midBone->getFrameData(1)->frameID, 4);
    // The file says 4, so a 1 here is the record's default and not a value that was read.
    EXPECT_EQ(midBone->getFrameData(0)->duration, 1) << "\"dr\" is not read";
    EXPECT_FLOAT_EQ(midBone->duration, 0);
    EXPECT_NEAR(midBone->getFrameData(0)->skewX, 2.9671f - 2 * PI, 1e-4f);

    BoneData* bone = registry().getArmatureData("jsonNew")->getBoneData("b");
    // From version 1.1 a plain object is accepted as colour, and components it omits, such as "r",
    // stay at 255.
    EXPECT_TRUE(bone->isUseColorInfo);
    EXPECT_EQ(bone->a, 10);
    EXPECT_EQ(bone->g, 20);
    EXPECT_EQ(bone->r, 255);
    const FrameData* first =
        registry().getAnimationData("jsonNew")->getMovement("m")->getMovementBoneData("b")->getFrameData(0);
    EXPECT_NEAR(first->skewX, 2.9671f, 1e-4f) << "from 1.0 the file's skews stand";
}

TEST_F(DataReaderTest, JsonDisplaysAndContoursDecode)
{
    _jsonNames = {"jsonDisplays", "jsonContour"};
    // The file sits in a subdirectory so that the particle check below can tell a path relative to
    // the file from one relative to the root.
    const std::string path = load("dir/displays.json", R"({
  "content_scale": 0.5,
  "armature_data": [{"name": "jsonDisplays", "version": 1.1, "bone_data": [{"name": "b", "display_data": [
    {"displayType": 0, "name": "arm.png", "skin_data": [{"x": 4, "y": -6, "cX": 2, "kY": 0.5}]},
    {"displayType": 1, "name": "child"},
    {"displayType": 2, "plist": "fire.plist", "name": "ignored"},
    {"displayType": 4, "name": "ignored"}]}]}],
  "texture_data": [{"name": "jsonContour", "width": 30, "height": 40, "pX": 0.2, "pY": 0.7,
    "contour_data": [{"vertex": [{"x": 1, "y": 1}, {"x": 2, "y": 2}, {"x": 3, "y": 3}]}]}]
})");

    BoneData* bone = registry().getArmatureData("jsonDisplays")->getBoneData("b");
    ASSERT_NE(bone, nullptr);
    ASSERT_EQ(bone->displayDataList.size(), 4u);

    auto* sprite = dynamic_cast<SpriteDisplayData*>(bone->displayDataList.at(0));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->displayName, "arm.png");
    // content_scale applies to the position only: 4 * 0.5 = 2 and -6 * 0.5 = -3, while the scale
    // of 2 and the skew of 0.5 stay. The missing "cY" falls back to 1.
    EXPECT_FLOAT_EQ(sprite->skinData.x, 2);
    EXPECT_FLOAT_EQ(sprite->skinData.y, -3);
    EXPECT_FLOAT_EQ(sprite->skinData.scaleX, 2);
    EXPECT_FLOAT_EQ(sprite->skinData.scaleY, 1);
    EXPECT_FLOAT_EQ(sprite->skinData.skewY, 0.5f);

    EXPECT_EQ(bone->displayDataList.at(1)->displayType, DISPLAY_ARMATURE);
    EXPECT_EQ(bone->displayDataList.at(1)->displayName, "child");

    auto* particle = dynamic_cast<ParticleDisplayData*>(bone->displayDataList.at(2));
    ASSERT_NE(particle, nullptr);
    // A particle takes its name from "plist", not "name", and has the directory of the JSON file
    // put before it.
    EXPECT_EQ(particle->displayName, _dir.file("dir/fire.plist"));

    // An unfamiliar type still yields a sprite record that keeps the number 4, but its name is not
    // read. The slot is kept, so later indexes would not shift.
    auto* unknown = dynamic_cast<SpriteDisplayData*>(bone->displayDataList.at(3));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->displayType, 4);
    EXPECT_TRUE(unknown->displayName.empty());

    TextureData* texture = registry().getTextureData("jsonContour");
    ASSERT_NE(texture, nullptr);
    // Texture sizes are not touched by content_scale, which is 0.5 in this file.
    EXPECT_FLOAT_EQ(texture->width, 30);
    EXPECT_FLOAT_EQ(texture->pivotX, 0.2f) << "JSON pivots are stored as they are";
    EXPECT_FLOAT_EQ(texture->pivotY, 0.7f);
    ASSERT_EQ(texture->contourDataList.size(), 1u);
    const std::vector<engine::Vec2>& vertices = texture->contourDataList.at(0)->vertexList;
    ASSERT_EQ(vertices.size(), 3u);
    // JSON contours come out in reverse order, 3, 2, 1, with y unchanged.
    EXPECT_TRUE(vertices[0].equals(engine::Vec2(3, 3)));
    EXPECT_TRUE(vertices[2].equals(engine::Vec2(1, 1)));
}

// Adds nothing to SheetStage; it only gives the sheet test a suite name of its own.
class DataReaderSheetTest : public SheetStage
{
};

TEST_F(DataReaderSheetTest, SheetsAreLoadedFromTheFilesDirectory)
{
    writeSheet("a/b/hero", {"heroArm.png"});
    // The list names images, and the reader looks for the .plist of the same name beside the JSON
    // file: "hero.png" leads to "a/b/hero.plist".
    _bundle.write("a/b/hero.ExportJson", R"({
  "armature_data": [{"name": "jsonHero"}],
  "config_file_path": ["hero.png", null, "never.png"]
})");

    // Going through the registry instead of the reader covers the path by which sheets are loaded
    // along with the records.
    registry().addArmatureFileInfo("a/b/hero.ExportJson");

    EXPECT_NE(registry().getArmatureData("jsonHero"), nullptr);
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("heroArm.png"), nullptr);
    const std::vector<std::string>& sheets = registry().getConfigFileRecord("")->plistFiles;
    EXPECT_TRUE(listed(sheets, "a/b/hero.plist"));
    EXPECT_FALSE(listed(sheets, "a/b/never.plist")) << "a null entry ends the list";

    // Removing the file does not cover JSON records, so the armature is also removed by name. This
    // fixture has no TearDown of its own to do it.
    registry().removeArmatureFileInfo("a/b/hero.ExportJson");
    registry().removeArmatureData("jsonHero");
}
