#pragma once

#include <functional>
#include <string>

// The stages that bring the game's singletons up in a fixed order and take them down again.
// Each stage asserts that the stages it needs have run and that it has not run yet.
// `InitializeGlobals` runs before the first frame; the main menu runs `InitializeSave`, then
// `InitializeTerms`, then `InitializeSocial` and `InitializeDynamicConfig`, and, once it
// shows, `InitializeNotifications`. Main thread only.
class Loading
{
public:
    using Continuation = std::function<void()>;

    // The newest save container this build reads.
    static constexpr int kSupportedSaveVersion = 1522;
    // The product's store page, opened by the update popup.
    static const char* const kStorePageUrl;

    // NOW loads the main menu's sheets before it returns; IN_BACKGROUND starts decoding them,
    // and whoever shows the menu waits for AreGlobalAtlasesReady.
    enum class AtlasLoad { NOW, IN_BACKGROUND };
    static void InitializeGlobals(AtlasLoad atlases = AtlasLoad::NOW);
    // The main menu's sheets, and the game scenes' sheets, loaded at once: what a background
    // load has not finished is loaded on this thread.
    static void LoadGlobalAtlases();
    static void LoadAdditionalAtlases();
    // Start decoding the sheets off the main thread; the sets are ready once every sheet is
    // registered or has failed (logged).
    static void RequestGlobalAtlases();
    // Without `boardBackgrounds` (for a village, which never draws them) the boards' backgrounds
    // are not decoded and count as let go, as a running village leaves them.
    static void RequestAdditionalAtlases(bool boardBackgrounds = true);
    // True also when nothing was requested: there is nothing to wait for.
    static bool AreGlobalAtlasesReady();
    static bool AreAdditionalAtlasesReady();
    // After a request: loads what is left at once (nothing, once ready) and marks the stage done.
    static void FinishGlobalAtlases();
    // The game scenes' sheets leave memory when a scene without them (the main menu) comes.
    static void ReleaseAdditionalAtlases();
    // The pictures only a village draws (its buildings and its own map sheet) leave memory while
    // a board runs, and come back decoded off the main thread before the village is built again.
    // A board that still asks for a building's frame gets the sheet at once.
    static void ReleaseVillageAtlases();
    // The same, a few frames on: a scene's build and first draw are long frames already, and
    // freeing large pictures hands their pages back to the system there. A village asked for
    // meanwhile keeps them.
    static void ReleaseVillageAtlasesSoon();
    // Only the villages' own map sheets, which the kingdom map does not draw (it draws buildings);
    // the next village's entry decodes its sheet off the main thread again.
    static void ReleaseVillageMapSheets();
    // `villageSheet`: the village's own sheet, as "Atlases/name.plist".
    static void RequestVillageAtlases(const std::string& villageSheet);
    static bool AreVillageAtlasesReady();
    // The boards' backgrounds leave memory while a village runs, and come back decoded off the
    // main thread before a board is built; a background asked for meanwhile loads at once.
    static void ReleaseBoardAtlases();
    static void RequestBoardAtlases();
    static bool AreBoardAtlasesReady();
    static void InitializeStaticConfig();
    // Runs `continuation` once the save is ready: at once, or later from a popup's button or
    // the cloud's answer; never when the save on disk is newer than this build.
    static void InitializeSave(Continuation continuation);
    // Runs `continuation` once the player has answered the terms question (at once when answered
    // before).
    static void InitializeTerms(Continuation continuation);
    static void InitializeSocial();
    static void InitializeDynamicConfig();
    static void InitializeNotifications();
    static void CleanupAllStatics();
    // Also makes a new, empty event hub, so that nothing registered before survives.
    static void CleanupAllDynamics();
    // After both clean-ups: ends what the first stages made for the whole run (the settings, the
    // texts, the system notifications, the save container) and forgets every stage, so that an
    // application made again in the same process starts as a first launch does.
    static void CleanupGlobals();

    // Gives the save container what it asks of the stages, the settings and the scenes.
    static void ConnectSaveHooks();

    static bool IsSaveInitialized() { return sbSaveInitialized; }
    static bool IsStaticConfigInitialized() { return sbStaticConfigInitialized; }
    static bool IsTermsInitialized() { return sbTermsInitialized; }
    static bool IsSocialInitialized() { return sbSocialInitialized; }
    static bool IsDynamicConfigInitialized() { return sbDynamicConfigInitialized; }
    static bool IsNotificationsInitialized() { return sbNotificationsInitialized; }
    static bool AreGlobalAtlasesLoaded() { return sbGlobalAtlasesLoaded; }
    static bool AreAdditionalAtlasesLoaded() { return sbAdditionalAtlasesLoaded; }

private:
    static void FinishSave(const Continuation& continuation);
    static void CheckStorage(const Continuation& next);
    static void AuthenticateCloud(const Continuation& continuation);

    static bool sbGlobalAtlasesLoaded;
    static bool sbAdditionalAtlasesLoaded;
    static bool sbStaticConfigInitialized;
    static bool sbSaveInitialized;
    static bool sbTermsInitialized;
    static bool sbSocialInitialized;
    static bool sbDynamicConfigInitialized;
    static bool sbNotificationsInitialized;
};
