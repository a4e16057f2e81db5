/*
 * Gives profile tests a fresh world for each test: temporary folders, a ready save, the event hub
 * and the managers a profile relies on. Listeners registered during set-up copy chosen events into
 * a list that the tests query afterwards, next to the lifecycle log and the record of message
 * boxes. A test first writes the configuration tables and the save entry it needs, then creates
 * the profile, which reads the entry as it is created. Tear-down clears the static hooks and
 * destroys the singletons, so nothing is carried into the next test.
 */
#pragma once

#include "App/ProfileWiring.h"
#include "SaveTestFixture.h"

#include "App/ConfigWiring.h"
#include "Config/Config.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/TimeManager.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "UI/TopBar.h"
#include "support/ReadySave.h"

#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// One event seen on the hub: its type and its int or 64-bit payload, when it has one.
struct SeenEvent
{
    int type;
    long long value;
    // False when the event had no payload or one of another type; value is then 0 and means
    // nothing.
    bool hasValue;
};

// A bundle with the given tables, a documents directory, the save, the event hub, the time
// manager and the achievements; the profile is created by each test (after writing its entry).
class ProfileTest : public ::testing::Test
{
protected:
    testsupport::TempDir mBundle;
    testsupport::TempDir mDocuments;
    std::vector<SeenEvent> mEvents;
    std::vector<std::unique_ptr<MRWEventListenerFunctional>> mListeners;

    void SetUp() override
    {
        // Dropping the previous instance first makes the next one start without the bundle path of
        // an earlier test.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple* files = engine::FileUtilsApple::getInstance();
        files->setBundlePath(mBundle.path());
        mBundle.write("savekey.bin", "test-key-0123456789!");
        testsupport::useReadySave(mDocuments.path());
        CloudSaveManager::GetInstance()->enableSaveDumping();
        engine::clearShownMessageBoxes();
        // The top-bar checks read the whole log, so lines from earlier tests have to go.
        LifecycleLog::Clear();
        ConfigWiring::Connect();
        ProfileWiring::Connect();
        // The hub must exist before the listeners below can register with it.
        MRWEventManager::Create();
        TimeManager::Create();
        AchievementManager::Create();
        for (int type : {155, 156, 179, 189, 241, 259})
        {
            auto listener = std::make_unique<MRWEventListenerFunctional>(
                [this](MRWEventListenerFunctional*, const MRWEvent& event) {
                    SeenEvent seen{event.GetType(), 0, false};
                    // The payload type is found by casting, first int and then 64-bit; an event
                    // matching neither is still recorded, without a value.
                    if (auto* i = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
                        seen = {event.GetType(), i->GetValue(), true};
                    else if (auto* u = dynamic_cast<const MRWEventData<std::uint64_t>*>(event.GetData()))
                        seen = {event.GetType(), static_cast<long long>(u->GetValue()), true};
                    mEvents.push_back(seen);
                    return false;
                });
            // Registration gets the bare pointer. mListeners owns the object and keeps it alive
            // until TearDown.
            registerForEvent(listener.get(), type);
            mListeners.push_back(std::move(listener));
        }
    }

    void TearDown() override
    {
        // The hooks are static and may hold lambdas that refer to a finished test's locals, so
        // they are cleared before anything else is taken down.
        Profile::StepRecorder() = nullptr;
        Profile::ExperienceAllowedHook() = nullptr;
        Profile::InAppGraphicsHook() = nullptr;
        Profile::SerializeFailureHook() = nullptr;
        Profile::Destroy();
        ChallengeManager::Destroy();
        AchievementManager::Destroy();
        TimeManager::Destroy();
        Config::Destroy();
        // Listeners go while the hub still exists.
        mListeners.clear();
        MRWEventManager::Destroy();
        CloudSaveManager::DestroyInstance();
        engine::FileUtils::destroyInstance();
    }

    // Loads Config from `tables` (path -> contents) plus an empty pieces table.
    Config* loadConfig(const std::map<std::string, std::string>& tables = {})
    {
        mBundle.write("Config/puzzle_def.csv", "id,kind,group\r\n");
        // The caller's tables are written after the empty one, and all of them before the loads
        // below read the bundle.
        for (const auto& table : tables)
            mBundle.write(table.first, table.second);
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        return Config::GetInstance();
    }

    static void writeEntry(const std::string& text)
    {
        // With -1 for the length the text is stored with its closing zero, which is why entries
        // read back end in one.
        CloudSaveManager::GetInstance()->writeSave(Profile::kEntryName, text.c_str(), -1);
    }

    // A profile over an entry of "ProfileInfo" members.
    Profile* createWith(const std::string& members)
    {
        // The entry has to be in place before Create, since loading is part of creating the
        // profile.
        writeEntry("{\"ProfileInfo\": {" + members + "}}");
        Profile::Create();
        return Profile::GetInstance();
    }

    // Returns copies in the order the events arrived.
    std::vector<SeenEvent> eventsOf(int type) const
    {
        std::vector<SeenEvent> found;
        for (const SeenEvent& event : mEvents)
            if (event.type == type)
                found.push_back(event);
        return found;
    }

    // The top-bar refreshes asked for so far.
    static std::vector<std::string> topBarRefreshes()
    {
        std::vector<std::string> found;
        for (const std::string& line : LifecycleLog::Lines())
            if (line.rfind("TopBar::Refresh ", 0) == 0)
                found.push_back(line);
        return found;
    }

    // Looks through all boxes shown in this test; message and title must both match exactly.
    static bool boxShown(const std::string& message, const std::string& title)
    {
        for (const engine::MessageBoxRecord& box : engine::getShownMessageBoxes())
            if (box.message == message && box.title == title)
                return true;
        return false;
    }
};
