#pragma once

#include <functional>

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

    static void InitializeGlobals();
    static void LoadGlobalAtlases();
    static void LoadAdditionalAtlases();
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
