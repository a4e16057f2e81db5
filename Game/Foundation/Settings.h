#pragma once

#include "Foundation/ISerializable.h"

#include <rapidjson/document.h>

namespace marrowick {
namespace korvalle {
namespace settings {

enum CoppaMode
{
    kCoppaModeNotSet = 0,
    kCoppaModeAnsweredYes = 1,
    kCoppaModeRestricted = 2,
};

} // namespace settings
} // namespace korvalle
} // namespace marrowick

// The player's preferences and the device classes, kept as their own entry of the settings
// archive. Owners change the public fields and call Save afterwards.
class Settings : public ISerializable
{
public:
    static void Create();
    static Settings* GetInstance() { return spInstance; }
    // The game keeps its settings for the whole run; tests start over with this.
    static void Destroy();

    SaveLoadOperationStatus Save() override;
    SaveLoadOperationStatus Load() override;

    void Serialize(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const;
    void Deserialize(const rapidjson::Value& object);

    bool IsCoppaRestricted() const { return meCoppaMode == marrowick::korvalle::settings::kCoppaModeRestricted; }
    bool IsCoppaModeSet() const { return meCoppaMode != marrowick::korvalle::settings::kCoppaModeNotSet; }

    // Classifies the hardware into the model, screen and scale classes.
    static void DetectDevice();

    int miCurrentLanguage = -1;
    float mfSfxLevel = 0.8f;
    float mfOldSfxLevel = 0.8f;
    float mfMusicLevel = 0.5f;
    float mfOldMusicLevel = 0.5f;
    bool mbPictureShareEnabled = false;
    int meSelectedSaveStorage = 0;
    int meBatteryMode = 0;
    int meCoppaMode = marrowick::korvalle::settings::kCoppaModeNotSet;
    int meNotificationVillageBonusDrop = 0;
    int meNotificationCastleBonusDrop = 0;
    int meNotificationGiftMessengerRegenerated = 0;
    int meNotificationPlayReminder = 0;
    int meNotificationDailyReward = 0;
    int meNotificationXPBonus = 0;
    bool mbCloudBeingTurnedOffBefore = false;
    bool mbShowGPGCloudWarnings = true;
    bool mbIsGermanUser = false;

    // Not saved.
    bool mbCloudLoginMessagePending = false;
    int miModelClass = 3;
    int miScreenClass = 1;
    int miScaleClass = 1;

    static constexpr const char* kEntryName = "settings.mrw";

private:
    Settings() = default;

    static Settings* spInstance;
};
