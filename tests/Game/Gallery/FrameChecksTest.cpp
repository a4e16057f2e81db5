/*
 * Builds small node trees in a real 200 by 100 view, runs the frame checks on them and compares
 * the findings with what each tree should give. A test hangs its nodes under `_root` and calls
 * `check()`, which passes `checkFrame` a callback that draws the tree and reads the pixels back.
 * Most tests run a failing and a passing arrangement of the same nodes, so a rule is held from
 * both sides. The contrast formula is tested without a view, and the bar button test gives
 * `gameFindings` the tree alone. The fixture rebuilds the engine's singletons around each test, so
 * the order of its set-up and tear-down matters.
 */
#include "FrameChecks.h"
#include "GameCheckRules.h"

#include "UI/BottomMenuBar.h"
#include "UI/EntityGraphicalRepresentation.h"

#include "support/DirectorView.h"
#include "support/GLContext.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/LayerColor.h"
#include "scene/MenuItemSprite.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A small real view; each check's fixture is drawn into it.
class FrameChecksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh instance drops the paths an earlier test set or looked up, before the bundle
        // path is pointed at the source tree's resources.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
        // The engine skips GL calls it believes are already in force. What it remembers may belong
        // to an earlier test's context, so it is forgotten before anything is drawn.
        engine::GL::invalidateStateCache();
        _view = support::openDirectorView(200, 100);
        ASSERT_NE(_view, nullptr);
        _root = engine::Node::create();
        // `create()` returns an autoreleased node, so without this reference the root would die at
        // the first drain of the pool. `TearDown` gives the reference back.
        _root->retain();
        // The window is covered, as a scene covers it, unless a test says otherwise.
        _backdrop = engine::LayerColor::create(engine::Color4B(242, 226, 190, 255), 200, 100);
        // The low order keeps the backdrop behind nodes added later at order 0. Without a cover,
        // the uncovered window would read as black and bring a "coverage" finding into tests about
        // something else.
        _root->addChild(_backdrop, -1000);
    }
    // Takes things down from the users to what they use: nodes first, then the shader caches and
    // the director, and the view after them, so that GL objects are freed while the view still
    // exists.
    void TearDown() override
    {
        _root->release();
        // Objects made by `create()` may still be held by the pool after the root is released.
        // Clearing it here frees them before the program caches they draw with are destroyed.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::GLProgramStateCache::destroyInstance();
        engine::GLProgramCache::destroyInstance();
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        // A second clear, for what the caches and the director handed to the pool while they were
        // being destroyed.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::GL::invalidateStateCache();
        if (_view != nullptr)
            _view->release();
        // The bundle path set for this test goes with the instance, so it does not reach the tests
        // that follow.
        engine::FileUtils::destroyInstance();
    }

    // Runs the checks on the tree as it stands now, so a test may change a node and call this
    // again without building a new fixture.
    std::vector<gallery::Finding> check(const gallery::CheckRules& rules = {})
    {
        return gallery::checkFrame(
            _root,
            [this] {
                // The tree is drawn anew on every call, because `checkFrame` hides the labels
                // between frames. Reading the pixels without drawing first would return the
                // earlier picture.
                support::drawIntoView(_view, _root);
                return gallery::Frame{_view->getWidth(), _view->getHeight(), _view->readFramePixels()};
            },
            rules);
    }
    // A bar of one colour with a number on it in the bar's label colour.
    engine::Label* barWithNumber(const engine::Color4B& bar)
    {
        // The bar fills the whole view and hides the backdrop, so the bar's colour is the one
        // behind the number. The label is added after it and drawn on top.
        engine::LayerColor* background = engine::LayerColor::create(bar, 200, 100);
        _root->addChild(background);
        engine::Label* label = engine::Label::createWithSystemFont("12345", "DejaVu Serif", 24);
        label->setTextColor(engine::Color4B(122, 84, 56, 255));
        label->setPosition(100, 50);
        _root->addChild(label);
        return label;
    }
    // Keeps the findings' order and repeats, so comparing with a list of names also pins how many
    // findings there are and in what order they come.
    static std::vector<std::string> checks(const std::vector<gallery::Finding>& findings)
    {
        std::vector<std::string> names;
        for (const gallery::Finding& finding : findings)
            names.push_back(finding.check);
        return names;
    }

    // A label in the side panel's description colour.
    engine::Label* text(const char* words, float x, float y)
    {
        // The near-black text has a contrast of about 14 : 1 on the backdrop, so tests that place
        // text with this get no "contrast" finding by accident. The position is the label's
        // centre.
        engine::Label* label = engine::Label::createWithSystemFont(words, "DejaVu Serif", 16);
        label->setTextColor(engine::Color4B(20, 20, 20, 255));
        label->setPosition(x, y);
        _root->addChild(label);
        return label;
    }
    // The sprite has no picture; the texture rect gives it a size to draw and to be measured by.
    // The caller must add it to a parent, or the pool will free it.
    static engine::Sprite* icon(float width, float height)
    {
        engine::Sprite* sprite = engine::Sprite::create();
        sprite->setTextureRect(engine::Rect(0, 0, width, height));
        return sprite;
    }

    engine::ENEAGLView* _view = nullptr;
    // Held by the fixture's own reference from `SetUp` to `TearDown`.
    engine::Node* _root = nullptr;
    // Not retained: the root's child list keeps it alive, so it must not be used after the root's
    // children are removed.
    engine::LayerColor* _backdrop = nullptr;
};

// Against the default minimum of 3.0, the brown number gets 1.16 : 1 on the dark bar and fails,
// and about 5.2 : 1 on the light one and passes.
TEST_F(FrameChecksTest, ContrastFailsOnTheOldDarkBarArtAndPassesOnTheLightOne)
{
    barWithNumber(engine::Color4B(110, 75, 45, 255));
    const std::vector<gallery::Finding> dark = check();
    ASSERT_EQ(checks(dark), std::vector<std::string>{"contrast"});
    EXPECT_NE(dark[0].figure.find("1.16 : 1"), std::string::npos) << dark[0].figure;
    EXPECT_NE(dark[0].path.find("\"12345\""), std::string::npos) << dark[0].path;

    // This removes the backdrop as well. The next bar covers the full 200 by 100, so no black is
    // left for the coverage check to find.
    _root->removeAllChildren();
    barWithNumber(engine::Color4B(242, 226, 190, 255));
    EXPECT_TRUE(check().empty());
}

TEST_F(FrameChecksTest, AnOutlinedLabelIsReadAgainstItsOutline)
{
    engine::Label* label = barWithNumber(engine::Color4B(110, 75, 45, 255));
    // The bar alone would fail at 1.16 : 1. Read against the light outline, the same brown letters
    // reach about 5.2 : 1.
    label->enableOutline(engine::Color4B(242, 226, 190, 255), 2);
    EXPECT_TRUE(check().empty());
    // A see-through outline does not carry the letters.
    label->enableOutline(engine::Color4B(242, 226, 190, 120), 0);
    EXPECT_EQ(checks(check()), std::vector<std::string>{"contrast"});
}

TEST_F(FrameChecksTest, LabelsUnderAPopupsShadowAreNotReadButThoseAboveItAre)
{
    barWithNumber(engine::Color4B(242, 226, 190, 255));
    // Black at alpha 200 leaves about a fifth of the light bar's colour, near (52, 49, 41). Order
    // 5 puts it over the number at order 0.
    _root->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), 200, 100), 5);
    EXPECT_TRUE(check().empty()) << "the dimmed number is not meant to be read";

    engine::Label* above = engine::Label::createWithSystemFont("678", "DejaVu Serif", 24);
    above->setTextColor(engine::Color4B(40, 30, 20, 255));
    above->setPosition(100, 50);
    _root->addChild(above, 6);
    // The new label's dark brown on the dimmed bar comes to about 1.3 : 1. It stands exactly over
    // the first number, yet no "overlap" is expected, as the number under the shade no longer
    // counts as seen.
    EXPECT_EQ(checks(check()), std::vector<std::string>{"contrast"});
}

TEST_F(FrameChecksTest, LabelsAndButtonsPastTheScreensEdgeAreCut)
{
    engine::Label* label = barWithNumber(engine::Color4B(242, 226, 190, 255));
    // The centre is 5 points from the right edge of a view 200 wide, so nearly half of the number
    // falls outside.
    label->setPosition(195, 50);
    const std::vector<gallery::Finding> findings = check();
    ASSERT_EQ(checks(findings), std::vector<std::string>{"cut"});
    EXPECT_NE(findings[0].figure.find("screen's edge"), std::string::npos);
}

TEST_F(FrameChecksTest, ALabelPastItsStripIsCutButAButtonMayHangOverIt)
{
    engine::LayerColor* strip = engine::LayerColor::create(engine::Color4B(242, 226, 190, 255), 60, 40);
    strip->setName("strip");
    strip->setPosition(20, 30);
    _root->addChild(strip);
    engine::Sprite* normal = engine::Sprite::create();
    normal->setTextureRect(engine::Rect(0, 0, 20, 20));
    auto* item = engine::MenuItemSprite::create(normal, nullptr, static_cast<engine::Node*>(nullptr));
    item->setPosition(60, 0); // half over the strip's right edge
    strip->addChild(item);
    engine::Label* label = engine::Label::createWithSystemFont("12", "DejaVu Serif", 20);
    label->setTextColor(engine::Color4B(122, 84, 56, 255));
    // Anchored at its left end, the label grows to the right only. The longer string below then
    // passes the strip's right edge while its start stays inside.
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(5, 20);
    strip->addChild(label);

    gallery::CheckRules rules;
    rules.isStrip = [](const engine::Node* node) { return node->getName() == "strip"; };
    // The strip spans 20 to 80 across and the button 70 to 90. It passes because `isStrip` holds
    // labels only; under `isPanel` the same button would be cut.
    EXPECT_TRUE(check(rules).empty());

    label->setString("123456789");
    const std::vector<gallery::Finding> findings = check(rules);
    ASSERT_EQ(checks(findings), std::vector<std::string>{"cut"});
    EXPECT_NE(findings[0].figure.find("its strip's"), std::string::npos) << findings[0].figure;
}

TEST_F(FrameChecksTest, AButtonHangingOnItsPanelsCornerAndAListsHiddenRowsAreNotJudgedButTheScreenStillCuts)
{
    engine::LayerColor* panel = engine::LayerColor::create(engine::Color4B(242, 226, 190, 255), 120, 80);
    panel->setName("panel");
    panel->setPosition(20, 10);
    _root->addChild(panel);
    engine::Sprite* normal = engine::Sprite::create();
    normal->setTextureRect(engine::Rect(0, 0, 20, 20));
    auto* close = engine::MenuItemSprite::create(normal, nullptr, static_cast<engine::Node*>(nullptr));
    close->setName("close");
    close->setPosition(120, 80); // on the corner, half outside
    panel->addChild(close);
    engine::Node* list = engine::Node::create();
    list->setName("list");
    // The list is as large as the panel, so the row at height -10 lies below both, with its centre
    // on the screen's bottom edge.
    list->setContentSize(engine::Size(120, 80));
    panel->addChild(list);
    // Scrolled below the list's view, which clips it: it is neither cut nor read.
    engine::Label* row = engine::Label::createWithSystemFont("Row", "DejaVu Serif", 16);
    row->setTextColor(engine::Color4B(240, 225, 190, 255));
    row->setPosition(40, -10);
    list->addChild(row);

    gallery::CheckRules rules;
    rules.isPanel = [](const engine::Node* node) { return node->getName() == "panel"; };
    // Without the two exceptions there are three findings: the close button and the row are cut,
    // and the row's colour is almost that of what lies behind it.
    EXPECT_EQ(checks(check(rules)), (std::vector<std::string>{"cut", "cut", "contrast"}));
    rules.overhangs = [](const engine::Node* node) { return node->getName() == "close"; };
    rules.scrolls = [](const engine::Node* node) { return node->getName() == "list"; };
    EXPECT_TRUE(check(rules).empty());

    // Past the screen's edge the corner's button is cut all the same.
    panel->setPosition(75, 10);
    // The panel now ends at 195 and the button on its corner spans 185 to 205, so it is 5 points
    // past the screen. `overhangs` lifts the panel's bounds, not the screen's.
    const std::vector<gallery::Finding> findings = check(rules);
    ASSERT_EQ(checks(findings), std::vector<std::string>{"cut"});
    EXPECT_NE(findings[0].path.find("close"), std::string::npos) << findings[0].path;
}

TEST_F(FrameChecksTest, SiblingButtonsMayTouchButNotCoverAQuarterOfEachOther)
{
    // The anchor at the lower left corner makes `x` the button's left edge, so overlaps can be
    // worked out from the numbers passed in.
    const auto button = [this](float x, float width) {
        engine::Sprite* normal = engine::Sprite::create();
        normal->setTextureRect(engine::Rect(0, 0, width, 20));
        auto* item = engine::MenuItemSprite::create(normal, nullptr, static_cast<engine::Node*>(nullptr));
        item->setAnchorPoint(engine::Vec2::ZERO);
        item->setPosition(x, 10);
        _root->addChild(item);
    };
    button(10, 40);
    button(45, 40); // 5 of 40 wide: an eighth
    EXPECT_TRUE(check().empty());
    button(100, 40);
    // The share is taken of the smaller button: 20 of its 20 points are covered, 100%, though that
    // is just half of the larger one. Measured on the larger, the figure would read 50%.
    button(120, 20); // wholly on the third
    const std::vector<gallery::Finding> findings = check();
    ASSERT_EQ(checks(findings), std::vector<std::string>{"overlap"});
    EXPECT_NE(findings[0].figure.find("100%"), std::string::npos) << findings[0].figure;
}

TEST_F(FrameChecksTest, AMissingFrameIsFoundByItsPlaceholder)
{
    _root->addChild(engine::Sprite::createWithSpriteFrameName("no_such_frame.png"));
    const std::vector<std::string> found = checks(check());
    // The placeholder may bring other findings with it, so the test asks for this one first and
    // does not fix the length of the list.
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0], "missing frame");
}

TEST_F(FrameChecksTest, ALabelUnderAPanelDrawnAfterItIsNotReadButOneOnThePanelIs)
{
    engine::Label* label = barWithNumber(engine::Color4B(110, 75, 45, 255)); // too dark for it
    engine::LayerColor* panel = engine::LayerColor::create(engine::Color4B(242, 226, 190, 255), 160, 80);
    panel->setName("panel");
    panel->setPosition(20, 10);
    _root->addChild(panel, 1);
    gallery::CheckRules rules;
    rules.isPanel = [](const engine::Node* node) { return node->getName() == "panel"; };
    EXPECT_TRUE(check(rules).empty()) << "the panel hides the label";

    // Order 2 is above the panel's 1, so the label is read again, now on the panel's light colour
    // and no longer on the dark bar.
    label->setLocalZOrder(2); // now drawn over the panel, on its light colour
    EXPECT_TRUE(check(rules).empty());
    // Near-white on the light panel is about 1.2 : 1. The finding proves that the label is really
    // read there and not still skipped as hidden.
    label->setTextColor(engine::Color4B(250, 250, 250, 255));
    EXPECT_EQ(checks(check(rules)), std::vector<std::string>{"contrast"});

    label->setTextColor(engine::Color4B(122, 84, 56, 255));
    label->setLocalZOrder(0);
    panel->setPosition(150, 10); // covers a sliver of it only
    EXPECT_EQ(checks(check(rules)), std::vector<std::string>{"contrast"});
}

TEST_F(FrameChecksTest, ALabelDrawnElsewhereIsJudgedWhereItIsSeen)
{
    engine::Label* label = barWithNumber(engine::Color4B(242, 226, 190, 255));
    gallery::CheckRules rules;
    // Returning false leaves a label to be judged by its own bounds; returning true requires all
    // four values of `box` to be filled in.
    rules.drawnElsewhere = [label](const engine::Node* node, float (&box)[4]) {
        if (node != label)
            return false;
        const float seen[4] = {170, 40, 230, 60}; // past the right edge
        std::copy(seen, seen + 4, box);
        return true;
    };
    // The label itself stands in the middle of the view and would pass. The box reported for it
    // ends at 230, 30 points past the edge, so the finding must come from the box.
    const std::vector<gallery::Finding> findings = check(rules);
    ASSERT_EQ(checks(findings), std::vector<std::string>{"cut"});
    EXPECT_NE(findings[0].figure.find("(170, 40)-(230, 60)"), std::string::npos) << findings[0].figure;
}

TEST_F(FrameChecksTest, TwoLinesOfTextOverEachOtherOverlapAndNameBothLabels)
{
    text("First line", 100, 60);
    // The centres are 8 points apart with 16-point text, so the lines share far more than the
    // tenth of a label's box that the rules allow.
    engine::Label* second = text("Second line", 100, 52); // as the side panel's lines stood
    std::vector<gallery::Finding> findings = check();
    ASSERT_EQ(checks(findings), std::vector<std::string>{"overlap"});
    EXPECT_NE(findings[0].path.find("\"First line\""), std::string::npos) << findings[0].path;
    EXPECT_NE(findings[0].path.find("\"Second line\""), std::string::npos) << findings[0].path;

    second->setPosition(100, 38); // a line below
    EXPECT_TRUE(check().empty());
}

TEST_F(FrameChecksTest, AnIconOrButtonDrawnOverALabelOverlapsButWhatHoldsTheLabelDoesNot)
{
    // The padlock over "Build": a picture drawn after the word, over its middle.
    engine::Sprite* button = icon(80, 30);
    button->setColor(engine::Color3B(250, 240, 200));
    button->setPosition(100, 50);
    _root->addChild(button);
    engine::Label* build = engine::Label::createWithSystemFont("Build", "DejaVu Serif", 18);
    build->setTextColor(engine::Color4B(20, 20, 20, 255));
    build->setPosition(40, 15);
    // The label is the button's child. A parent is drawn before its children, so the button lies
    // behind the word and does not count as covering it.
    button->addChild(build);
    EXPECT_TRUE(check().empty()) << "the label stands on its own button";

    engine::Sprite* padlock = icon(16, 16);
    padlock->setColor(engine::Color3B(90, 90, 90));
    padlock->setPosition(40, 15);
    // Added after the word with the same order, so it is drawn over it. Added first, it would lie
    // behind the word.
    button->addChild(padlock);
    std::vector<gallery::Finding> findings = check();
    ASSERT_EQ(checks(findings), std::vector<std::string>{"overlap"});
    EXPECT_NE(findings[0].path.find("\"Build\""), std::string::npos) << findings[0].path;
    EXPECT_NE(findings[0].figure.find("an icon"), std::string::npos) << findings[0].figure;

    // Beside the word, or a corner of it only, is not over it.
    padlock->setPosition(-6, 15);
    EXPECT_TRUE(check().empty());

    // A close button drawn over the end of a title.
    padlock->removeFromParent();
    engine::Label* title = text("Rate the game?", 100, 85);
    auto* close = engine::MenuItemSprite::create(icon(24, 24), nullptr, static_cast<engine::Node*>(nullptr));
    // The button is 24 wide and centred 10 points inside the title's right end, so it covers the
    // last 22 points of the text.
    close->setPosition(title->getBoundingBox().getMaxX() - 10, 85);
    _root->addChild(close);
    findings = check();
    ASSERT_EQ(checks(findings), std::vector<std::string>{"overlap"});
    EXPECT_NE(findings[0].path.find("MenuItemSprite"), std::string::npos) << findings[0].path;
    EXPECT_NE(findings[0].figure.find("a button"), std::string::npos) << findings[0].figure;
}

TEST_F(FrameChecksTest, AScrolledMapAPointingFingerAndATouchAreaAreNotFaults)
{
    // A map's name past the screen's edge is reached by dragging the map.
    engine::Node* map = engine::Node::create();
    map->setName("map");
    _root->addChild(map);
    engine::Label* far = engine::Label::createWithSystemFont("Harbour", "DejaVu Serif", 16);
    far->setTextColor(engine::Color4B(20, 20, 20, 255));
    far->setPosition(195, 50);
    map->addChild(far);
    gallery::CheckRules rules;
    EXPECT_EQ(checks(check(rules)), std::vector<std::string>{"cut"});
    rules.scrolls = [](const engine::Node* node) { return node->getName() == "map"; };
    EXPECT_TRUE(check(rules).empty());

    // A finger taps on the word it shows; a touch area that draws nothing hides nothing.
    engine::Label* word = text("Go", 60, 50);
    engine::Node* finger = engine::Node::create();
    finger->setName("finger");
    // The picture is a child of the named node. The `points` rule below matches the parent, so it
    // has to hold for what the node contains too.
    finger->addChild(icon(20, 20));
    finger->setPosition(60, 50);
    _root->addChild(finger);
    auto* area = engine::MenuItemSprite::create(engine::Sprite::create(), nullptr, static_cast<engine::Node*>(nullptr));
    area->setContentSize(engine::Size(40, 30));
    area->setPosition(60, 50);
    _root->addChild(area);
    // Two nodes lie over the word but one overlap is expected: the finger's. The touch area has a
    // size of 40 by 30 and an empty sprite, so it covers nothing that can be seen.
    EXPECT_EQ(checks(check(rules)), std::vector<std::string>{"overlap"});
    rules.points = [](const engine::Node* node) { return node->getName() == "finger"; };
    EXPECT_TRUE(check(rules).empty()) << word->getString();
}

TEST_F(FrameChecksTest, ABlackBandOverTwoPercentOfASideIsFound)
{
    // A map of the old width at the wider size: bars left and right.
    _backdrop->setContentSize(engine::Size(180, 100));
    // The backdrop now spans columns 10 to 189, leaving 10 black columns on either side. That is
    // 5% of the width, over the 2% allowed, and the two bands give a single finding.
    _backdrop->setPosition(10, 0);
    std::vector<gallery::Finding> findings = check();
    ASSERT_EQ(checks(findings), std::vector<std::string>{"coverage"});
    EXPECT_NE(findings[0].figure.find("columns 0-9 of 200"), std::string::npos) << findings[0].figure;

    // A band across the middle, as the shared picture had.
    _backdrop->setContentSize(engine::Size(200, 100));
    _backdrop->setPosition(0, 0);
    engine::LayerColor* band = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), 200, 10);
    // Rows are counted from the bottom, as world points are, so a band at height 40 and 10 thick
    // is reported as rows 40 to 49.
    band->setPosition(0, 40);
    _root->addChild(band);
    findings = check();
    ASSERT_EQ(checks(findings), std::vector<std::string>{"coverage"});
    EXPECT_NE(findings[0].figure.find("rows 40-49 of 100"), std::string::npos) << findings[0].figure;

    // Two rows of a hundred is within the rule.
    band->setContentSize(engine::Size(200, 2));
    // Two rows of 100 are exactly the 0.02 of the rule, so the limit itself still passes.
    EXPECT_TRUE(check().empty());

    // A bar across the top does not hide bands beside a board drawn narrower than its room.
    band->setContentSize(engine::Size(12, 100));
    band->setPosition(100, 0);
    engine::LayerColor* header = engine::LayerColor::create(engine::Color4B(77, 123, 163, 255), 200, 12);
    // The header covers rows 88 to 99, so no column is black over its full height: the band's
    // columns are black in 88 rows of 100. The check must still report them, 12 of 200 columns
    // being 6%.
    header->setPosition(0, 88);
    _root->addChild(header);
    findings = check();
    ASSERT_EQ(checks(findings), std::vector<std::string>{"coverage"});
    EXPECT_NE(findings[0].figure.find("columns 100-111 of 200"), std::string::npos) << findings[0].figure;
}

TEST(ContrastRatioTest, FollowsRelativeLuminance)
{
    // The darker colour comes first here and the lighter one first in the last case. Both give a
    // ratio above 1, so the order of the arguments must not matter.
    EXPECT_NEAR(gallery::contrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 0.01);
    EXPECT_NEAR(gallery::contrastRatio({128, 128, 128}, {128, 128, 128}), 1.0, 1e-9);
    EXPECT_NEAR(gallery::contrastRatio({122, 84, 56}, {110, 75, 45}), 1.16, 0.01);
}

} // namespace

// A bottom-bar button over a building is found; one over the sea beside it is not.
TEST_F(FrameChecksTest, ABarButtonOverABuildingIsFound)
{
    EntityGraphicalRepresentation* building = EntityGraphicalRepresentation::createWithName("missing_building.png");
    ASSERT_NE(building, nullptr);
    engine::Sprite* wall = engine::Sprite::create();
    // The wall has a size but no picture. It gives the building an extent of 60 by 40 for the
    // button to meet.
    wall->setContentSize(engine::Size(60, 40));
    wall->setAnchorPoint(engine::Vec2::ZERO);
    building->addChild(wall);
    building->setPosition(20, 10);
    _root->addChild(building);
    engine::Sprite* face = engine::Sprite::create();
    face->setContentSize(engine::Size(30, 30));
    BottomBarButtonSprite* button = BottomBarButtonSprite::create(face, nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    button->setPosition(150, 20);
    _root->addChild(button);
    // The button is 30 wide and stands at 150, well to the right of the wall, so nothing is found.
    EXPECT_TRUE(gallery::gameFindings(_root).empty());

    // Now the button stands over the wall, and one finding is expected for the pair.
    button->setPosition(50, 25);
    const std::vector<gallery::Finding> findings = gallery::gameFindings(_root);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].check, "bar");
    EXPECT_NE(findings[0].figure.find("over a building"), std::string::npos) << findings[0].figure;
}
