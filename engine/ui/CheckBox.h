/*
 * Declares a widget whose look rests on two separate inputs: the selection, which governs the
 * crosses, and the normal, pressed or disabled state, which picks the box sprite. Image names and
 * types are kept beside the sprites so that a clone can load them again, and a dirty flag for each
 * sprite puts off its fitting until refreshRenderers. Handlers come in two independent forms, a
 * callback and a selector on an object, and both may be set at once.
 */
#pragma once

#include "ui/TextureResType.h"
#include "ui/Widget.h"

#include <functional>
#include <string>

namespace engine {

class Sprite;

namespace ui {

// A box that toggles on each tap released inside it and reports the new state. Five sprites
// draw it: the box, the pressed box, the cross, and the disabled box and cross.
class CheckBox : public Widget
{
public:
    // Names the state after the change, so SELECTED means that the box has just become selected.
    enum class EventType : std::int32_t
    {
        SELECTED = 0,
        UNSELECTED = 1,
    };

    using EventSelector = void (Ref::*)(Ref* sender, EventType type);
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& box, const std::string& pressedBox, const std::string& cross,
                            const std::string& disabledBox, const std::string& disabledCross,
                            TextureResType type = TextureResType::LOCAL);

    ~CheckBox() override;

    std::string getDescription() const override;
    bool init() override;
    // An alternative to the init without parameters, not a second step after it, as each of them
    // runs Widget::init itself.
    virtual bool init(const std::string& box, const std::string& pressedBox, const std::string& cross,
                      const std::string& disabledBox, const std::string& disabledCross, TextureResType type);
    void onTouchEnded(Touch* touch, Event* event) override;
    Node* getRenderer() override;
    const Size& getRendererSize() const override;

    // Empty names are skipped one by one, so a call may replace some images and leave the others:
    // with only `box` and `cross` given, the other three stay as they were.
    virtual void loadTextures(const std::string& box, const std::string& pressedBox, const std::string& cross,
                              const std::string& disabledBox, const std::string& disabledCross,
                              TextureResType type = TextureResType::LOCAL);
    // Each ignores an empty name. The box image also sets the widget's size.
    virtual void loadBoxTexture(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
    virtual void loadPressedBoxTexture(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
    virtual void loadCrossTexture(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
    virtual void loadDisabledBoxTexture(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
    virtual void loadDisabledCrossTexture(const std::string& fileName, TextureResType type = TextureResType::LOCAL);

    // Sends no event.
    virtual void setSelectedState(bool selected);
    bool getSelectedState() const { return _isSelected; }

    // The callback runs first, then the selector on the listener (which is not retained).
    void addEventListener(const EventCallback& callback) { _checkBoxEventCallback = callback; }
    // Replaces the previous listener and selector but not the callback; a null in either argument
    // turns this route off. A handler declared in a class derived from Ref needs a cast to
    // EventSelector, and the listener must then really be of that class.
    void addEventListener(Ref* listener, EventSelector selector);

    const std::string& getBoxFileName() const { return _boxFileName; }
    const std::string& getPressedBoxFileName() const { return _pressedBoxFileName; }
    const std::string& getCrossFileName() const { return _crossFileName; }
    const std::string& getDisabledBoxFileName() const { return _disabledBoxFileName; }
    const std::string& getDisabledCrossFileName() const { return _disabledCrossFileName; }

protected:
    // Leaves the sprite pointers null, so an object is not usable until an init has succeeded; the
    // create functions see to that.
    CheckBox() = default;

    void onSizeChanged() override;
    void initRenderer() override;
    void showNormalState() override;
    void showPressedState() override;
    void showDisabledState() override;
    void applyColorToRenderer() override;
    void applyOpacityToRenderer() override;
    void applyColorAndOpacityToRenderer() override;
    void applyFlippedX() override;
    void applyFlippedY() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void refreshRenderers() override;

    // Changes no state itself, so the caller sets the selection first. It keeps the box alive
    // while the handlers run.
    void dispatchSelectEvent(EventType type);
    // Shows the image on `sprite` with the widget's flips, colour and opacity.
    void loadInto(Sprite* sprite, const std::string& fileName, TextureResType type);

    Sprite* _boxRenderer = nullptr; // the five are protected children
    Sprite* _pressedBoxRenderer = nullptr;
    Sprite* _crossRenderer = nullptr;
    Sprite* _disabledBoxRenderer = nullptr;
    Sprite* _disabledCrossRenderer = nullptr;
    bool _isSelected = true; // `init` clears it
    Ref* _checkBoxEventListener = nullptr; // not retained
    EventSelector _checkBoxEventSelector = nullptr;
    EventCallback _checkBoxEventCallback;
    // Each type is stored together with its file name, since a clone needs both to load the same
    // image.
    TextureResType _boxTexType = TextureResType::LOCAL;
    TextureResType _pressedBoxTexType = TextureResType::LOCAL;
    TextureResType _crossTexType = TextureResType::LOCAL;
    TextureResType _disabledBoxTexType = TextureResType::LOCAL;
    TextureResType _disabledCrossTexType = TextureResType::LOCAL;
    std::string _boxFileName;
    std::string _pressedBoxFileName;
    std::string _crossFileName;
    std::string _disabledBoxFileName;
    std::string _disabledCrossFileName;
    // These start as true, so the first refresh fits every sprite even if no size change came
    // before it.
    bool _boxRendererAdaptDirty = true;
    bool _pressedBoxRendererAdaptDirty = true;
    bool _crossRendererAdaptDirty = true;
    bool _disabledBoxRendererAdaptDirty = true;
    bool _disabledCrossRendererAdaptDirty = true;
};

} // namespace ui
} // namespace engine
