#pragma once

#include "UI/HeroldNotification.h"

// The herald announces taxes (1005, 1012), castle runes (1006) or a call for help (1008); a tap
// on it in the village leaves for the kingdom map to collect them.
class TaxesNotification : public HeroldNotification
{
public:
    static constexpr std::int32_t kShowSound = 21;

    static TaxesNotification* create(NotificationType type);
    static TaxesNotification* create(NotificationType type, std::int32_t value);

    std::int32_t GetValue() const { return miValue; }
    void Show(KVScene* scene) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    TaxesNotification(NotificationType type, std::int32_t value) : HeroldNotification(type), miValue(value) {}
    engine::Node* CreateContent() override;

    std::int32_t miValue;
};
