/*
 * Wraps each widget class in a subclass whose overridden setters write a line of text to a log and
 * then call the real setter. A KV2_NOTE at the top of an override formats the arguments through
 * call and the show overloads, and the Noted object it declares tracks how deep the calls are
 * nested. Widgets come from make, which empties the log so that it starts with the first call
 * after creation. Containers and scrollers add their setters through templates, so that layouts,
 * page views, scroll views and list views share them.
 */
#pragma once

// Widgets that note the setter calls a reader makes on them, in order, so that reader tests can
// compare them with the sequence a layout node must produce. Calls a setter makes from inside
// another noted call are not noted, so "loadImages" reads as one call.

#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"

#include <new>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace recorders {

// The quotes make an empty text visible, as in setText(""); quotes inside the text are not
// escaped. Overloads for further types have to stand above call, because engine and standard types
// don't lead the lookup to this namespace later.
inline void show(std::ostream& out, const std::string& text)
{
    out << '"' << text << '"';
}
// Without this overload a C string would print as true: converting a pointer to bool is preferred
// to constructing a std::string.
inline void show(std::ostream& out, const char* text)
{
    out << '"' << text << '"';
}
inline void show(std::ostream& out, bool value)
{
    out << (value ? "true" : "false");
}
// Uses the stream's default of six significant digits: 0.1f prints as 0.1 and 12.0f as 12, the
// same as the int 12. Floats that differ only beyond six digits read alike.
inline void show(std::ostream& out, float value)
{
    out << value;
}
inline void show(std::ostream& out, int value)
{
    out << value;
}
// Cast because a stream prints an unsigned char as a character: 65 would come out as A.
inline void show(std::ostream& out, std::uint8_t value)
{
    out << static_cast<int>(value);
}
inline void show(std::ostream& out, const engine::Size& size)
{
    out << size.width << 'x' << size.height;
}
inline void show(std::ostream& out, const engine::Vec2& point)
{
    out << '(' << point.x << ',' << point.y << ')';
}
// The order is x, y, width, height, so a rect at 1,2 that is 30 wide and 40 high reads
// (1,2,30,40).
inline void show(std::ostream& out, const engine::Rect& rect)
{
    out << '(' << rect.origin.x << ',' << rect.origin.y << ',' << rect.size.width << ',' << rect.size.height << ')';
}
inline void show(std::ostream& out, const engine::Color3B& color)
{
    out << '(' << static_cast<int>(color.r) << ',' << static_cast<int>(color.g) << ',' << static_cast<int>(color.b)
        << ')';
}
// Limited to enums, so other types without an overload fail to compile instead of landing here.
// Scoped enums don't convert to int by themselves, and the cast also keeps enums based on a char
// type from printing as characters.
template <class E, class = std::enable_if_t<std::is_enum<E>::value>>
void show(std::ostream& out, E value)
{
    out << static_cast<long long>(value);
}

// "name(a, b)" with texts quoted and enums as numbers.
template <class... Args>
std::string call(const char* name, const Args&... args)
{
    std::ostringstream out;
    out << name << '(';
    // Empty for the first argument and ", " after it. The fold over the comma operator runs from
    // left to right, so the arguments keep their order: call("setMaxLength", 10) gives
    // setMaxLength(10), and two arguments 1 and true give (1, true).
    const char* separator = "";
    ((out << separator, show(out, args), separator = ", "), ...);
    out << ')';
    return out.str();
}

// The depth is the number of noted setters running at the moment. It is back at 0 between calls
// from a test, and calls then holds one entry for each outermost setter, in the order they began.
struct CallLog
{
    std::vector<std::string> calls;
    int depth = 0;
};

// Notes a call unless it runs inside another noted call.
class Noted
{
public:
    Noted(CallLog& log, std::string text) : _log(log)
    {
        // The old depth is tested and then raised. For loadImages it is 0, so the text is stored;
        // a setter that runs inside it finds 1 or more and stores nothing, but still raises the
        // depth for its own inner calls.
        if (_log.depth++ == 0)
            _log.calls.push_back(std::move(text));
    }
    // Runs when the setter's scope ends, after the real setter has returned, and also if that
    // setter throws. The object must therefore be a named local; an unnamed temporary would end
    // before the real call began.
    ~Noted() { --_log.depth; }
    // A copy would lower the depth a second time for a single increase.
    Noted(const Noted&) = delete;
    Noted& operator=(const Noted&) = delete;

private:
    CallLog& _log;
};

// Needs a CallLog reachable as log in the scope where it is used, and at least one argument after
// the name. It must come before the real setter, so that the inner calls find the depth raised.
// The name is turned into text and not checked against the method around it.
#define KV2_NOTE(name, ...) Noted noted(log, call(#name, __VA_ARGS__))

using engine::ui::TextureResType;

// Every recording widget notes its size calls; the common step makes one of its own.
template <class Base>
class Recording : public Base
{
public:
    // Self is the concrete recorder, so that its overrides are in place when initialisation calls
    // setters. Those calls are noted like others, which is why the log is emptied before the
    // widget is handed out.
    template <class Self>
    static Self* make()
    {
        Self* widget = Base::initAndAutorelease(new (std::nothrow) Self());
        widget->log.calls.clear();
        return widget;
    }
    void setSize(const engine::Size& size) override
    {
        KV2_NOTE(setSize, size);
        // The qualified name calls the real method directly. Through the virtual call it would
        // come back to this override without end.
        Base::setSize(size);
    }
    // Public so that tests can read log.calls and clear it between steps.
    CallLog log;
};

// Its create hides the one inherited from Button, which would not make a recorder. The same holds
// for the create of each recorder below.
class RecordingButton : public Recording<engine::ui::Button>
{
public:
    static RecordingButton* create() { return make<RecordingButton>(); }
    void setScale9Enabled(bool enabled) override
    {
        KV2_NOTE(setScale9Enabled, enabled);
        Button::setScale9Enabled(enabled);
    }
    void loadImages(const std::string& normal, const std::string& pressed, const std::string& disabled,
                    TextureResType type) override
    {
        // Stored as one entry with three quoted names and the type as a number, even where an
        // image name is empty.
        KV2_NOTE(loadImages, normal, pressed, disabled, type);
        Button::loadImages(normal, pressed, disabled, type);
    }
    // Appears in the log only when a reader calls it directly; run from within loadImages it
    // leaves no entry. The same goes for the pressed and disabled images.
    void loadNormalImage(const std::string& name, TextureResType type) override
    {
        KV2_NOTE(loadNormalImage, name, type);
        Button::loadNormalImage(name, type);
    }
    void loadPressedImage(const std::string& name, TextureResType type) override
    {
        KV2_NOTE(loadPressedImage, name, type);
        Button::loadPressedImage(name, type);
    }
    void loadDisabledImage(const std::string& name, TextureResType type) override
    {
        KV2_NOTE(loadDisabledImage, name, type);
        Button::loadDisabledImage(name, type);
    }
    void setCapInsets(const engine::Rect& insets) override
    {
        KV2_NOTE(setCapInsets, insets);
        Button::setCapInsets(insets);
    }
    void setTitleText(const std::string& text) override
    {
        KV2_NOTE(setTitleText, text);
        Button::setTitleText(text);
    }
    void setTitleColor(const engine::Color3B& color) override
    {
        KV2_NOTE(setTitleColor, color);
        Button::setTitleColor(color);
    }
    void setTitleFontSize(float size) override
    {
        // The size is a float here but an int in the text widgets; a whole number such as 12 reads
        // the same in both logs.
        KV2_NOTE(setTitleFontSize, size);
        Button::setTitleFontSize(size);
    }
    void setTitleFontName(const std::string& name) override
    {
        KV2_NOTE(setTitleFontName, name);
        Button::setTitleFontName(name);
    }
};

// Five textures are involved, so the argument order in the log matters: box, pressed box, cross,
// disabled box, disabled cross, then the type.
class RecordingCheckBox : public Recording<engine::ui::CheckBox>
{
public:
    static RecordingCheckBox* create() { return make<RecordingCheckBox>(); }
    void loadTextures(const std::string& box, const std::string& pressedBox, const std::string& cross,
                      const std::string& disabledBox, const std::string& disabledCross, TextureResType type) override
    {
        KV2_NOTE(loadTextures, box, pressedBox, cross, disabledBox, disabledCross, type);
        CheckBox::loadTextures(box, pressedBox, cross, disabledBox, disabledCross, type);
    }
    void loadBoxTexture(const std::string& name, TextureResType type) override
    {
        KV2_NOTE(loadBoxTexture, name, type);
        CheckBox::loadBoxTexture(name, type);
    }
    void loadPressedBoxTexture(const std::string& name, TextureResType type) override
    {
        KV2_NOTE(loadPressedBoxTexture, name, type);
        CheckBox::loadPressedBoxTexture(name, type);
    }
    void loadCrossTexture(const std::string& name, TextureResType type) override
    {
        KV2_NOTE(loadCrossTexture, name, type);
        CheckBox::loadCrossTexture(name, type);
    }
    void loadDisabledBoxTexture(const std::string& name, TextureResType type) override
    {
        KV2_NOTE(loadDisabledBoxTexture, name, type);
        CheckBox::loadDisabledBoxTexture(name, type);
    }
    void loadDisabledCrossTexture(const std::string& name, TextureResType type) override
    {
        KV2_NOTE(loadDisabledCrossTexture, name, type);
        CheckBox::loadDisabledCrossTexture(name, type);
    }
    void setSelectedState(bool selected) override
    {
        // Noted whether or not the state changes, since the entry is made before CheckBox sees the
        // value.
        KV2_NOTE(setSelectedState, selected);
        CheckBox::setSelectedState(selected);
    }
};

// Image, scale-9 switch and cap insets are noted separately, so a test can check the order in
// which they were set.
class RecordingImageView : public Recording<engine::ui::ImageView>
{
public:
    static RecordingImageView* create() { return make<RecordingImageView>(); }
    void loadImage(const std::string& name, TextureResType type) override
    {
        KV2_NOTE(loadImage, name, type);
        ImageView::loadImage(name, type);
    }
    void setScale9Enabled(bool enabled) override
    {
        KV2_NOTE(setScale9Enabled, enabled);
        ImageView::setScale9Enabled(enabled);
    }
    void setCapInsets(const engine::Rect& insets) override
    {
        KV2_NOTE(setCapInsets, insets);
        ImageView::setCapInsets(insets);
    }
};

class RecordingLoadingBar : public Recording<engine::ui::LoadingBar>
{
public:
    static RecordingLoadingBar* create() { return make<RecordingLoadingBar>(); }
    void loadTexture(const std::string& name, TextureResType type) override
    {
        KV2_NOTE(loadTexture, name, type);
        LoadingBar::loadTexture(name, type);
    }
    void setScale9Enabled(bool enabled) override
    {
        KV2_NOTE(setScale9Enabled, enabled);
        LoadingBar::setScale9Enabled(enabled);
    }
    void setCapInsets(const engine::Rect& insets) override
    {
        KV2_NOTE(setCapInsets, insets);
        LoadingBar::setCapInsets(insets);
    }
    void setDirection(Direction direction) override
    {
        KV2_NOTE(setDirection, direction);
        LoadingBar::setDirection(direction);
    }
    void setPercent(float percent) override
    {
        // This percent is a float, so fractions show in the log, whereas the slider takes an int.
        KV2_NOTE(setPercent, percent);
        LoadingBar::setPercent(percent);
    }
};

// Besides the calls, it keeps a height measured in the middle of the sequence, which the log alone
// could not show.
class RecordingSlider : public Recording<engine::ui::Slider>
{
public:
    static RecordingSlider* create() { return make<RecordingSlider>(); }
    void setScale9Enabled(bool enabled) override
    {
        KV2_NOTE(setScale9Enabled, enabled);
        Slider::setScale9Enabled(enabled);
    }
    void setPercent(int percent) override
    {
        KV2_NOTE(setPercent, percent);
        Slider::setPercent(percent);
    }
    void loadBarImage(const std::string& name, TextureResType type) override
    {
        KV2_NOTE(loadBarImage, name, type);
        Slider::loadBarImage(name, type);
        // Read after the real load, so it includes the effect of the image and comes before later
        // setters can change the size. It is taken on every call, including one that is nested and
        // leaves no entry, and the latest load wins.
        heightAfterBar = getContentSize().height;
    }
    void loadProgressBarImage(const std::string& name, TextureResType type) override
    {
        KV2_NOTE(loadProgressBarImage, name, type);
        Slider::loadProgressBarImage(name, type);
    }
    void loadBallImages(const std::string& normal, const std::string& pressed, const std::string& disabled,
                        TextureResType type) override
    {
        KV2_NOTE(loadBallImages, normal, pressed, disabled, type);
        Slider::loadBallImages(normal, pressed, disabled, type);
    }
    void loadBallNormalImage(const std::string& name, TextureResType type) override
    {
        KV2_NOTE(loadBallNormalImage, name, type);
        Slider::loadBallNormalImage(name, type);
    }
    void loadBallPressedImage(const std::string& name, TextureResType type) override
    {
        KV2_NOTE(loadBallPressedImage, name, type);
        Slider::loadBallPressedImage(name, type);
    }
    void loadBallDisabledImage(const std::string& name, TextureResType type) override
    {
        KV2_NOTE(loadBallDisabledImage, name, type);
        Slider::loadBallDisabledImage(name, type);
    }
    // The value -1 means that no bar image has been loaded. Note that make empties the calls but
    // doesn't reset this field.
    float heightAfterBar = -1.0f;
};

// The alignments are logged as the numbers of their enums, so expected texts must use the numeric
// values.
class RecordingText : public Recording<engine::ui::Text>
{
public:
    static RecordingText* create() { return make<RecordingText>(); }
    void setTouchScaleChangeEnabled(bool enabled) override
    {
        KV2_NOTE(setTouchScaleChangeEnabled, enabled);
        Text::setTouchScaleChangeEnabled(enabled);
    }
    void setString(const std::string& text) override
    {
        KV2_NOTE(setString, text);
        Text::setString(text);
    }
    void setFontSize(int size) override
    {
        KV2_NOTE(setFontSize, size);
        Text::setFontSize(size);
    }
    void setFontName(const std::string& name) override
    {
        KV2_NOTE(setFontName, name);
        Text::setFontName(name);
    }
    void setTextAreaSize(const engine::Size& size) override
    {
        KV2_NOTE(setTextAreaSize, size);
        Text::setTextAreaSize(size);
    }
    void setTextHorizontalAlignment(engine::TextHAlignment alignment) override
    {
        KV2_NOTE(setTextHorizontalAlignment, alignment);
        Text::setTextHorizontalAlignment(alignment);
    }
    void setTextVerticalAlignment(engine::TextVAlignment alignment) override
    {
        KV2_NOTE(setTextVerticalAlignment, alignment);
        Text::setTextVerticalAlignment(alignment);
    }
};

class RecordingTextAtlas : public Recording<engine::ui::TextAtlas>
{
public:
    static RecordingTextAtlas* create() { return make<RecordingTextAtlas>(); }
    void setProperty(const std::string& text, const std::string& file, int width, int height,
                     const std::string& start) override
    {
        // The first character is passed as text and so is quoted, unlike the cell size:
        // setProperty("12", "digits.png", 10, 16, "0").
        KV2_NOTE(setProperty, text, file, width, height, start);
        TextAtlas::setProperty(text, file, width, height, start);
    }
};

// Font file and string share one log, so a test can see which of them was set first.
class RecordingTextBMFont : public Recording<engine::ui::TextBMFont>
{
public:
    static RecordingTextBMFont* create() { return make<RecordingTextBMFont>(); }
    void setFntFile(const std::string& file) override
    {
        KV2_NOTE(setFntFile, file);
        TextBMFont::setFntFile(file);
    }
    void setString(const std::string& text) override
    {
        KV2_NOTE(setString, text);
        TextBMFont::setString(text);
    }
};

// Length limit and password mode each have a switch and a value, and these are logged as separate
// entries. A reader that sets one without the other can be told apart.
class RecordingTextField : public Recording<engine::ui::TextField>
{
public:
    static RecordingTextField* create() { return make<RecordingTextField>(); }
    void setPlaceHolder(const std::string& text) override
    {
        KV2_NOTE(setPlaceHolder, text);
        TextField::setPlaceHolder(text);
    }
    void setText(const std::string& text) override
    {
        KV2_NOTE(setText, text);
        TextField::setText(text);
    }
    void setFontSize(int size) override
    {
        KV2_NOTE(setFontSize, size);
        TextField::setFontSize(size);
    }
    void setFontName(const std::string& name) override
    {
        KV2_NOTE(setFontName, name);
        TextField::setFontName(name);
    }
    void setTouchSize(const engine::Size& size) override
    {
        // The touch size has an entry of its own, separate from the setSize noted in Recording.
        KV2_NOTE(setTouchSize, size);
        TextField::setTouchSize(size);
    }
    void setMaxLengthEnabled(bool enabled) override
    {
        KV2_NOTE(setMaxLengthEnabled, enabled);
        TextField::setMaxLengthEnabled(enabled);
    }
    void setMaxLength(int length) override
    {
        KV2_NOTE(setMaxLength, length);
        TextField::setMaxLength(length);
    }
    void setPasswordEnabled(bool enabled) override
    {
        KV2_NOTE(setPasswordEnabled, enabled);
        TextField::setPasswordEnabled(enabled);
    }
    void setPasswordStyleText(const std::string& text) override
    {
        KV2_NOTE(setPasswordStyleText, text);
        TextField::setPasswordStyleText(text);
    }
};

// The layout setters, for a layout or any of its container kinds.
template <class Base>
class RecordingContainer : public Recording<Base>
{
public:
    using Log = Recording<Base>;
    void setClippingEnabled(bool enabled) override
    {
        // Base is a template parameter here, so the plain name log would not be looked up in the
        // base class. The local reference gives KV2_NOTE the name it expects; each setter in these
        // templates needs the same line.
        CallLog& log = Log::log;
        KV2_NOTE(setClippingEnabled, enabled);
        Base::setClippingEnabled(enabled);
    }
    void setLayoutType(engine::ui::Layout::Type type) override
    {
        CallLog& log = Log::log;
        KV2_NOTE(setLayoutType, type);
        Base::setLayoutType(type);
    }
    void setBackGroundImageScale9Enabled(bool enabled) override
    {
        CallLog& log = Log::log;
        KV2_NOTE(setBackGroundImageScale9Enabled, enabled);
        Base::setBackGroundImageScale9Enabled(enabled);
    }
    void setBackGroundImage(const std::string& name, TextureResType type) override
    {
        CallLog& log = Log::log;
        KV2_NOTE(setBackGroundImage, name, type);
        Base::setBackGroundImage(name, type);
    }
    void setBackGroundImageCapInsets(const engine::Rect& insets) override
    {
        CallLog& log = Log::log;
        KV2_NOTE(setBackGroundImageCapInsets, insets);
        Base::setBackGroundImageCapInsets(insets);
    }
    void setBackGroundColorType(engine::ui::Layout::BackGroundColorType type) override
    {
        CallLog& log = Log::log;
        KV2_NOTE(setBackGroundColorType, type);
        Base::setBackGroundColorType(type);
    }
    // Both forms log the same name and differ in their arguments: one colour gives
    // setBackGroundColor((1,2,3)), a gradient gives setBackGroundColor((1,2,3), (4,5,6)).
    // Overriding just one of them would hide the other from callers that use the recorder type.
    void setBackGroundColor(const engine::Color3B& color) override
    {
        CallLog& log = Log::log;
        KV2_NOTE(setBackGroundColor, color);
        Base::setBackGroundColor(color);
    }
    void setBackGroundColor(const engine::Color3B& start, const engine::Color3B& end) override
    {
        CallLog& log = Log::log;
        KV2_NOTE(setBackGroundColor, start, end);
        Base::setBackGroundColor(start, end);
    }
    void setBackGroundColorOpacity(std::uint8_t opacity) override
    {
        CallLog& log = Log::log;
        // The opacity is an 8-bit value, printed as a number from 0 to 255 by its own overload of
        // show.
        KV2_NOTE(setBackGroundColorOpacity, opacity);
        Base::setBackGroundColorOpacity(opacity);
    }
    void setBackGroundColorVector(const engine::Vec2& vector) override
    {
        CallLog& log = Log::log;
        KV2_NOTE(setBackGroundColorVector, vector);
        Base::setBackGroundColorVector(vector);
    }
    void setBackGroundImageColor(const engine::Color3B& color) override
    {
        // The tint of the background image has its own entry, apart from setBackGroundColor and
        // setColor.
        CallLog& log = Log::log;
        KV2_NOTE(setBackGroundImageColor, color);
        Base::setBackGroundImageColor(color);
    }
    void setColor(const engine::Color3B& color) override
    {
        CallLog& log = Log::log;
        KV2_NOTE(setColor, color);
        Base::setColor(color);
    }
};

class RecordingLayout : public RecordingContainer<engine::ui::Layout>
{
public:
    static RecordingLayout* create() { return make<RecordingLayout>(); }
};

// Notes the setters shared by containers and the size; setters that belong to PageView alone pass
// without an entry.
class RecordingPageView : public RecordingContainer<engine::ui::PageView>
{
public:
    static RecordingPageView* create() { return make<RecordingPageView>(); }
};

// Adds the scrolling setters to those of the container. It declares Log again because a name from
// a base class that depends on a template parameter isn't found unqualified.
template <class Base>
class RecordingScroller : public RecordingContainer<Base>
{
public:
    using Log = Recording<Base>;
    void setInnerContainerSize(const engine::Size& size) override
    {
        // If a setter such as setSize adjusts the inner container itself, that call is nested and
        // leaves no entry, so an entry here stands for a direct call.
        CallLog& log = Log::log;
        KV2_NOTE(setInnerContainerSize, size);
        Base::setInnerContainerSize(size);
    }
    void setDirection(engine::ui::ScrollView::Direction direction) override
    {
        CallLog& log = Log::log;
        KV2_NOTE(setDirection, direction);
        Base::setDirection(direction);
    }
    void setBounceEnabled(bool enabled) override
    {
        CallLog& log = Log::log;
        KV2_NOTE(setBounceEnabled, enabled);
        Base::setBounceEnabled(enabled);
    }
};

class RecordingScrollView : public RecordingScroller<engine::ui::ScrollView>
{
public:
    static RecordingScrollView* create() { return make<RecordingScrollView>(); }
};

class RecordingListView : public RecordingScroller<engine::ui::ListView>
{
public:
    static RecordingListView* create() { return make<RecordingListView>(); }
    void setGravity(Gravity gravity) override
    {
        // The base class is a concrete type here, so log is found without the local reference used
        // in the templates above.
        KV2_NOTE(setGravity, gravity);
        ListView::setGravity(gravity);
    }
    void setItemMargin(float margin) override
    {
        // The margin is a float and is logged as passed in, before ListView handles it.
        KV2_NOTE(setItemMargin, margin);
        ListView::setItemMargin(margin);
    }
};

#undef KV2_NOTE

} // namespace recorders
