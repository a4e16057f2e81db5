// Editor files as a damaged download or a modder's tool may leave them: each is read, or refused
// with a log line, without a crash and with memory in proportion to the file. Under the asan preset
// these also check that no read overflows the stack or a buffer, and that no value overflows.

#include "ReaderStage.h"

#include "director/Director.h"

#include "base/Log.h"
#include "editor/Armature.h"
#include "editor/ArmatureAnimation.h"
#include "editor/ArmatureDataManager.h"
#include "editor/ComAttribute.h"
#include "editor/DataReaderHelper.h"
#include "editor/DisplayManager.h"
#include "editor/FrameCount.h"
#include "editor/GUIReader.h"
#include "editor/MovementData.h"
#include "editor/WidgetPropertiesReader.h"
#include "scene/Scene.h"
#include "support/FrameDriver.h"
#include "support/RunningScene.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using editor::Armature;
using editor::ArmatureDataManager;
using editor::Bone;
using engine::ui::Widget;

namespace {

// The log sink is a lambda that captures nothing, so the lines it receives go into this list at
// namespace scope, shared by the fixture and the tests. SetUp empties it, and the loops that check
// the log empty it again on each pass, so that a line from an earlier input can't satisfy a later
// check.
std::vector<std::string> s_log;

// Looks for a part of a line, so a check doesn't depend on the names or numbers printed around the
// phrase. A match may come from any call since s_log was last cleared.
bool logged(const std::string& part)
{
    for (const std::string& line : s_log)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// One armature of a JSON data file: `bones` are its bone objects, each shown at frame 0 with
// display 0 by the one movement "m".
std::string armatureJson(const std::string& name, const std::vector<std::string>& bones)
{
    // Both lists grow in the same loop, so each bone gets a track of the same name in the
    // movement. With no bones both stay empty and the arrays come out as [], which makes an
    // armature that ends a chain.
    std::string boneData, frames;
    for (const std::string& bone : bones)
    {
        boneData += (boneData.empty() ? "" : ",") + bone;
        // The text searched for is nine characters long, so adding 9 lands on the first letter of
        // the name. A bone must therefore be written with exactly this spacing, and its own name
        // must come before the names of its displays. In {"name": "b"} the text starts at 1,
        // nameAt is 10 and the name read is b.
        const std::size_t nameAt = bone.find("\"name\": \"") + 9;
        const std::string boneName = bone.substr(nameAt, bone.find('"', nameAt) - nameAt);
        frames += std::string(frames.empty() ? "" : ",") + R"({"name": ")" + boneName +
                  R"(", "frame_data": [{"fi": 0, "dI": 0}, {"fi": 10, "dI": 0}]})";
    }
    // The two halves belong in different arrays of the data file. They travel as one string with a
    // bar between them, which registerArmatures splits at the first bar, so no name may contain
    // one.
    return R"({"name": ")" + name + R"(", "version": 1.1, "bone_data": [)" + boneData + "]}|" +
           R"({"name": ")" + name + R"(", "mov_data": [{"name": "m", "dr": 10, "mov_bone_data": [)" + frames + "]}]}";
}

// A bone showing the armatures named, in that order.
std::string showing(const std::string& bone, const std::vector<std::string>& armatures)
{
    // The place in the list becomes the display index. With {"hostileLevel8", "hostileLevel7"} the
    // first is display 0, which the frames from armatureJson show, and the second is display 1,
    // which stays hidden until a test selects it.
    std::string displays;
    for (const std::string& armature : armatures)
        displays += std::string(displays.empty() ? "" : ",") + R"({"name": ")" + armature + R"(", "displayType": 1})";
    return R"({"name": ")" + bone + R"(", "display_data": [)" + displays + "]}";
}

// Registered data lives in the shared ArmatureDataManager instance and would outlast the test that
// put it there, so the fixture keeps the names and removes the data afterwards.
class HostileFilesTest : public ReaderStage
{
protected:
    void SetUp() override
    {
        ReaderStage::SetUp();
        s_log.clear();
        engine::setLogSink([](const char* text) { s_log.emplace_back(text); });
    }

    void TearDown() override
    {
        // The sink is reset first, so nothing logged while the data is removed or the stage is
        // taken down reaches s_log.
        engine::setLogSink(nullptr);
        for (const std::string& name : _names)
        {
            // Armature data and animation data are registered under the same name but need a
            // removal call each.
            ArmatureDataManager::getInstance()->removeArmatureData(name);
            ArmatureDataManager::getInstance()->removeAnimationData(name);
        }
        ReaderStage::TearDown();
    }

    // Registers armatures made by armatureJson.
    void registerArmatures(const std::vector<std::string>& armatures)
    {
        // All armatures are joined into one document and read in one call, so they may refer to
        // each other in any order, as hostileA and hostileB do.
        std::string armatureData, animationData;
        for (const std::string& armature : armatures)
        {
            const std::size_t bar = armature.find('|');
            armatureData += (armatureData.empty() ? "" : ",") + armature.substr(0, bar);
            animationData += (animationData.empty() ? "" : ",") + armature.substr(bar + 1);
            // Same nine-character search as in armatureJson; the first name in the text is that of
            // the armature itself. It is noted before the text is read, so TearDown covers the
            // name whatever the reader makes of it.
            const std::size_t nameAt = armature.find("\"name\": \"") + 9;
            _names.push_back(armature.substr(nameAt, armature.find('"', nameAt) - nameAt));
        }
        editor::FileReadState state;
        editor::DataReaderHelper::getInstance()->readJsonText(
            R"({"armature_data": [)" + armatureData + R"(], "animation_data": [)" + animationData + "]}", &state);
    }

    // Enters the widget into a running scene and draws two frames.
    void drawInScene(engine::Node* node)
    {
        // This reference keeps the node alive between the draining of the pool and addChild. It
        // also matters for a widget taken out of a larger tree, whose autoreleased root may go
        // when the pool is drained.
        node->retain(); // starting the scene drains the autorelease pool
        engine::Scene* scene = support::runNewScene();
        scene->addChild(node);
        // Gives back the reference taken above. It must come after addChild, when the scene holds
        // the node.
        node->release();
        testsupport::FrameDriver frames;
        frames.step(2);
    }

    // Names to remove in TearDown. Tests that call the reader directly, without registerArmatures,
    // must add theirs by hand.
    std::vector<std::string> _names;
};

// The number of armatures a tree of child armatures holds, the outermost one included.
int armatureCount(Armature* armature, int* deepest, int depth = 1)
{
    *deepest = std::max(*deepest, depth);
    // Counts this armature, then goes down through the bones that have a child armature at the
    // moment; bones without one add nothing. An outer armature with a single child gives a count
    // of 2 and sets deepest to 2. The caller must set deepest to 0 beforehand, because it is only
    // ever raised.
    int count = 1;
    for (auto& entry : armature->getBoneMap())
        if (Armature* child = entry.second->getChildArmature())
            count += armatureCount(child, deepest, depth + 1);
    return count;
}

} // namespace

// Covers a direct cycle, where an armature shows itself, and one through a second armature, where
// A shows B and B shows A. The armature must still be created, with just the display that closes
// the cycle left out.
TEST_F(HostileFilesTest, ArmaturesThatWouldShowThemselvesLeaveTheDisplayEmpty)
{
    registerArmatures({armatureJson("hostileSelf", {showing("b", {"hostileSelf"})}),
                       armatureJson("hostileA", {showing("b", {"hostileB"})}),
                       armatureJson("hostileB", {showing("b", {"hostileA"})})});
    for (const char* name : {"hostileSelf", "hostileA"})
    {
        SCOPED_TRACE(name);
        s_log.clear();
        Armature* armature = Armature::create(name);
        ASSERT_NE(armature, nullptr);
        int deepest = 0;
        // hostileSelf is refused at its own bone, which leaves 1 armature. hostileA may build
        // hostileB, whose bone is then refused hostileA, which leaves 2.
        EXPECT_LE(armatureCount(armature, &deepest), 2);
        EXPECT_TRUE(logged("would show itself")) << name;
        drawInScene(armature);

        // A display refused once is not tried, nor logged, again.
        Bone* bone = armature->getBone("b");
        s_log.clear();
        // Index -1 takes the bone off display 0, so the next call selects that display anew
        // instead of repeating the current index.
        bone->changeDisplayWithIndex(-1, true);
        bone->changeDisplayWithIndex(0, true);
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty log.
        EXPECT_TRUE(s_log.empty()) << s_log.front();
    }
}

TEST_F(HostileFilesTest, ChildArmaturesAreBuiltWhenShownAndNestNoDeeperThanTheLimit)
{
    // Eight levels of six bones, each showing the next level: 6^7 armatures if all were built.
    std::vector<std::string> levels;
    // Level n shows level n + 1 in all six bones, so each further level has six times as many
    // armatures as the one before. Display names are looked up in the registered data, and level
    // 8, which has no bones, ends the chain.
    for (int level = 0; level < 8; ++level)
    {
        std::vector<std::string> bones;
        for (int bone = 0; bone < 6; ++bone)
            bones.push_back(showing("b" + std::to_string(bone), {"hostileLevel" + std::to_string(level + 1)}));
        levels.push_back(armatureJson("hostileLevel" + std::to_string(level), bones));
    }
    levels.push_back(armatureJson("hostileLevel8", {}));
    registerArmatures(levels);

    Armature* root = Armature::create("hostileLevel0");
    ASSERT_NE(root, nullptr);
    int deepest = 0;
    const int armatures = armatureCount(root, &deepest);
    // Equality, not an upper bound: the chain is longer than the limit, so the tree must be built
    // right down to it and be cut there.
    EXPECT_EQ(deepest, Armature::MAX_NESTING_DEPTH);
    // Subtracting 1 leaves out the root, whose bones are not nested; the others are counted at six
    // bones each. If two nested levels were built in full, there would be 1 + 6 + 36 = 43
    // armatures and 42 * 6 = 252 nested bones.
    EXPECT_LE(static_cast<std::size_t>(armatures - 1) * 6, Armature::MAX_NESTED_BONES);
    EXPECT_TRUE(logged("nests armatures deeper than"));
    drawInScene(root);

    // A slot that is never shown builds nothing; showing it builds its armature then.
    registerArmatures({armatureJson("hostileTwoSlots", {showing("b", {"hostileLevel8", "hostileLevel7"})})});
    Armature* twoSlots = Armature::create("hostileTwoSlots");
    ASSERT_NE(twoSlots, nullptr);
    editor::DisplayManager* displays = twoSlots->getBone("b")->getDisplayManager();
    // Display 0 is the one the frames show, so creating the armature has already built it, while
    // display 1 has its slot but no object yet.
    EXPECT_NE(displays->getDecorativeDisplayByIndex(0)->getDisplay(), nullptr);
    EXPECT_EQ(displays->getDecorativeDisplayByIndex(1)->getDisplay(), nullptr);
    twoSlots->getBone("b")->changeDisplayWithIndex(1, true);
    ASSERT_NE(twoSlots->getBone("b")->getChildArmature(), nullptr);
    EXPECT_EQ(twoSlots->getBone("b")->getChildArmature()->getName(), "hostileLevel7");
}

TEST_F(HostileFilesTest, BoneChainsAreCheckedInOnePassAndRefusedPastTheDepthLimit)
{
    // Bone i names bone i - 1 as its parent and the first bone has none, so a chain of the given
    // length is exactly that many bones deep.
    const auto chain = [](const std::string& name, int length) {
        std::vector<std::string> bones;
        for (int i = 0; i < length; ++i)
            bones.push_back(R"({"name": "b)" + std::to_string(i) + R"(", "parent": ")" +
                            (i == 0 ? std::string() : "b" + std::to_string(i - 1)) + R"("})");
        return armatureJson(name, bones);
    };
    // One length lies far past the depth limit and one within it. The refusal therefore has to
    // come from the depth, as both chains are otherwise built alike.
    registerArmatures({chain("hostileChain", 20000), chain("hostileFairChain", 300)});
    EXPECT_EQ(Armature::create("hostileChain"), nullptr);
    EXPECT_TRUE(logged("lies deeper than"));
    Armature* fair = Armature::create("hostileFairChain");
    ASSERT_NE(fair, nullptr);
    // Compares the last link of the chain, which shows that bones near the far end were attached
    // to their parents too.
    EXPECT_EQ(fair->getBone("b299")->getParentBone(), fair->getBone("b298"));
}

TEST_F(HostileFilesTest, TweenValuesFromTheFileStayInRange)
{
    // A custom curve with two of its eight numbers: linear. Frame indexes, durations and scales
    // at the ends of their types: held, so that neither the reader nor the tween overflows.
    _names = {"hostileCurve"};
    editor::FileReadState curveState;
    editor::DataReaderHelper::getInstance()->readJsonText(R"({
      "armature_data": [{"name": "hostileCurve", "version": 1.1, "bone_data": [{"name": "b"}]}],
      "animation_data": [{"name": "hostileCurve", "mov_data": [{"name": "m", "dr": 11, "lp": false,
        "mov_bone_data": [{"name": "b", "frame_data": [{"fi": 0, "x": 0, "twE": -1, "twEP": [0.9, 0.9]},
                                                      {"fi": 10, "x": 100}]}]}]}]})",
                                                          &curveState);
    Armature* curve = Armature::create("hostileCurve");
    ASSERT_NE(curve, nullptr);
    curve->getAnimation()->play("m");
    // Frame 5 is halfway between the keys at 0 and 10, where x runs from 0 to 100, so a linear
    // tween gives 50. A curve worked out from the two numbers given would be expected to miss
    // this.
    curve->getAnimation()->goToFrameAndPause(5);
    EXPECT_NEAR(curve->getBone("b")->getTweenData()->x, 50.0f, 0.5f);

    // Two durations of 2147483647 add up to 4294967294, which a 32-bit int can't hold, and the
    // third frame brings in the lowest int as well. The scale 1e38 still fits a float, whose
    // largest value is about 3.4e38.
    const std::string xmlPath = _bundle.write("hostile.xml", R"(<skeleton version="2.0">
      <armatures><armature name="hostileXml"><b name="b"/><b name="c" parent="b"/></armature></armatures>
      <animations><animation name="hostileXml">
        <mov name="m" dr="2147483647" to="2147483647" drTW="-2147483648" lp="1">
          <b name="b" sc="1e38"><f dr="2147483647"/><f dr="2147483647"/><f dr="-2147483648"/></b>
          <b name="c"><f dr="2147483647"/><f dr="2147483647"/></b>
        </mov>
      </animation></animations></skeleton>)");
    editor::FileReadState xmlState;
    xmlState.filename = xmlPath;
    editor::DataReaderHelper::getInstance()->readXmlText(testsupport::readFile(xmlPath), &xmlState);
    // These frames give durations and no index. The scale 1e300 fits a double but not a float, so
    // it has to be held before or during the narrowing.
    const std::string jsonText = R"({"armature_data": [{"name": "hostileJson", "version": 0.2, "bone_data": [{"name": "b"}]}],
      "animation_data": [{"name": "hostileJson", "mov_data": [{"name": "m", "dr": 2147483647, "sc": 1e300,
        "mov_bone_data": [{"name": "b", "frame_data": [{"dr": 2147483647}, {"dr": 2147483647}]}]}]}]})";
    editor::FileReadState jsonState;
    editor::DataReaderHelper::getInstance()->readJsonText(jsonText, &jsonState);
    _names.insert(_names.end(), {"hostileXml", "hostileJson"});

    for (const char* name : {"hostileXml", "hostileJson"})
    {
        SCOPED_TRACE(name);
        const editor::MovementData* movement =
            ArmatureDataManager::getInstance()->getAnimationData(name)->getMovement("m");
        ASSERT_NE(movement, nullptr);
        // Bone b is the one that both files have. The limit is checked on both sides, since a sum
        // that wrapped round would turn negative.
        for (const editor::FrameData* frame : movement->getMovementBoneData("b")->frameList)
        {
            EXPECT_LE(frame->frameID, editor::MAX_FRAME_COUNT);
            EXPECT_GE(frame->frameID, -editor::MAX_FRAME_COUNT);
        }
        Armature* armature = Armature::create(name);
        ASSERT_NE(armature, nullptr);
        armature->getAnimation()->play("m");
        // Playing for a few frames and then jumping to one runs the tween arithmetic on the held
        // values; reading the file alone would not reach it.
        for (int frame = 0; frame < 5; ++frame)
            armature->update(1.0f / 60.0f);
        armature->getAnimation()->goToFrameAndPlay(3);
        armature->update(1.0f / 60.0f);
        EXPECT_GE(armature->getAnimation()->getCurrentFrameIndex(), -editor::MAX_FRAME_COUNT);
    }
}

TEST_F(HostileFilesTest, DeeplyNestedJsonIsParsedWithoutRecursion)
{
    // The text is well-formed JSON of 400000 characters, so a parser has no reason to stop early.
    // One that recursed for each bracket would need about 20 MB of stack even at 100 bytes a call.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const std::string path = _bundle.write("ui/deep.json", deep);

    EXPECT_EQ(editor::GUIReader::getInstance()->createWidgetFromFile("ui/deep.json"), nullptr);
    editor::FileReadState state;
    // Nothing is expected of the result here: the check is that the call returns.
    editor::DataReaderHelper::getInstance()->readJsonText(deep, &state);
    editor::ComAttribute* attribute = editor::ComAttribute::create();
    // ComAttribute gets the full path that write returned, while GUIReader was given the path
    // within the bundle. Success here shows that the whole depth was parsed and not merely
    // rejected.
    EXPECT_TRUE(attribute->parse(path));
    EXPECT_TRUE(attribute->getDocument().IsArray());
}

TEST_F(HostileFilesTest, WidgetTreesNestNoDeeperThanTheLimit)
{
    // The two passes differ only in the version string written into the file, and both must cut
    // the tree at the same depth.
    for (const char* version : {"1.0.0.0", "0.1.0.0"})
    {
        SCOPED_TRACE(version);
        s_log.clear();
        std::string tree;
        // Each level opens an object and its children array, and the later loop closes both with
        // "]}". The two loops must run equally often or the JSON is malformed.
        for (int level = 0; level < 20000; ++level)
            tree += R"({"classname": "Panel", "options": {"width": 8, "height": 8}, "children": [)";
        tree += R"({"classname": "Panel", "options": {}})";
        for (int level = 0; level < 20000; ++level)
            tree += "]}";
        _bundle.write("ui/tree.json", std::string(R"({"version": ")") + version + R"(", "widgetTree": )" + tree + "}");

        Widget* root = editor::GUIReader::getInstance()->createWidgetFromFile("ui/tree.json");
        ASSERT_NE(root, nullptr);
        // The root counts as 1, and the walk follows the first child in a loop, without recursion.
        // The depth must equal the limit, so widgets above the cut are kept and only the deeper
        // ones are dropped.
        int depth = 1;
        for (engine::Node* node = root; !node->getChildren().empty(); node = node->getChildren().front())
            ++depth;
        EXPECT_EQ(depth, editor::WidgetPropertiesReader::MAX_TREE_DEPTH);
        EXPECT_TRUE(logged("nest deeper than"));
        drawInScene(root);
    }
}

TEST_F(HostileFilesTest, DamagedTextWidgetsDrawNothingOrWhatTheyCan)
{
    // Old-generation layouts, one widget each.
    const auto layout = [this](const std::string& widget) {
        _bundle.write("ui/text.json", R"({"widgetTree": {"classname": "Panel", "options": {"width": 64, "height": 64},
            "children": [)" + widget + "]}}");
        Widget* root = editor::GUIReader::getInstance()->createWidgetFromFile("ui/text.json");
        EXPECT_NE(root, nullptr);
        return root != nullptr && !root->getChildren().empty() ? dynamic_cast<Widget*>(root->getChildren().front())
                                                                : nullptr;
    };
    // The face may be empty. The last case then expects no refusal, since the size check it aims
    // at belongs to a TrueType face.
    const std::string face = trueTypeFace();
    const struct
    {
        const char* name;
        // A std::string and not a literal, because the last case splices the face name in at run
        // time.
        std::string widget;
        const char* logPart; // null when nothing is refused
    } cases[] = {
        {"atlas without its map", R"({"classname": "LabelAtlas", "options": {"stringValue": "12",
            "charMapFile": "missing.png", "itemWidth": 10, "itemHeight": 16, "startCharMap": "0"}})",
         "refused"},
        {"atlas of empty cells", R"({"classname": "LabelAtlas", "options": {"stringValue": "12",
            "charMapFile": "digits.png", "itemWidth": 0, "itemHeight": 16, "startCharMap": "0"}})",
         "refused"},
        {"title not UTF-8", "{\"classname\": \"Button\", \"options\": {\"text\": \"a\x9c\", \"fontSize\": 12}}", nullptr},
        {"text not UTF-8", "{\"classname\": \"Label\", \"options\": {\"text\": \"\xC3\x28\xFF\", \"fontSize\": 12}}",
         nullptr},
        {"text area of 16000 x 16000", R"({"classname": "TextArea", "options": {"text": "a", "fontSize": 12,
            "areaWidth": 16000, "areaHeight": 16000}})", nullptr},
        {"face at 16000 points", R"({"classname": "Label", "options": {"text": "a", "fontSize": 16000,
            "fontName": ")" + face + R"("}})", face.empty() ? nullptr : "larger than a glyph page"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_log.clear();
        Widget* widget = layout(c.widget);
        ASSERT_NE(widget, nullptr);
        if (c.logPart != nullptr)
        {
            EXPECT_TRUE(logged(c.logPart));
        }
        // Drawing is part of each case: several of these widgets are created without complaint and
        // the odd value matters only when they are drawn.
        drawInScene(widget);
        // A few screens at most, however large the box or the letters the file asks for.
        if (auto* text = dynamic_cast<engine::ui::Text*>(widget))
        {
            // The measure is the size of the renderer's content, not of the box asked for. A
            // bitmap of 16000 x 16000 would have 256 million pixels, about a gigabyte at four
            // bytes each.
            const engine::Size& drawn = text->getRenderer()->getContentSize();
            EXPECT_LE(drawn.width, 5.0f * engine::Director::getInstance()->getWinSize().width);
            EXPECT_LE(drawn.height, 5.0f * engine::Director::getInstance()->getWinSize().height);
        }
    }
}
