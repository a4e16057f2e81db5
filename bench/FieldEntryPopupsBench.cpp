// The farm field entry popup with ten farm resources and the piece choice with thirty pieces,
// each from `create` to its first frame, over the demo pack widened to that many.

#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"
#include "Popups/ChoosePuzzlePopup.h"
#include "Popups/EnterFieldPopup.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/CustomShaderManager.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScene.h"
#include "UI/ParticleTemplateCache.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/FrameDriver.h"
#include "support/ReadySave.h"
#include "support/StartUpHooks.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// These two are also the counts that the popups are checked against before they are timed.
constexpr int kResources = 10;
constexpr int kPieces = 30;
// Base of the added ids: the copies run from 301 to 329, and 300 itself is not used. The range
// must stay clear of the ids in the pack's own table.
constexpr int kFirstExtraPiece = 300;

// Splits at every comma; quotes have no special meaning. An empty field between two commas is
// kept, so "1,,3" gives three fields and the later columns keep their places.
std::vector<std::string> fieldsOf(const std::string& row)
{
    std::vector<std::string> fields;
    std::istringstream in(row);
    std::string field;
    while (std::getline(in, field, ','))
        fields.push_back(field);
    return fields;
}

std::string joined(const std::vector<std::string>& fields)
{
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i)
        row += (i == 0 ? "" : ",") + fields[i];
    return row;
}

// Rows of a table rewritten one by one; `extra` rows are appended.
std::string rewritten(const std::string& path, const std::function<void(std::vector<std::string>&)>& change,
                      const std::vector<std::string>& extra)
{
    std::istringstream in(testsupport::readFile(path));
    std::string line;
    std::string out;
    bool header = true;
    while (std::getline(in, line))
    {
        // `getline` leaves the carriage return of a CRLF file on the line, where it would become
        // part of the last field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string> fields = fieldsOf(line);
        // The header passes through untouched, so `change` can count on getting data rows only.
        if (!header)
            change(fields);
        header = false;
        out += joined(fields) + "\n";
    }
    for (const std::string& row : extra)
        out += row + "\n";
    return out;
}

// Runs the popups over a copy of the piece table widened to thirty pieces, laid over the demo
// pack, with a village set up for ten farm resources. The constructor writes the table before any
// config is loaded; the destructor undoes the set-up roughly in reverse. Use it only when `ready`
// says so.
class Stage
{
public:
    Stage()
    {
        const std::string resources = KV2_RESOURCES_DIR;
        // 29 more wheat pieces join group 100.
        std::vector<std::string> wheat;
        // This pass changes no field; it picks up the row with id 1 as the model for the copies.
        // The first field of every data row must be a number, or `stoi` throws.
        const std::string pieces = rewritten(
            resources + "/Config/puzzle_def.csv",
            [&wheat](std::vector<std::string>& fields) {
                if (std::stoi(fields[0]) == 1)
                    wheat = fields;
            },
            {});
        std::vector<std::string> extra;
        for (int i = 1; i < kPieces; ++i)
        {
            // Each copy differs from the model in its id alone, so it inherits the group and
            // everything else. The table must have a row 1, as the first field is written
            // directly.
            std::vector<std::string> copy = wheat;
            copy[0] = std::to_string(kFirstExtraPiece + i);
            extra.push_back(joined(copy));
        }
        mPack.write("Config/puzzle_def.csv", pieces + [&] {
            std::string rows;
            for (const std::string& row : extra)
                rows += row + "\n";
            return rows;
        }());

        // When this fails, only the temporary folders exist, and the destructor has nothing else
        // to clean up.
        mView = support::openDirectorView(1136, 640);
        if (mView == nullptr)
            return;
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(resources);
        // The folders are searched in this order, so the widened table hides the pack's own while
        // every other file is still found in the pack. It must be set before `LoadStaticConfigs`
        // reads the tables.
        engine::FileUtils::getInstance()->setSearchPaths({mPack.path() + "/", resources + "/"});
        testsupport::useReadySave(mDocuments.path());
        MRWEventManager::Create();
        Settings::Create();
        LocalisationManager::Create();
        CustomShaderManager::Create();
        connectStartUpHooks();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        // The profile is created between the two loads: after the static tables and before the
        // dynamic configs.
        Profile::Create();
        Config::GetInstance()->LoadDynamicConfigs();
        for (const char* sheet : {"Atlases/gui.plist", "Atlases/puzzles.plist", "Atlases/Animations_Puzzles.plist",
                                  "Atlases/resources.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        TutorialManager::Create();
        KVPopupFactory::RegisterCreators();
        EnterFieldPopup::Register();
        ChoosePuzzlePopup::Register();

        Config* config = Config::GetInstance();
        mpVillage = config->GetVillageDefinition(1);
        GameRuleset* rules = mpVillage->GetGameRuleset();
        Profile* profile = Profile::GetInstance();
        // Pieces 1 to 10 each yield their own farm resource.
        for (int id = 1; id <= kResources; ++id)
        {
            PuzzleDefinition* piece = config->GetPuzzleDefinition(id);
            ResourceDefinition* resource = config->GetResourceDefinition(id);
            piece->miResourceId = id;
            // Resource and piece are tied from both sides: the piece names the resource it yields,
            // and the resource names the group of the piece.
            resource->miPuzzleGroupId = piece->miGroupId;
            resource->miCategory = 1;
            resource->miColumn6Value = id;
            auto info = std::make_unique<PuzzleInfo>();
            info->miPuzzleId = id;
            info->miGroupId = config->GetPuzzleDefinition(id)->miGroupId;
            // The ruleset owns the entry from here, so `info` is empty afterwards.
            rules->mFarmPuzzleInfos.push_back(std::move(info));
            config->GetPuzzleGroupOfPuzzle(id)->miActivePuzzleId = id;
            profile->UnlockedPuzzles.insert(id);
            profile->UnlockedResources.insert(id);
        }
        // Piece 1 was unlocked in the loop above; with these 29 the choice has its thirty.
        for (int i = 1; i < kPieces; ++i)
            profile->UnlockedPuzzles.insert(kFirstExtraPiece + i);

        mDriver = std::make_unique<testsupport::FrameDriver>();
        // A bare scene: the frame measured is the popup's own.
        mpScene = engine::Scene::create();
        // The director only takes note of the scene here. The frames below make it the running
        // one, so that this work does not fall into the first measurement.
        engine::Director::getInstance()->runWithScene(mpScene);
        for (int frame = 0; frame < 5; ++frame)
            mDriver->step();
    }

    ~Stage()
    {
        if (mView == nullptr)
            return;
        // The swap happens in a following frame, hence the steps. The old scene must be gone
        // before the managers are destroyed, as its nodes may still use them.
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        for (int frame = 0; frame < 3; ++frame)
            mDriver->step();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        DestroyParticleTemplateCache();
        KVScene::ClearPopupCreators();
        KVPopupFactory::ClearCreateFunctions();
        KVPopupFactory::SetHooks({});
        TutorialManager::Destroy();
        Profile::Destroy();
        Config::Destroy();
        CustomShaderManager::Destroy();
        LocalisationManager::Destroy();
        Settings::Destroy();
        MRWEventManager::Destroy();
        CloudSaveManager::DestroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::GLProgramStateCache::destroyInstance();
        engine::GLProgramCache::destroyInstance();
        engine::Director::getInstance()->purgeDirector();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        // The driver is needed for the steps above, so it goes only after the director has been
        // purged, and still before the view.
        mDriver.reset();
        mView->release();
    }

    bool ready() const { return mView != nullptr && mpScene != nullptr; }

    // One step is enough to draw the popup for the first time; its opening animation is not played
    // out.
    void firstFrame(KVPopup* popup)
    {
        mpScene->addChild(popup);
        popup->ShowPopup(0.2f);
        mDriver->step();
    }

    void remove(KVPopup* popup)
    {
        // Cleared before the removal, which would otherwise have the popup report to a scene that
        // is null here. After the drain the pointer must not be used again.
        popup->mbRegisteredInScene = false;
        popup->removeFromParent();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }

    // The popups go without a game scene; they then tell nobody of their life.
    KVScene* scene() const { return nullptr; }
    VillageDefinition* village() const { return mpVillage; }

private:
    // Members are destroyed after the destructor's body, so both folders outlast every manager
    // that may read or write in them.
    testsupport::TempDir mPack;
    testsupport::TempDir mDocuments;
    engine::ENEAGLView* mView = nullptr;
    std::unique_ptr<testsupport::FrameDriver> mDriver;
    engine::Scene* mpScene = nullptr;
    VillageDefinition* mpVillage = nullptr;
};

// Shared body of both benchmarks: `make` creates the popup, `count` tells how many entries it
// holds, and `expected` is the number it must hold to be worth timing. Creation, the count and the
// first frame are timed; the removal is not.
void timeFirstFrames(benchmark::State& state, const std::function<KVPopup*(Stage&)>& make, std::size_t expected,
                     const std::function<std::size_t(KVPopup*)>& count)
{
    Stage stage;
    if (!stage.ready())
    {
        state.SkipWithError("no GL view or scene");
        return;
    }
    for (auto _ : state)
    {
        KVPopup* popup = make(stage);
        // Guards against a set-up that no longer fits the popup, which would give a fast but
        // meaningless figure. A popup refused here has no parent yet and is left to the pool,
        // which the stage drains as it goes.
        if (popup == nullptr || count(popup) != expected)
        {
            state.SkipWithError("the popup does not show what it should");
            return;
        }
        stage.firstFrame(popup);
        state.PauseTiming();
        stage.remove(popup);
        state.ResumeTiming();
    }
}

// The cast in the counting function needs no check, since the popup it gets was made by the
// function beside it.
void BM_EnterFieldPopupWithTenResourcesToFirstFrame(benchmark::State& state)
{
    timeFirstFrames(
        state, [](Stage& stage) -> KVPopup* { return EnterFieldPopup::create(stage.scene(), stage.village(), false); },
        kResources, [](KVPopup* popup) { return static_cast<EnterFieldPopup*>(popup)->GetResources().size(); });
}
BENCHMARK(BM_EnterFieldPopupWithTenResourcesToFirstFrame)->Unit(benchmark::kMillisecond);

// Opened for piece 1, whose group also holds the copies 301 to 329: 1 + 29 = 30 entries.
void BM_ChoosePuzzlePopupWithThirtyPiecesToFirstFrame(benchmark::State& state)
{
    timeFirstFrames(
        state,
        [](Stage& stage) -> KVPopup* {
            return ChoosePuzzlePopup::create(stage.scene(), nullptr, Config::GetInstance()->GetPuzzleDefinition(1),
                                             stage.village());
        },
        kPieces, [](KVPopup* popup) { return static_cast<ChoosePuzzlePopup*>(popup)->GetPuzzles().size(); });
}
BENCHMARK(BM_ChoosePuzzlePopupWithThirtyPiecesToFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace
