/*
 * Runs a text entry on iOS with two faces: labels drawn in the scene while idle and a native field
 * while editing. openKeyboard swaps the labels for the field, and onEndEditing swaps them back,
 * showing the text, dots for a secure field, or the placeholder. The native field holds the text
 * in both states, so getText and the labels read from it. Geometry arrives in design units and is
 * turned into view points. initWithSize has to come first, because it creates the field and the
 * labels that the setters use without a check.
 */
#include "extension/EditBoxImplIOS.h"

#include "director/Director.h"
#include "extension/ENEditBoxImplIOS_objc.h"
#include "extension/EditBox.h"
#include "math/AffineTransform.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"
#include "text/Label.h"
#include "text/TextEncoding.h"

#include <algorithm>

namespace engine::extension {

namespace {

constexpr int LABEL_Z_ORDER = 9999;
const Color3B PLACEHOLDER_GREY(166, 166, 166);

GLView* glView()
{
    Director* director = Director::getInstance();
    return director ? director->getOpenGLView() : nullptr;
}

// Modes 2 and 5 share one keyboard, and a mode without a case gets the default 0.
int keyboardTypeForInputMode(int mode)
{
    switch (mode)
    {
    case 1: return 7;
    case 2: return 8;
    case 3: return 5;
    case 4: return 3;
    case 5: return 8;
    default: return 0;
    }
}

int returnKeyTypeForReturnType(int type)
{
    switch (type)
    {
    case 1: return 9;
    case 2: return 7;
    case 3: return 6;
    case 4: return 1;
    default: return 0;
    }
}

// The number of characters of a UTF-8 text: bytes that do not continue a sequence.
std::size_t countCharacters(const std::string& utf8)
{
    // For "é", bytes C3 A9, the mask gives C0 and 80, so only the first byte counts and the result
    // is 1.
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

EditBoxImplIOS::EditBoxImplIOS(EditBox* editBox) : EditBoxImpl(editBox)
{
    // Read once, so the view has to exist before the box is made; without one the flag stays false
    // and nothing is halved.
    GLView* view = glView();
    _inRetinaMode = view && view->getContentScaleFactor() == 2.0f;
}

// Defined here because the header only forward-declares ENEditBoxImplIOS_objc, and the unique_ptr
// needs the full type to delete it.
EditBoxImplIOS::~EditBoxImplIOS() = default;

Size EditBoxImplIOS::nativeSize(const Size& size) const
{
    GLView* view = glView();
    const float scaleX = view ? view->getScaleX() : 1.0f;
    const float scaleY = view ? view->getScaleY() : 1.0f;
    // With a scale of 1.5 in retina mode a width of 200 becomes 200 * 1.5 * 0.5 = 150 view points.
    const float r = _inRetinaMode ? 0.5f : 1.0f;
    return Size(size.width * scaleX * r, size.height * scaleY * r);
}

bool EditBoxImplIOS::initWithSize(const Size& size)
{
    const Size native = nativeSize(size);
    // The order matters: initInactiveLabels reads the font of this field, and setContentSize then
    // places the labels made there.
    _systemControl = std::make_unique<ENEditBoxImplIOS_objc>(Rect(0, 0, native.width, native.height), this);
    initInactiveLabels(size);
    setContentSize(size);
    return true;
}

void EditBoxImplIOS::initInactiveLabels(const Size& size)
{
    _label = Label::create();
    _label->setAnchorPoint(Vec2(0.0f, 0.5f));
    _label->setColor(Color3B::WHITE);
    _label->setVisible(false);
    _editBox->addChild(_label, LABEL_Z_ORDER);

    _labelPlaceHolder = Label::create();
    _labelPlaceHolder->setAnchorPoint(Vec2(0.0f, 0.5f));
    _labelPlaceHolder->setColor(PLACEHOLDER_GREY);
    _editBox->addChild(_labelPlaceHolder, LABEL_Z_ORDER);

    const std::string fontName = _systemControl->getTextField()->getFontName();
    // Two thirds of the box height, cut to a whole number: a height of 50 gives a font size of 33.
    setFont(fontName, static_cast<int>(size.height * 2.0f / 3.0f));
    setPlaceholderFont(fontName, static_cast<int>(size.height * 2.0f / 3.0f));
}

void EditBoxImplIOS::placeInactiveLabels()
{
    // Both labels are anchored at the middle of their left edge, so this starts them 5 units in
    // and centres them vertically.
    const Vec2 at(5.0f, _contentSize.height * 0.5f);
    _label->setPosition(at);
    _labelPlaceHolder->setPosition(at);
}

void EditBoxImplIOS::setFont(const std::string& name, int size)
{
    GLView* view = glView();
    const float scaleX = view ? view->getScaleX() : 1.0f;
    // The native field needs the size in view points while the labels keep the design size: size
    // 24 at scale 1.5 in retina mode gives the field 18 and the labels 24.
    const float platformSize = scaleX * static_cast<float>(size) / (_inRetinaMode ? 2.0f : 1.0f);
    _systemControl->getTextField()->setFont(name.empty() ? "System" : name, platformSize);
    // The placeholder label takes the same font, since setPlaceholderFont does nothing in this
    // class.
    for (Label* label : {_label, _labelPlaceHolder})
    {
        label->setSystemFontName(name);
        label->setSystemFontSize(static_cast<float>(size));
    }
}

void EditBoxImplIOS::setFontColor(const Color3B& color)
{
    _systemControl->getTextField()->setTextColor(color);
    _label->setColor(color);
}

void EditBoxImplIOS::setPlaceholderFontColor(const Color3B& color)
{
    _labelPlaceHolder->setColor(color);
}

void EditBoxImplIOS::setInputMode(int mode)
{
    _systemControl->getTextField()->setKeyboardType(keyboardTypeForInputMode(mode));
}

void EditBoxImplIOS::setInputFlag(int flag)
{
    ENCustomUITextField* field = _systemControl->getTextField();
    // Each flag changes one property and leaves the others alone, so flag 0 followed by flag 1
    // gives a secure field without autocorrection.
    switch (flag)
    {
    case 0: field->setSecureTextEntry(true); break;
    case 1: field->setAutocorrectionOff(true); break;
    case 2: field->setAutocapitalizationType(1); break;
    case 3: field->setAutocapitalizationType(2); break;
    case 4: field->setAutocapitalizationType(3); break;
    default: break;
    }
}

void EditBoxImplIOS::setReturnType(int type)
{
    _systemControl->getTextField()->setReturnKeyType(returnKeyTypeForReturnType(type));
}

bool EditBoxImplIOS::isEditing()
{
    return _systemControl->isEditState();
}

void EditBoxImplIOS::setText(const std::string& text)
{
    ENCustomUITextField* field = _systemControl->getTextField();
    // An equal text is not written to the field again, but the labels are still refreshed.
    if (field->getText() != text)
        field->setText(text);
    refreshInactiveText();
}

std::string EditBoxImplIOS::getText()
{
    std::u16string text = _systemControl->getTextField()->getUTF16Text();
    // U+FFFC is a single UTF-16 unit and never half of a surrogate pair, so dropping it unit by
    // unit cannot split another character.
    text.erase(std::remove(text.begin(), text.end(), u'\uFFFC'), text.end());
    std::string utf8;
    UTF16ToUTF8(text, utf8);
    return utf8;
}

void EditBoxImplIOS::setPlaceHolder(const std::string& text)
{
    _systemControl->getTextField()->setPlaceholder(text);
    _labelPlaceHolder->setString(text);
}

void EditBoxImplIOS::setInactiveText(const std::string& text)
{
    std::string shown;
    if (_systemControl->getTextField()->isSecureTextEntry())
    {
        // One dot per character: counting bytes would show a longer password than typed.
        for (std::size_t i = countCharacters(text); i > 0; --i)
            shown += "\u25CF";
    }
    else
    {
        shown = getText();
    }
    _label->setString(shown);

    // Leaves 5 units on each side, matching the label's start at x = 5: a box 200 wide allows 190.
    const float maxWidth = _editBox->getContentSize().width - 10.0f;
    const Size labelSize = _label->getContentSize();
    // A box narrower than 10 gives a negative limit, and converting that to unsigned would be
    // undefined, hence the clamp to 0.
    if (labelSize.width > maxWidth)
        _label->setDimensions(static_cast<unsigned int>(std::max(0.0f, maxWidth)),
                              static_cast<unsigned int>(labelSize.height));
}

void EditBoxImplIOS::refreshInactiveText()
{
    // While the native field is on show the labels must stay hidden, or the text would appear
    // twice; onEndEditing brings them up to date later.
    if (!_systemControl->getTextField()->isHidden())
        return;
    const std::string text = getText();
    setInactiveText(text);
    _label->setVisible(!text.empty());
    _labelPlaceHolder->setVisible(text.empty());
}

void EditBoxImplIOS::onEndEditing()
{
    // Hidden first, so that field and labels are not on show together. For an empty text the label
    // keeps its old string, which does no harm as it is invisible.
    _systemControl->getTextField()->setHidden(true);
    const std::string text = getText();
    _label->setVisible(!text.empty());
    _labelPlaceHolder->setVisible(text.empty());
    if (!text.empty())
        setInactiveText(text);
}

void EditBoxImplIOS::doAnimationWhenKeyboardMove(float duration, float distance)
{
    // A raise is accepted only from the box being edited, so that an idle box told about the
    // keyboard does not move the surface. A negative distance passes even after editing has ended,
    // because the surface still has to come down.
    if (distance >= 0.0f && !isEditing())
        return;
    // The drawing surface follows this shift, clamped so that a negative one puts it back.
    _keyboardShift = std::max(distance, 0.0f);
    Director* director = Director::getInstance();
    GLView* glView = director != nullptr ? director->getOpenGLView() : nullptr;
    // The surface gets the distance as given, not the clamped shift; the shift is recorded even
    // when there is no surface to move.
    if (glView != nullptr && glView->getEAGLView() != nullptr)
        glView->getEAGLView()->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
}

void EditBoxImplIOS::openKeyboard()
{
    _label->setVisible(false);
    _labelPlaceHolder->setVisible(false);
    // Showing the field also makes refreshInactiveText return early, which keeps the labels hidden
    // for as long as editing lasts.
    _systemControl->getTextField()->setHidden(false);
    _systemControl->openKeyboard();
}

void EditBoxImplIOS::closeKeyboard()
{
    _systemControl->closeKeyboard();
}

void EditBoxImplIOS::setContentSize(const Size& size)
{
    // Stored before placing the labels, which take their height from it.
    _contentSize = size;
    placeInactiveLabels();
    _systemControl->setContentSize(nativeSize(size));
}

void EditBoxImplIOS::setPosition(const Vec2& position)
{
    _position = position;
    adjustTextFieldPosition();
}

void EditBoxImplIOS::setAnchorPoint(const Vec2& point)
{
    _anchorPoint = point;
    // The anchor does not enter the calculation directly; the field is placed again from the
    // control's world transform.
    setPosition(_position);
}

void EditBoxImplIOS::updatePosition()
{
    if (_systemControl)
        adjustTextFieldPosition();
}

void EditBoxImplIOS::onEnter()
{
    adjustTextFieldPosition();
    // Only the string is rebuilt; which label is visible stays as it was.
    setInactiveText(getText());
}

void EditBoxImplIOS::adjustTextFieldPosition()
{
    GLView* view = glView();
    if (!view || !_systemControl)
        return;
    const Size size = _editBox->getContentSize();
    // The world transform takes in the position and scale of the parents, so the field follows the
    // box even when only a parent has moved.
    const Rect world = applyTransformToRect(Rect(0, 0, size.width, size.height), _editBox->getNodeToWorldTransform());
    const float r = _inRetinaMode ? 0.5f : 1.0f;
    const float pixelX = world.origin.x * view->getScaleX() + view->getViewPortRect().origin.x;
    const float pixelY = (world.origin.y + world.size.height) * view->getScaleY() + view->getViewPortRect().origin.y;
    const ENEAGLView* surface = view->getEAGLView();
    const float surfaceHeight = surface ? static_cast<float>(surface->getHeight()) : view->getFrameSize().height;
    // The scene's y grows upwards and the view's downwards, so the top edge of the box is
    // subtracted from the surface height. With scale 2, retina mode, no viewport offset and a
    // surface height of 1136, a box from y = 100 to 140 has its top at pixel 280, and the field
    // goes to (1136 - 280) * 0.5 = 428.
    _systemControl->setPosition(Vec2(pixelX * r, (surfaceHeight - pixelY) * r));
}

} // namespace engine::extension
