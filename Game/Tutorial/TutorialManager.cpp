/*
 * Runs the scripted tutorials one at a time. Requests come from scenes, from scripts and from the
 * game events in HandleEvent; each one starts its script, waits in a queue or is dropped as
 * already played. A start hands the script a finish and a cancel bound to that run, and either one
 * frees the slot and tries the queue again. Nothing starts until ResumeTutorials has run for the
 * current scene, and a scene change closes that gate again. The current type, the queue, the play
 * counts and the dialog line counts go to the save, so an interrupted tutorial starts over on the
 * next entry.
 */
#include "Tutorial/TutorialManager.h"

#include "Config/AchievementDefinition.h"
#include "Config/BaseEntity.h"
#include "Config/DialogDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/DisplayDialogData.h"
#include "Foundation/JsonText.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "UI/ChallengeNotification.h"
#include "UI/DialogNotification.h"
#include "UI/DisplayDialogNotifData.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"
#include "UI/PNManager.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "base/Scheduler.h"
#include "director/Director.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <string>
#include <utility>

// Null before Create and after Destroy; the run ends read it to learn whether a manager is still
// there.
TutorialManager* TutorialManager::spInstance = nullptr;

namespace {

// Built on first use and kept apart from the manager, so the hooks can be set before Create and
// outlast Destroy.
TutorialManagerHooks& hooks()
{
    static TutorialManagerHooks instance;
    return instance;
}

// Both ends of the range count as real types. Deserialize filters the current type and the queue
// with it.
bool IsSavedTutorialType(std::int64_t type)
{
    return type >= kTutorialFirst && type <= kTutorialLast;
}

// Null when the event has no payload or one of another type, so handlers skip it. The pointer
// leads into the event's own data and must not be kept after the event is handled.
template <typename T>
const T* PayloadValue(const MRWEvent& event)
{
    const auto* data = dynamic_cast<const MRWEventData<T>*>(event.GetData());
    return data == nullptr ? nullptr : &data->GetValue();
}

// Gives -1 without a scene or a village, which can't match the village id 1 that canPlayTutorial
// asks for.
std::int32_t VillageIdOf(KVScene* scene)
{
    if (scene == nullptr)
        return -1;
    const VillageDefinition* village = scene->GetVillageDefinition();
    return village == nullptr ? -1 : village->GetId();
}

} // namespace

void TutorialManager::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new TutorialManager();
}

// Does nothing harmful without a manager, and clearing the pointer lets Create run again.
void TutorialManager::Destroy()
{
    delete spInstance;
    spInstance = nullptr;
}

// Replaces the whole set at once: a hook left unset in the new set is unset afterwards, even if it
// was set before.
void TutorialManager::SetHooks(TutorialManagerHooks services)
{
    hooks() = std::move(services);
}

const TutorialManagerHooks& TutorialManager::GetHooks()
{
    return hooks();
}

// The saved state is read before events are registered, so the first event already sees the right
// play counts. A restored current tutorial doesn't run yet; it waits for ResumeTutorials.
TutorialManager::TutorialManager() : mmScripts(GetTutorialScripts())
{
    Deserialize();
    RegisterEvents();
}

// The hold's scheduled callback captures this object, so it has to be unscheduled before the
// manager goes.
TutorialManager::~TutorialManager()
{
    DropHold();
}

std::uint64_t TutorialManager::MakeDialogKey(std::int32_t dialogId, std::int32_t index)
{
    // The casts to 32 bits unsigned come first because a negative id would otherwise be
    // sign-extended and fill the index half with ones.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(index)) << 32) |
           static_cast<std::uint32_t>(dialogId);
}

// Null when there is no director, no running scene, or a running scene that is not a KVScene;
// callers must cope with that.
KVScene* TutorialManager::RunningScene()
{
    engine::Director* director = engine::Director::getInstance();
    return director == nullptr ? nullptr : dynamic_cast<KVScene*>(director->getRunningScene());
}

// With the slot free and no hold, a played type is dropped and an unplayed one is started; if the
// start is refused, for instance before ResumeTutorials, it falls through to the queue. With a run
// or a hold in the way it goes straight to AddToQueue, which does its own played and duplicate
// checks.
void TutorialManager::TryToPlayTutorial(KVScene* scene, TutorialType type)
{
    if (meCurrentTutorial == kTutorialNoneRunning && !HoldStands())
    {
        if (WasTutorialPlayed(type))
            return;
        if (playTutorial(scene, type))
            return;
    }
    AddToQueue(type);
}

bool TutorialManager::WasTutorialPlayed(TutorialType type) const
{
    return GetPlaysCount(type) > 0;
}

// Types up to and including kTutorialUnscripted need village id 1. A negative type turns into a
// large unsigned number and so passes as a later one.
bool TutorialManager::canPlayTutorial(KVScene* scene, TutorialType type) const
{
    if (meCurrentTutorial != kTutorialNoneRunning)
        return false;
    if (GetPlaysCount(type) != 0)
        return false;
    // Compared unsigned on purpose: the first tutorials belong to the first village only.
    if (static_cast<std::uint32_t>(type) > static_cast<std::uint32_t>(kTutorialUnscripted))
        return true;
    return VillageIdOf(scene) == 1;
}

// Checks the gate and the type, runs the script, and records the run after the script has
// accepted. Until then the type is not current, so a refused start leaves the slot and the save as
// they were.
bool TutorialManager::playTutorial(KVScene* scene, TutorialType type)
{
    if (!mbStarted)
    {
        engine::log("TutorialManager. Manager not started! (villageId=%d, tutorialType=%d)", VillageIdOf(scene), type);
        return false;
    }
    if (!canPlayTutorial(scene, type))
    {
        engine::log("TutorialManager. Cannot play tutorial (canPlayTutorial returned false) (tutorialType=%d)", type);
        return false;
    }
    if (type == kTutorialNone)
        ENGINE_ASSERT(false && "inactive");

    // An empty function counts as no script, because calling one would throw.
    auto script = mmScripts.find(type);
    if (type == kTutorialUnscripted || type < kTutorialFirst || type > kTutorialLast || script == mmScripts.end() ||
        !script->second)
    {
        engine::log("TutorialManager. TutorialType=%d not handled in switch.", type);
        return false;
    }

    // The pointer's identity marks the run; the number inside is not read. The manager will hold
    // the run through a shared pointer and the ends through weak ones, so ends from an earlier run
    // can be told apart even when the type is the same.
    auto run = std::make_shared<int>(type);
    TutorialRun context;
    context.scene = scene;
    const TutorialManagerHooks& scenes = hooks();
    // An unset hook leaves the scene null instead of calling an empty function, so scripts have to
    // check the scene they need.
    context.villageScene = scenes.asVillageScene ? scenes.asVillageScene(scene) : nullptr;
    context.boardScene = scenes.asBoardScene ? scenes.asBoardScene(scene) : nullptr;
    context.kingdomScene = scenes.asKingdomScene ? scenes.asKingdomScene(scene) : nullptr;
    context.type = type;
    context.finish = MakeRunEnd(type, run, true);
    context.cancel = MakeRunEnd(type, run, false);

    const TutorialStart start = script->second(*this, context);
    // On failure the run token dies with this call, and ends the script has already passed on will
    // be ignored.
    if (start == TutorialStart::Failed)
    {
        engine::log("TutorialManager. Cannot play tutorial (playTutorial returned false) (tutorialType=%d)", type);
        return false;
    }

    // A replaced script says so, so that a log is not read as the table's script starting.
    if (msReplacedScripts.count(type) != 0)
        engine::log("TutorialManager. Playing tutorial (tutorialType=%d, replaced script)", type);
    else
        engine::log("TutorialManager. Playing tutorial (tutorialType=%d)", type);
    // From here on the run's own ends work. The save is written now so that a game closed in the
    // middle of the tutorial starts it again.
    meCurrentTutorial = type;
    mpCurrentRun = std::move(run);
    Serialize();
    // A script that is done at once says so by its return value, since its finish would have been
    // ignored while it was still starting. FinishTutorial needs the current type set above, and it
    // may start the next queued tutorial before this call returns.
    if (start == TutorialStart::Completed)
        FinishTutorial();
    return true;
}

// Both ends share one run token, and using either resets it in the manager. A second call, or a
// cancel after a finish, is therefore logged and ignored.
std::function<void()> TutorialManager::MakeRunEnd(TutorialType type, const std::shared_ptr<int>& run, bool finish)
{
    // The end holds no manager: a run outlived by its callbacks, or a manager destroyed since,
    // leaves nothing to act on.
    return [type, weakRun = std::weak_ptr<int>(run), finish]() {
        TutorialManager* manager = TutorialManager::GetInstance();
        const std::shared_ptr<int> current = weakRun.lock();
        // The comparison also catches an end called from inside the starting script: the token is
        // alive then but not yet the manager's current one.
        if (manager == nullptr || current == nullptr || manager->mpCurrentRun != current)
        {
            engine::log("TutorialManager. Ignoring a late %s of a run that is over (tutorialType=%d)",
                        finish ? "finish" : "cancel", type);
            return;
        }
        if (finish)
            manager->FinishTutorial();
        else
            manager->CancelTutorial();
    };
}

// Opens the gate for the new scene, then restarts the interrupted tutorial or, failing that, tries
// the queue. A second call before the next scene change just purges the queue and returns false.
bool TutorialManager::ResumeTutorials(KVScene* scene)
{
    PurgeQueue();
    if (mbStarted)
        return false;
    // Must come before the calls below, because playTutorial refuses everything while this is
    // false.
    mbStarted = true;

    if (meCurrentTutorial != kTutorialNoneRunning)
    {
        // The slot is emptied first, since canPlayTutorial refuses while a tutorial is current.
        // Dropping the token also cuts off ends still held by the previous scene.
        const TutorialType interrupted = meCurrentTutorial;
        meCurrentTutorial = kTutorialNoneRunning;
        mpCurrentRun.reset();
        // A type without a script would wait in the queue for ever.
        auto script = mmScripts.find(interrupted);
        if (script == mmScripts.end() || !script->second)
        {
            engine::log("TutorialManager. Dropped saved tutorialType=%d: it has no script", interrupted);
            Serialize();
        }
        else if (playTutorial(scene, interrupted))
            return true;
        else
            AddToQueue(interrupted);
    }
    return PlayNextFromQueue(scene);
}

// True only when the type was really added; a played type or one already in the queue is refused.
// The change reaches the save with the next Serialize.
bool TutorialManager::AddToQueue(TutorialType type)
{
    if (WasTutorialPlayed(type))
        return false;
    if (std::find(mvTutorialQueue.begin(), mvTutorialQueue.end(), type) != mvTutorialQueue.end())
        return false;
    engine::log("TutorialManager. Added tutorialType=%d to queue", type);
    mvTutorialQueue.push_back(type);
    return true;
}

// Started and already played types are marked here, and PurgeQueue erases them later, so the
// indexes of a running pass stay valid. The loop goes on after a start: while that tutorial runs
// the rest are refused, but one that completes at once leaves room for the next.
bool TutorialManager::PlayNextFromQueue(KVScene* scene)
{
    bool started = false;
    // By index: a starting script may request tutorials, which appends to the queue.
    for (std::size_t i = 0; i < mvTutorialQueue.size(); ++i)
    {
        // Copied, because a script that adds to the queue can move the vector's storage.
        const TutorialType type = mvTutorialQueue[i];
        if (std::find(mvTutorialsToRemove.begin(), mvTutorialsToRemove.end(), type) != mvTutorialsToRemove.end())
            continue;
        if (WasTutorialPlayed(type))
        {
            mvTutorialsToRemove.push_back(type);
            continue;
        }
        if (playTutorial(scene, type))
        {
            mvTutorialsToRemove.push_back(type);
            started = true;
        }
    }
    return started;
}

// A type can be marked twice. With A and B queued and A completing at once, the nested pass from
// FinishTutorial marks A as played and then B as started, and the outer pass marks A again. The
// second A is no longer found and is skipped.
void TutorialManager::PurgeQueue()
{
    for (TutorialType type : mvTutorialsToRemove)
    {
        auto found = std::find(mvTutorialQueue.begin(), mvTutorialQueue.end(), type);
        if (found != mvTutorialQueue.end())
            mvTutorialQueue.erase(found);
    }
    mvTutorialsToRemove.clear();
}

// The count goes up before the save, and the slot is emptied before the queue is tried, because a
// new start is refused while a type is current.
void TutorialManager::FinishTutorial()
{
    if (meCurrentTutorial == kTutorialNoneRunning)
        return;
    engine::log("TutorialManager. Tutorial FINISHED (tutorialType=%d)", meCurrentTutorial);
    ++mmTutorialPlaysCounts[meCurrentTutorial];
    meCurrentTutorial = kTutorialNoneRunning;
    mpCurrentRun.reset();
    Serialize();
    // A script may set a hold just before it finishes; the queue then waits for CheckHold.
    if (!HoldStands())
        PlayNextFromQueue(RunningScene());
}

// No play is counted, so the type still passes as unplayed and a later request can start it.
void TutorialManager::CancelTutorial()
{
    if (meCurrentTutorial == kTutorialNoneRunning)
        return;
    engine::log("TutorialManager. Tutorial CANCELED (tutorialType=%d)", meCurrentTutorial);
    meCurrentTutorial = kTutorialNoneRunning;
    mpCurrentRun.reset();
    Serialize();
    if (!HoldStands())
        PlayNextFromQueue(RunningScene());
}

namespace {

// Together with the manager's address this identifies the scheduled check, so scheduling and
// unscheduling must use the same key.
const char* const kHoldKey = "TutorialManager.hold";

} // namespace

// A new hold replaces the old one, even if the new one turns out not to apply. It is taken only
// when `following` already answers true for the running scene.
void TutorialManager::HoldLessonsWhile(std::function<bool(KVScene* scene)> following)
{
    DropHold();
    KVScene* scene = RunningScene();
    engine::Director* director = engine::Director::getInstance();
    if (!following || scene == nullptr || director == nullptr || !following(scene))
        return;
    mfnFollowing = std::move(following);
    mpHoldScene = scene;
    // The zero interval makes the check run every frame.
    director->getScheduler()->scheduleKeyForever([this](float) { CheckHold(); }, this, 0.0f, false, kHoldKey);
}

// Asks `following` afresh on each call, so a request can start as soon as the player is done, even
// before CheckHold has removed the hold. Another running scene or a closed gate also ends it.
bool TutorialManager::HoldStands()
{
    KVScene* scene = mfnFollowing ? RunningScene() : nullptr;
    return scene != nullptr && mbStarted && scene == mpHoldScene && mfnFollowing(scene);
}

void TutorialManager::CheckHold()
{
    if (!mfnFollowing || HoldStands())
        return;
    KVScene* scene = RunningScene();
    // Worked out before DropHold, which clears the scene compared here. True means the hold ended
    // because `following` said so and not because the scene changed.
    const bool done = mbStarted && scene != nullptr && scene == mpHoldScene;
    DropHold();
    // Another scene plays the queue on its own entry.
    if (done && meCurrentTutorial == kTutorialNoneRunning)
        PlayNextFromQueue(scene);
}

// Does nothing without a hold, so callers need not check. If the director is gone, the hold's own
// state is still cleared.
void TutorialManager::DropHold()
{
    if (!mfnFollowing)
        return;
    mfnFollowing = nullptr;
    mpHoldScene = nullptr;
    if (engine::Director* director = engine::Director::getInstance())
        director->getScheduler()->unscheduleKey(kHoldKey, this);
}

// Works in two passes: it first collects the lines to show, then queues them, so that the last
// banner is known before the callback is attached.
bool TutorialManager::DisplayDialog(DialogDefinition* dialog, std::int32_t dialogIndex, bool force,
                                    std::function<void()> onFinished, std::function<void()> onNothingShown)
{
    std::vector<DisplayDialogNotifData*> collected;
    PNManager* queue = PNManager::GetInstance();
    const std::int32_t lineCount = dialog == nullptr ? 0 : static_cast<std::int32_t>(dialog->mvLines.size());
    // An index the dialog does not have shows nothing rather than a banner of no line.
    if (queue != nullptr && dialog != nullptr && dialogIndex >= -1 && dialogIndex < lineCount)
    {
        // With -1, a dialog of three lines gives 0 to 2. A dialog without lines gives 0 to -1, so
        // the loop doesn't run and the call ends as nothing shown.
        const std::int32_t first = dialogIndex == -1 ? 0 : dialogIndex;
        const std::int32_t last = dialogIndex == -1 ? lineCount - 1 : dialogIndex;
        for (std::int32_t index = first; index <= last; ++index)
        {
            const std::uint64_t key = MakeDialogKey(dialog->miId, index);
            // `force` doesn't lift this check: a line stays marked from here until its banner is
            // hidden.
            if (msDialogsBeingDisplayed.count(key) != 0)
                continue;
            auto count = mmDialogDisplayedCounts.find(key);
            const bool shownBefore = count != mmDialogDisplayedCounts.end() && count->second != 0;
            if (!force && shownBefore && dialog->mvLines[static_cast<std::size_t>(index)].mbShowOnce)
                continue;
            collected.push_back(new DisplayDialogNotifData(dialog, index));
            msDialogsBeingDisplayed.insert(key);
        }
    }

    if (collected.empty())
    {
        if (onNothingShown)
            onNothingShown();
        return false;
    }
    collected.back()->mCallback = std::move(onFinished);
    for (DisplayDialogNotifData* data : collected)
        queue->AddNotification(kDialogNotificationType, data);
    return true;
}

// Writes dialog counts as [dialog id, line index, count] and play counts as [type, count]. The
// gate, the hold, the removal marks and the lines now on display are not saved, so a new session
// begins without them.
SaveLoadOperationStatus TutorialManager::Serialize()
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("meCurrentTutorial");
    writer.Int(meCurrentTutorial);
    writer.Key("mmDialogDisplayedCounts");
    writer.StartArray();
    for (const auto& entry : mmDialogDisplayedCounts)
    {
        writer.StartArray();
        // Undoes MakeDialogKey: the lower half is the dialog id and the upper half the line index,
        // so 0x0000000200000009 is written as 9, 2.
        writer.Int(static_cast<std::int32_t>(static_cast<std::uint32_t>(entry.first & 0xffffffffu)));
        writer.Int(static_cast<std::int32_t>(static_cast<std::uint32_t>(entry.first >> 32)));
        writer.Int(entry.second);
        writer.EndArray();
    }
    writer.EndArray();
    writer.Key("mmTutorialPlaysCounts");
    writer.StartArray();
    for (const auto& entry : mmTutorialPlaysCounts)
    {
        writer.StartArray();
        writer.Int(entry.first);
        writer.Int(entry.second);
        writer.EndArray();
    }
    writer.EndArray();
    writer.Key("mvTutorialQueue");
    writer.StartArray();
    // Types already marked for removal are written too; after a load, PlayNextFromQueue marks the
    // played ones again.
    for (TutorialType type : mvTutorialQueue)
        writer.Int(type);
    writer.EndArray();
    writer.EndObject();

    if (!CloudSaveManager::GetInstance()->writeSave(kSaveEntryName, buffer.GetString(), -1))
    {
        engine::log("TutorialManager::Serialize could not write \"%s\"", kSaveEntryName);
        return SaveLoadOperationStatus::Failure;
    }
    return SaveLoadOperationStatus::Success;
}

// Nothing is changed until the text has parsed as an object, so a missing or broken save leaves
// the state alone. After that, a missing list empties its container, while a missing current type
// keeps the value it had.
SaveLoadOperationStatus TutorialManager::Deserialize()
{
    const std::string text = CloudSaveManager::GetInstance()->readSave(kSaveEntryName);
    if (text.empty() || text[0] == '\0')
        return SaveLoadOperationStatus::FileNotFound;

    rapidjson::Document document;
    ParseJsonText(document, text);
    if (document.HasParseError() || !document.IsObject())
    {
        engine::log("TutorialManager::Deserialize \"%s\" is unreadable; the tutorials start from what they have",
                    kSaveEntryName);
        return SaveLoadOperationStatus::Failure;
    }

    auto current = document.FindMember("meCurrentTutorial");
    if (current != document.MemberEnd() && current->value.IsInt())
    {
        // Only a real type can be replayed; anything else would start nothing or assert.
        const std::int32_t type = current->value.GetInt();
        meCurrentTutorial = IsSavedTutorialType(type) ? type : kTutorialNoneRunning;
        if (meCurrentTutorial == kTutorialNoneRunning && type != kTutorialNoneRunning)
            engine::log("TutorialManager. Dropped saved tutorialType=%d: no such tutorial", type);
    }

    mmDialogDisplayedCounts.clear();
    auto dialogs = document.FindMember("mmDialogDisplayedCounts");
    if (dialogs != document.MemberEnd() && dialogs->value.IsArray())
    {
        for (const rapidjson::Value& element : dialogs->value.GetArray())
        {
            // The size is tested before the elements are read. A malformed entry is skipped and
            // the others are still loaded.
            if (!element.IsArray() || element.Size() != 3 || !element[0].IsInt() || !element[1].IsInt() ||
                !element[2].IsInt())
                continue;
            mmDialogDisplayedCounts[MakeDialogKey(element[0].GetInt(), element[1].GetInt())] = element[2].GetInt();
        }
    }

    mmTutorialPlaysCounts.clear();
    auto plays = document.FindMember("mmTutorialPlaysCounts");
    if (plays != document.MemberEnd() && plays->value.IsArray())
    {
        for (const rapidjson::Value& element : plays->value.GetArray())
        {
            if (!element.IsArray() || element.Size() != 2 || !element[0].IsInt() || !element[1].IsInt())
                continue;
            // Types are not checked against the known range here, so counts of unknown types are
            // kept and written back.
            mmTutorialPlaysCounts[element[0].GetInt()] = element[1].GetInt();
        }
    }

    mvTutorialQueue.clear();
    auto queue = document.FindMember("mvTutorialQueue");
    if (queue != document.MemberEnd() && queue->value.IsArray())
    {
        for (const rapidjson::Value& element : queue->value.GetArray())
        {
            // Anything but a real type would sit in the queue for ever, or assert when played.
            if (element.IsInt() && IsSavedTutorialType(element.GetInt()))
                mvTutorialQueue.push_back(element.GetInt());
        }
    }
    return SaveLoadOperationStatus::Success;
}

// These are the types HandleEvent has cases for; a new case there needs its type here as well.
void TutorialManager::RegisterEvents()
{
    for (std::int32_t type : {kMRWEventDisplayingDialogNotification, kMRWEventAchievementEventObstacleActivated159,
                              kMRWEventNotificationHidden, kMRWEventSceneChangingEvent, kMRWEventBuildModeEnded,
                              kMRWEventAchievementOrBadgeValueChanged, kMRWEventResearchStatusChanged,
                              kMRWEventPuzzleSelected146, kMRWEventPopupOpened, kMRWEventEnteredRoyalQuestsTab,
                              kMRWEventVillageSpoilerShown})
        registerForEvent(this, type);
}

// TryToPlayTutorial drops played types too; testing first spares the scene lookup and the hold
// check.
void TutorialManager::RequestUnlessPlayed(TutorialType type)
{
    if (!WasTutorialPlayed(type))
        TryToPlayTutorial(RunningScene(), type);
}

// Handlers read the payload through a checked cast, so an event with an unexpected payload
// requests nothing.
bool TutorialManager::HandleEvent(const MRWEvent& event)
{
    switch (event.GetType())
    {
    case kMRWEventDisplayingDialogNotification:
        // miOwner serves as the line index here, so -1 queues all lines of the dialog.
        if (const auto* data = dynamic_cast<const DisplayDialogData*>(event.GetData()))
            DisplayDialog(data->mpDialogDefinition, data->miOwner, false, data->mOnFinished, data->mOnNothingShown);
        Serialize();
        break;
    case kMRWEventPopupOpened:
        if (const auto* popup = PayloadValue<KVPopup*>(event))
        {
            if (!WasTutorialPlayed(kTutorialFriendsAlmanac) && *popup != nullptr &&
                (*popup)->GetPopupType() == KVPopupTypeLeaderboard)
                TryToPlayTutorial(RunningScene(), kTutorialFriendsAlmanac);
        }
        break;
    case kMRWEventBuildModeEnded:
        OnBuildModeEnded(event);
        break;
    case kMRWEventPuzzleSelected146:
        if (const auto* puzzleId = PayloadValue<int>(event))
        {
            if (*puzzleId == 159)
                RequestUnlessPlayed(kTutorialRuneSpot);
            else if (*puzzleId == 2)
            {
                // Done on every selection of this puzzle, whether or not the tutorial was played.
                if (Profile* profile = Profile::GetInstance())
                    profile->SetAlmanacTabStates(0, true, true);
                RequestUnlessPlayed(kTutorialNewBoard);
            }
        }
        break;
    case kMRWEventAchievementEventObstacleActivated159:
        if (const auto* challengeId = PayloadValue<int>(event))
        {
            if (*challengeId == 3)
                TryToPlayTutorial(RunningScene(), kTutorialChallengesCompleted);
            else if (*challengeId == 4)
                TryToPlayTutorial(RunningScene(), kTutorialLastMoves);
        }
        break;
    case kMRWEventSceneChangingEvent:
        // Until the next scene calls ResumeTutorials, new requests can only queue. The current
        // tutorial is kept, so that call can start it over, and its ends still count until then.
        mbStarted = false;
        DropHold();
        break;
    case kMRWEventNotificationHidden:
        OnDialogNotificationHidden(event);
        break;
    case kMRWEventResearchStatusChanged:
        if (const auto* puzzle = PayloadValue<PuzzleDefinition*>(event))
        {
            const Profile* profile = Profile::GetInstance();
            if (!WasTutorialPlayed(kTutorialActivePuzzle) && *puzzle != nullptr && profile != nullptr &&
                profile->GetPuzzleResearched((*puzzle)->miID) == 1)
                TryToPlayTutorial(RunningScene(), kTutorialActivePuzzle);
        }
        break;
    case kMRWEventAchievementOrBadgeValueChanged:
        if (const auto* achievement = PayloadValue<AchievementDefinition*>(event))
        {
            const AchievementDefinition* record = *achievement;
            // A badge counts while its reward is still waiting; an achievement counts as soon as
            // it is done. A badge whose reward was taken matches neither branch.
            if (record != nullptr && record->IsBadge() && record->IsDone() && !record->IsRewardTaken())
                RequestUnlessPlayed(kTutorialBadgeReward);
            else if (record != nullptr && !record->IsBadge() && record->IsDone())
                RequestUnlessPlayed(kTutorialAchievementReward);
        }
        break;
    case kMRWEventEnteredRoyalQuestsTab:
        RequestUnlessPlayed(kTutorialRoyalQuest);
        break;
    case kMRWEventVillageSpoilerShown:
        TryToPlayTutorial(RunningScene(), kTutorialKingdomSpot);
        break;
    default:
        break;
    }
    return false;
}

// The entity in the payload may request its own tutorial. The leaderboards check below runs even
// without an entity.
void TutorialManager::OnBuildModeEnded(const MRWEvent& event)
{
    if (const auto* entity = PayloadValue<BaseEntity*>(event))
    {
        const std::int32_t entityId = *entity == nullptr ? -1 : (*entity)->GetId();
        if (entityId == 17)
            RequestUnlessPlayed(kTutorialToolsBooster);
        else if (entityId == 118)
            RequestUnlessPlayed(kTutorialPainting);
        else if (entityId == 130)
            TryToPlayTutorial(RunningScene(), kTutorialFirstVoyage);
    }

    KVScene* running = RunningScene();
    VillageScene* villageScene = hooks().asVillageScene ? hooks().asVillageScene(running) : nullptr;
    // If the entity's tutorial has just started, the leaderboards one is not even queued; a later
    // end of build mode asks again.
    if (meCurrentTutorial != kTutorialNoneRunning || villageScene == nullptr ||
        WasTutorialPlayed(kTutorialLeaderboardsButton))
        return;
    if (hooks().hasLeaderboardsIcon && hooks().hasLeaderboardsIcon(villageScene))
        TryToPlayTutorial(running, kTutorialLeaderboardsButton);
}

// Handles two kinds of banner. A challenge banner may request a tutorial and stops there; a dialog
// banner is counted, and its dialog's last line can lead on to a tutorial.
void TutorialManager::OnDialogNotificationHidden(const MRWEvent& event)
{
    const auto* banner = PayloadValue<Notification*>(event);
    if (banner == nullptr || *banner == nullptr)
        return;

    if (const auto* challenge = dynamic_cast<const ChallengeNotification*>(*banner))
    {
        if (challenge->GetKind() == 2 && challenge->GetChallengeId() == 1)
            TryToPlayTutorial(RunningScene(), kTutorialFirstPurchase);
        return;
    }

    auto* dialogBanner = dynamic_cast<DialogNotification*>(*banner);
    if (dialogBanner == nullptr || dialogBanner->GetDialogDefinition() == nullptr)
        return;
    const DialogDefinition* dialog = dialogBanner->GetDialogDefinition();
    const std::int32_t index = dialogBanner->GetDialogIndex();
    const std::uint64_t key = MakeDialogKey(dialog->miId, index);
    // A line counts as shown when its banner hides, not when it is queued, so one cut off by the
    // end of the game can be shown again. Clearing the mark lets DisplayDialog queue the line
    // anew.
    ++mmDialogDisplayedCounts[key];
    msDialogsBeingDisplayed.erase(key);
    Serialize();

    // Continues only for the dialog's last line: with three lines, index 2 passes. Earlier lines
    // need not have been shown.
    if (static_cast<std::size_t>(index) + 1 != dialog->mvLines.size())
        return;
    sendEvent(new MRWEventLastDialogNotificationFromSectionHidden("Notification hidden", kMRWEventNotificationHidden280,
                                                                  new MRWEventData<Notification*>(*banner)));
    switch (dialog->miId)
    {
    case 9:
        TryToPlayTutorial(RunningScene(), kTutorialNamingVillage);
        break;
    case 18:
        TryToPlayTutorial(RunningScene(), kTutorialMineEntrance);
        break;
    case 45:
        TryToPlayTutorial(RunningScene(), kTutorialMineRunes);
        break;
    case 67:
        TryToPlayTutorial(RunningScene(), kTutorialNewBoard);
        break;
    default:
        break;
    }
}

// The set of replaced types affects only the log text. An empty `start` leaves the type without a
// script, and playTutorial then refuses it.
void TutorialManager::SetTutorialScript(TutorialType type, TutorialScriptStart start)
{
    msReplacedScripts.insert(type);
    mmScripts[type] = std::move(start);
}

// Uses find, so that asking about an unknown type adds no zero entry to the map that gets saved.
std::int32_t TutorialManager::GetPlaysCount(TutorialType type) const
{
    auto found = mmTutorialPlaysCounts.find(type);
    return found == mmTutorialPlaysCounts.end() ? 0 : found->second;
}

std::int32_t TutorialManager::GetDialogDisplayedCount(std::int32_t dialogId, std::int32_t index) const
{
    auto found = mmDialogDisplayedCounts.find(MakeDialogKey(dialogId, index));
    return found == mmDialogDisplayedCounts.end() ? 0 : found->second;
}

// True from the moment DisplayDialog queues the line, even if its banner is still waiting its
// turn, until the banner has hidden.
bool TutorialManager::IsDialogBeingDisplayed(std::int32_t dialogId, std::int32_t index) const
{
    return msDialogsBeingDisplayed.count(MakeDialogKey(dialogId, index)) != 0;
}
