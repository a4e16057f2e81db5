// Stands in until the banners are built: the banner keeps its dialog line and callback.
#include "UI/DialogNotification.h"

#include <utility>

namespace {

class StandInDialogNotification : public DialogNotification
{
public:
    StandInDialogNotification(DialogDefinition* dialog, std::int32_t index, std::function<void()> callback)
    {
        mpDialog = dialog;
        miDialogIndex = index;
        mCallback = std::move(callback);
    }
};

} // namespace

DialogNotification::DialogNotification() : Notification(1007) {}

DialogNotification* DialogNotification::create(DialogDefinition* dialog, std::int32_t dialogIndex,
                                               std::function<void()> callback)
{
    auto* banner = new StandInDialogNotification(dialog, dialogIndex, std::move(callback));
    banner->autorelease();
    return banner;
}
