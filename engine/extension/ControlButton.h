/*
 * Keeps button data in two layers: tables keyed by an int state, and single members for the
 * current title, colour, label and background. The ForState methods name the state they work on,
 * while the plain getters for the current values read a member without a lookup. Construction has
 * two steps: the constructor leaves label and background null, then an init method sets the button
 * up and reports success as a bool. A subclass therefore calls one of the init variants before
 * relying on the button, as EditBox does with initWithBackgroundSprite.
 */
#pragma once

#include "base/Map.h"
#include "extension/Control.h"
#include "text/Color3B.h"

#include <string>
#include <unordered_map>

namespace engine {
class SpriteFrame;
}

namespace engine::extension {

// A forward declaration is enough because this header only handles pointers to the type; code that
// calls into a background must include its full header.
class Scale9Sprite;

// A push button of a title label over a nine-slice background, each of them (and the title's
// text and colour) kept per state; layout shows the current state's, stretches the background
// around the label and sizes the button to cover both. Zooms while pressed.
class ControlButton : public Control
{
public:
    // The tag of the zoom action run while pressing and releasing.
    static constexpr int ZOOM_ACTION_TAG = static_cast<int>(0xCCCB0001u);

    static ControlButton* create();
    // `label` must be a text node.
    static ControlButton* create(Node* label, Scale9Sprite* background);
    static ControlButton* create(const std::string& title, const std::string& fontName, float fontSize);
    static ControlButton* create(Scale9Sprite* background);

    // Defined out of line: the tables hold pointers to types that are only declared here, so their
    // cleanup is compiled where the full types can be included.
    ~ControlButton() override;

    void setOpacity(std::uint8_t opacity) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void setColor(const Color3B& color) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    bool init() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void needsLayout() override;

    virtual std::string getTitleForState(State state);
    // An empty title removes the state's own.
    virtual void setTitleForState(const std::string& title, State state);
    virtual Color3B getTitleColorForState(State state) const;
    virtual void setTitleColorForState(const Color3B& color, State state);
    // The label is handed out as a plain Node, so a caller that needs text methods has to convert
    // it to a text type first.
    virtual Node* getTitleLabelForState(State state);
    virtual void setTitleLabelForState(Node* label, State state);
    virtual void setTitleTTFForState(const std::string& fontName, State state);
    virtual std::string getTitleTTFForState(State state);
    virtual void setTitleTTFSizeForState(float size, State state);
    virtual float getTitleTTFSizeForState(State state);
    virtual void setTitleBMFontForState(const std::string& fontFile, State state);
    virtual std::string getTitleBMFontForState(State state);
    virtual Scale9Sprite* getBackgroundSpriteForState(State state);
    virtual void setBackgroundSpriteForState(Scale9Sprite* sprite, State state);
    virtual void setBackgroundSpriteFrameForState(SpriteFrame* frame, State state);
    // Horizontal comes first here, although the two fields below are declared vertical first; both
    // are ints, so swapped arguments compile silently.
    virtual void setMargins(int marginH, int marginV);
    virtual bool initWithLabelAndBackgroundSprite(Node* label, Scale9Sprite* background);
    virtual bool initWithBackgroundSprite(Scale9Sprite* background);
    virtual bool initWithTitleAndFontNameAndFontSize(const std::string& title, const std::string& fontName,
                                                     float fontSize);
    // Gives a reference to the member, not a copy: a caller that holds on to it sees later colour
    // changes and must not outlive the button.
    virtual const Color3B& getCurrentTitleColor() const { return _currentTitleColor; }
    virtual Node* getTitleLabel() const { return _titleLabel; }
    virtual void setTitleLabel(Node* label);
    virtual Scale9Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    virtual void setBackgroundSprite(Scale9Sprite* sprite);
    virtual const Size& getPreferredSize() const { return _preferredSize; }
    // A zero size lets the background follow the label and its margins.
    virtual void setPreferredSize(const Size& size);
    virtual bool getZoomOnTouchDown() const { return _zoomOnTouchDown; }
    // Only stores the flag; the call itself neither starts nor stops a zoom. EditBox turns it off
    // during its init.
    virtual void setZoomOnTouchDown(bool zoom) { _zoomOnTouchDown = zoom; }
    virtual float getScaleRatio() const { return _scaleRatio; }
    // Also a plain store, with no layout or rescaling at the moment of the call.
    virtual void setScaleRatio(float ratio) { _scaleRatio = ratio; }
    virtual const Vec2& getLabelAnchorPoint() const { return _labelAnchorPoint; }
    virtual void setLabelAnchorPoint(const Vec2& point);
    virtual int getVerticalMargin() const { return _marginV; }
    virtual int getHorizontalMargin() const { return _marginH; }

    const std::string& getCurrentTitle() const { return _currentTitle; }
    bool isPushed() const { return _isPushed; }

protected:
    // Protected, so outside code goes through create, while subclasses can still be built with new
    // inside their own factories.
    ControlButton();

    bool _isPushed = false;
    bool _parentInited = false;
    bool _doesAdjustBackgroundImage = false;
    std::string _currentTitle;
    Color3B _currentTitleColor = Color3B::WHITE;
    // A raw pointer that holds a reference: whoever replaces it must retain the new label and
    // release the old one, or the count goes wrong.
    Node* _titleLabel = nullptr;              // retained
    Scale9Sprite* _backgroundSprite = nullptr; // retained
    Size _preferredSize;
    bool _zoomOnTouchDown = false;
    float _scaleRatio = 0.0f;
    Vec2 _labelAnchorPoint;
    // The keys are plain ints, so a State value is converted before it is used as an index.
    std::unordered_map<int, std::string> _titleDispatchTable;
    std::unordered_map<int, Color3B> _titleColorDispatchTable;
    Map<int, Node*> _titleLabelDispatchTable;
    Map<int, Scale9Sprite*> _backgroundSpriteDispatchTable;
    // Starting margins between label and background edge, 2 vertically and 8 horizontally, until
    // setMargins replaces them.
    int _marginV = 2;
    int _marginH = 8;
};

} // namespace engine::extension
