/*
 * Runs VillageScene::PrepareSceneScreenshot through the real DecorateSceneScreenshot and checks
 * the picture file, what is hidden while it is taken and what is restored afterwards. The scene
 * reaches the decorator through VillageScreenshotHooks, and a recorder bound there notes the
 * arguments, forwards the call and lets a test look at the scene at the moment it is ready for the
 * capture. Log lines are gathered through the engine's log sink into one shared list. A test
 * starts the scene with RunEntrances, sets duringCapture if it wants that look, and then asks for
 * the picture; the record is complete when that call returns.
 */
#include "VillageFlowFixture.h"

#include "Debug/DebugMenu.h"
#include "Foundation/SamAnimNode.h"
#include "Kingdom/DecorateSceneScreenshot.h"
#include "Progress/Profile.h"
#include "UI/BottomMenuBar.h"
#include "UI/FingerPointer.h"
#include "UI/PNManager.h"
#include "UI/RibbonLabel.h"
#include "Village/VillageScene.h"
#include "Village/VillageScreenshotHooks.h"

#include "base/Log.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "scene/Menu.h"
#include "support/TempDir.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <functional>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The town hall, fields, trade port, mine and sea built: the entrance icons stand on the map.
const char* const kEntrances = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 2, "BuildingHistory": [3], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 5, "BuildingHistory": [501], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 6, "BuildingHistory": [505], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 7, "BuildingHistory": [4], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 8, "BuildingHistory": [130], "Colors": [0, 0, 0, 0, 0, 0]}]}})";

const char* const kFile = "villageSceneScreenshot.jpg";

// The log sink is a lambda without captures, so it can reach the lines only through something with
// static lifetime. The list therefore survives from one test to the next, and SetUp has to clear
// it.
std::vector<std::string>& logged()
{
    static std::vector<std::string> lines;
    return lines;
}

// What identify says of the file ("JPEG 1137x768"), empty when it cannot run.
std::string identify(const std::string& path)
{
    // The format ends without a newline, so the output can be compared directly with "JPEG
    // 1137x768". Error text is thrown away, which leaves an empty string when identify fails.
    std::FILE* pipe = popen(("identify -format '%m %wx%h' '" + path + "' 2>/dev/null").c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    if (pipe != nullptr)
        pclose(pipe);
    return output;
}

bool hasIdentify()
{
    // The shell's command -v exits with 0 only when it finds the program, and its own output is
    // discarded.
    return std::system("command -v identify >/dev/null 2>&1") == 0;
}


// The kingdom's decorator bound for the village, with what each call was given and a look at the
// scene while it is prepared for the capture.
struct RecordingDecorator
{
    struct Call
    {
        std::string fileName;
        std::vector<engine::Node*> hidden; // the caller's visible ones, as hidden
        std::vector<engine::Node*> followers;
        engine::Size mapSize;
        engine::Vec2 mapOrigin;
        bool written = false;
    };
    std::vector<Call> calls;
    // Runs inside PrepareSceneScreenshot, after the caller's own hiding and before the scene is
    // shown again. Tests capture locals by reference, so one that loops must set it anew in each
    // pass.
    std::function<void()> duringCapture;

    void bind()
    {
        VillageScreenshotHooks hooks;
        // The lambda keeps a pointer to this recorder, so the hook has to be unbound before the
        // recorder is destroyed.
        hooks.decorateSceneScreenshot = [this](const std::string& fileName, engine::Size& outSize, KVScene* scene,
                                               std::vector<engine::Node*>& hiddenNodes,
                                               std::vector<engine::Node*>& overlayNodes,
                                               const std::vector<engine::Node*>& followerNodes,
                                               const std::function<void(bool)>& onPrepare, const engine::Size& mapSize,
                                               const engine::Vec2& mapOrigin) {
            // Taken before the decorator runs, because it receives the same vector by non-const
            // reference and changes visibility. Null entries and nodes that are already hidden are
            // left out.
            std::vector<engine::Node*> callers;
            for (engine::Node* node : hiddenNodes)
                if (node != nullptr && node->isVisible())
                    callers.push_back(node);
            // The caller's onPrepare goes first, so duringCapture sees the scene with the caller's
            // preparations done. Only the call with false, the one ahead of the capture, reaches
            // the test; the call with true, which restores, does not.
            const auto prepare = [&](bool shown) {
                if (onPrepare)
                    onPrepare(shown);
                if (!shown && duringCapture)
                    duringCapture();
            };
            const bool written = DecorateSceneScreenshot(fileName, outSize, scene, hiddenNodes, overlayNodes,
                                                         followerNodes, prepare, mapSize, mapOrigin);
            // Recorded only after the decorator has returned, so the current call is not yet in
            // the list while duringCapture runs.
            calls.push_back({fileName, callers, followerNodes, mapSize, mapOrigin, written});
            return written;
        };
        VillageScreenshotHooks::SetHooks(hooks);
    }
    static void unbind() { VillageScreenshotHooks::SetHooks({}); }
};

} // namespace

class VillageSceneScreenshotTest : public VillageFlowFixture
{
protected:
    void SetUp() override
    {
        VillageFlowFixture::SetUp();
        PNManager::Create();
        mDecorator.bind();
        logged().clear();
        engine::setLogSink([](const char* text) { logged().emplace_back(text); });
    }
    // The hook goes first, while mDecorator still exists. PNManager was created after the base
    // SetUp and outlives the base TearDown, and the sink is dropped last so that lines logged
    // during teardown still land in the list.
    void TearDown() override
    {
        RecordingDecorator::unbind();
        VillageFlowFixture::TearDown();
        PNManager::Destroy();
        engine::setLogSink(nullptr);
    }

    // Returns null when the scene did not start, so each test asserts on the result before using
    // it.
    VillageScene* RunEntrances()
    {
        VillageScene* scene = RunWithLayout(FlowLayout(), kEntrances);
        if (scene != nullptr)
            scene->SetNotificationsShowing(false);
        return scene;
    }

    // PrepareSceneScreenshot returns the bare file name; reading the file needs the writable path
    // in front of it.
    static std::string Written() { return engine::FileUtils::getInstance()->getWritablePath() + kFile; }

    // Looks at direct children only, in child order, and returns the first that is a T or derives
    // from it, or null when there is none.
    template <typename T>
    static T* ChildOf(engine::Node* parent)
    {
        for (engine::Node* child : parent->getChildren())
            if (auto* found = dynamic_cast<T*>(child))
                return found;
        return nullptr;
    }

    RecordingDecorator mDecorator;
};

TEST_F(VillageSceneScreenshotTest, ThePictureIsAJpegOfTheMapWrittenBeforeTheCallReturns)
{
    VillageScene* scene = RunEntrances();
    ASSERT_NE(scene, nullptr);
    // A file left by an earlier run would otherwise satisfy the check that something was written.
    std::remove(Written().c_str());
    EXPECT_EQ(scene->PrepareSceneScreenshot(), kFile);
    ASSERT_EQ(mDecorator.calls.size(), 1u);
    EXPECT_EQ(mDecorator.calls[0].fileName, kFile);
    EXPECT_TRUE(mDecorator.calls[0].written);
    EXPECT_EQ(mDecorator.calls[0].mapSize, scene->mpMapNode->getContentSize());
    // The map's position is taken as its centre, so the expected origin is that point in world
    // space less half the content size. A 1000x600 map centred at (500, 300) would give (0, 0).
    const engine::Vec2 centre =
        scene->mpMapNode->getParent()->convertToWorldSpace(scene->mpMapNode->getPosition());
    EXPECT_EQ(mDecorator.calls[0].mapOrigin,
              centre - engine::Vec2(scene->mpMapNode->getContentSize().width / 2,
                                    scene->mpMapNode->getContentSize().height / 2));
    ASSERT_FALSE(testsupport::readFile(Written()).empty());

    // A second picture takes the first one's place.
    std::ofstream(Written(), std::ios::trunc) << "not a picture";
    EXPECT_EQ(scene->PrepareSceneScreenshot(), kFile);
    // The text written in between starts with 'n' (0x6E), so finding the JPEG start bytes FF D8
    // proves that the file was replaced and not kept or appended to.
    const std::string bytes = testsupport::readFile(Written());
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8) << "a JPEG again";

    // Skipping comes last on purpose: it leaves the test at once, and by now everything that needs
    // no outside tool has been checked.
    if (!hasIdentify())
        GTEST_SKIP() << "ImageMagick's identify is not installed (scripts/setup installs it): size and format unchecked";
    EXPECT_EQ(identify(Written()), "JPEG 1137x768");
}

TEST_F(VillageSceneScreenshotTest, TheInterfaceIsHiddenDuringTheCaptureAndBackAfterIt)
{
    VillageScene* scene = RunEntrances();
    ASSERT_NE(scene, nullptr);
    BottomMenuBar* bar = BottomMenuBar::GetCurrent();
    ASSERT_NE(bar, nullptr);
    scene->TutorialSuggestEnteringFields(nullptr);
    // This finger hangs under the map node, while the swipe finger below is a direct child of the
    // scene. Only the first belongs to the nodes that get hidden.
    engine::Node* mapFinger = scene->mpMapNode->getChildByTag(310);
    ASSERT_NE(mapFinger, nullptr);
    scene->TutorialSuggestSwipe(nullptr);
    auto* swipeFinger = ChildOf<FingerPointer>(scene);
    ASSERT_NE(swipeFinger, nullptr);
    engine::Node* banner = engine::Node::create();
    // The banner and the share child are empty nodes; the tag alone makes the scene treat them as
    // interface.
    scene->addChild(banner, 100, PNManager::GetNotificationNodeTag());
    engine::Node* shareChild = engine::Node::create();
    scene->addChild(shareChild, 100, BottomMenuBar::kShareChildTag);
    ASSERT_TRUE(scene->TryToAddPopup(20, nullptr, false));
    Frames(0.5f);
    KVPopup* popup = scene->GetTopPopup();
    ASSERT_NE(popup, nullptr);
    engine::Node* debugMenu = DebugMenu::GetInstance()->GetRootNode();
    ASSERT_NE(debugMenu, nullptr);
    ASSERT_EQ(debugMenu->getParent(), scene);
    // Already hidden: it stays hidden.
    scene->mpBuildingIconsMenu->setVisible(false);

    // The order matters: the list is compared as a whole with the one the scene handed over. The
    // icons menu is missing because it is already invisible and the recorder filters it out.
    const std::vector<engine::Node*> hiddenNodes = {bar, banner, debugMenu, popup, mapFinger, shareChild};
    // Expectations inside the callback would pass unnoticed if it never ran, so the flag proves
    // that it did.
    bool checked = false;
    mDecorator.duringCapture = [&] {
        checked = true;
        for (engine::Node* node : hiddenNodes)
            EXPECT_FALSE(node->isVisible());
        EXPECT_TRUE(swipeFinger->isVisible()) << "the swipe finger stands on the scene";
        EXPECT_TRUE(scene->mbIconsHidden) << "building indicators hidden";
    };
    scene->PrepareSceneScreenshot();
    ASSERT_TRUE(checked);
    ASSERT_EQ(mDecorator.calls.size(), 1u);
    EXPECT_EQ(mDecorator.calls[0].hidden, hiddenNodes) << "the visible ones, in their order";
    for (engine::Node* node : hiddenNodes)
        EXPECT_TRUE(node->isVisible());
    // Restoring must bring back only what the capture itself hid.
    EXPECT_FALSE(scene->mpBuildingIconsMenu->isVisible());
    EXPECT_FALSE(scene->mbIconsHidden);
}

TEST_F(VillageSceneScreenshotTest, IndicatorsComeBackAndTheShadowOverlayIsTouchedOnlyWhenShown)
{
    VillageScene* scene = RunEntrances();
    ASSERT_NE(scene, nullptr);
    // The pass without the overlay has to come first, since nothing here takes the overlay away
    // again once it is shown.
    for (const bool overlay : {false, true})
    {
        SCOPED_TRACE(overlay ? "overlay shown" : "overlay hidden");
        scene->HideBuildingIndicators();
        if (overlay)
            scene->ShowShadowOverlay(128);
        bool overlayDuring = !overlay;
        mDecorator.duringCapture = [&] { overlayDuring = scene->IsShadowOverlayVisible(); };
        scene->PrepareSceneScreenshot();
        EXPECT_FALSE(overlayDuring);
        EXPECT_EQ(scene->IsShadowOverlayVisible(), overlay);
        EXPECT_FALSE(scene->mbIconsHidden) << "shown afterwards, though hidden before";
    }
}

TEST_F(VillageSceneScreenshotTest, ThePlateCarriesTheKingdomNameAndGoesAfterwards)
{
    VillageScene* scene = RunEntrances();
    ASSERT_NE(scene, nullptr);
    Profile* profile = Profile::GetInstance();
    const std::string fallback = profile->GetDefaultKingdomName();
    ASSERT_EQ(fallback, "My Kingdom");
    // An empty name must fall back to the default kingdom name, while "Northmarch" is shown as it
    // is.
    for (const std::string& named : {std::string(), std::string("Northmarch")})
    {
        SCOPED_TRACE(named);
        profile->KingdomName = named;
        SamAnim::SamAnimNode* plate = nullptr;
        RibbonLabel* label = nullptr;
        // Plate and label stand on the scene only for the picture. Retaining them here keeps both
        // pointers valid for the checks after their removal; the releases at the end of the pass
        // balance this.
        mDecorator.duringCapture = [&] {
            plate = ChildOf<SamAnim::SamAnimNode>(scene);
            label = ChildOf<RibbonLabel>(scene);
            if (plate != nullptr)
                plate->retain();
            if (label != nullptr)
                label->retain();
        };
        scene->PrepareSceneScreenshot();
        ASSERT_NE(plate, nullptr);
        ASSERT_NE(label, nullptr);
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        // In a 1000x700 window the plate would stand at (500, 649) and the label at (549, 624).
        EXPECT_EQ(plate->getPosition(), engine::Vec2(window.width / 2, window.height / 2 + 299));
        EXPECT_EQ(label->getPosition(), plate->getPosition() + engine::Vec2(49, -25));
        EXPECT_TRUE(label->isVisible()) << "laid on the unrolled plate";
        ASSERT_NE(label->GetLabel(), nullptr);
        EXPECT_EQ(label->GetLabel()->getString(), named.empty() ? fallback : named);
        // Followers are compared in order, the plate before the label.
        EXPECT_EQ(mDecorator.calls.back().followers, (std::vector<engine::Node*>{plate, label}));
        EXPECT_EQ(plate->getParent(), nullptr);
        EXPECT_EQ(label->getParent(), nullptr);
        EXPECT_TRUE(VillageScene::sbScreenshotLabelFrozen);
        plate->release();
        label->release();
    }
}

TEST_F(VillageSceneScreenshotTest, WithoutADecoratorNothingIsWrittenAndTheLogSaysSo)
{
    VillageScene* scene = RunEntrances();
    ASSERT_NE(scene, nullptr);
    // TearDown unbinds once more, which merely sets empty hooks again.
    RecordingDecorator::unbind();
    std::remove(Written().c_str());
    EXPECT_EQ(scene->PrepareSceneScreenshot(), "");
    EXPECT_TRUE(testsupport::readFile(Written()).empty());
    // Exactly one line is wanted, so a message logged twice fails too. The search is for a part of
    // the line, which leaves any prefix free.
    int lines = 0;
    for (const std::string& line : logged())
        lines += line.find("no screenshot decorator is bound") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(scene->mpBuildingIconsMenu->isVisible());
}
