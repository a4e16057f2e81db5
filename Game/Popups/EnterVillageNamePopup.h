#pragma once

#include "Popups/EnterNamePopup.h"

#include <functional>

// Names one village (popup type 14); the callback runs after the continue button closed it.
class EnterVillageNamePopup : public EnterNamePopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeEnterVillageName;
    static constexpr int kBlacklistDialog = 164;

    // Gives the popup factory the creation function.
    static void Register();
    static EnterVillageNamePopup* create(KVScene* scene, int villageId, const std::function<void()>& callback);

    void OnClosed() override;
    void ApplyName(const std::string& name) override;
    std::string GetTitle() const override;
    std::string GetDefaultName() const override;
    std::string GetCurrentName() const override;

    int GetVillageId() const { return miVillageId; }

private:
    EnterVillageNamePopup(KVScene* scene, int villageId, const std::function<void()>& callback)
        : EnterNamePopup(scene, kType), miVillageId(villageId), mCallback(callback)
    {
    }

    int miVillageId;
    std::function<void()> mCallback;
    // The placeholder is drawn once, so that the field and a later continue agree.
    mutable std::string mDefaultName;
};
