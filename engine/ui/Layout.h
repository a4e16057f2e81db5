#pragma once

#include "math/Rect.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"
#include "renderer/OpenGL.h"
#include "text/Color3B.h"
#include "ui/TextureResType.h"
#include "ui/Widget.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class DrawNode;
class LayerColor;
class LayerGradient;

namespace ui {

class LayoutExecutant;

// The widget container: an optional background (colour, gradient, image or nine-slice image),
// optional clipping of its children to its rectangle (stencil or scissor), placement of its
// widget children by its layout type, and focus moving between its children.
class Layout : public Widget
{
public:
    // Layout files give these as numbers, so values outside the lists can occur.
    enum class Type : std::int32_t
    {
        ABSOLUTE = 0,
        VERTICAL = 1,
        HORIZONTAL = 2,
        RELATIVE = 3,
    };
    enum class ClippingType : std::int32_t
    {
        STENCIL = 0,
        SCISSOR = 1,
    };
    enum class BackGroundColorType : std::int32_t
    {
        NONE = 0,
        SOLID = 1,
        GRADIENT = 2,
    };

    static Layout* create();

    ~Layout() override;

    std::string getDescription() const override;
    // Widget children get the layout parameter the layout type reads before they are added.
    void addChild(Node* child) override;
    void addChild(Node* child, std::int32_t localZOrder) override;
    void addChild(Node* child, std::int32_t localZOrder, std::int32_t tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Also places the children when they need it.
    void sortAllChildren() override;
    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using Node::visit;
    bool init() override;
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled() const { return _clippingEnabled; }
    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return _layoutType; }
    // Places the children once after each change; nothing while nothing changed.
    virtual void doLayout();

    void setClippingType(ClippingType type);
    ClippingType getClippingType() const { return _clippingType; }
    // The scissor box in world points, cut to the box of the nearest clipping layout above.
    const Rect& getClippingRect();
    // The number of stencil-clipping layouts whose drawing is under way, less one.
    static std::int32_t getStencilLayer();

    virtual void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return _backGroundScale9Enabled; }
    // An empty name leaves the background as it is.
    virtual void setBackGroundImage(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
    virtual void setBackGroundImageCapInsets(const Rect& capInsets);
    const Rect& getBackGroundImageCapInsets() const { return _backGroundImageCapInsets; }
    virtual void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    virtual void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return _backGroundColor; }
    virtual void setBackGroundColor(const Color3B& startColor, const Color3B& endColor);
    const Color3B& getBackGroundStartColor() const { return _startColor; }
    const Color3B& getBackGroundEndColor() const { return _endColor; }
    virtual void setBackGroundColorOpacity(std::uint8_t opacity);
    std::uint8_t getBackGroundColorOpacity() const { return _backGroundColorOpacity; }
    virtual void setBackGroundColorVector(const Vec2& vector);
    const Vec2& getBackGroundColorVector() const { return _alongVector; }
    virtual void setBackGroundImageColor(const Color3B& color);
    const Color3B& getBackGroundImageColor() const { return _backGroundImageColor; }
    const Size& getBackGroundImageTextureSize() const { return _backGroundImageTextureSize; }
    // A Sprite or a nine-slice sprite; null until an image is set.
    Node* getBackGroundImage() const { return _backGroundImage; }
    LayerColor* getColorLayer() const { return _colorRender; }
    LayerGradient* getGradientLayer() const { return _gradientRender; }
    // Exists while stencil clipping is on.
    DrawNode* getClippingStencil() const { return _clippingStencil; }

    void setLoopFocus(bool loop) { _loopFocus = loop; }
    bool isLoopFocus() const { return _loopFocus; }
    void setPassFocusToChild(bool pass) { _passFocusToChild = pass; }
    bool isPassFocusToChild() const { return _passFocusToChild; }

    // Focus search within the children; positions count every child, widget or not.
    Widget* passFocusToChild(FocusDirection direction, Widget* current);
    Widget* getNextFocusedWidget(FocusDirection direction, Widget* current);
    Widget* getPreviousFocusedWidget(FocusDirection direction, Widget* current);
    int nearestChildIndex(FocusDirection direction, Widget* base);
    int farthestChildIndex(FocusDirection direction, Widget* base);
    // Binds `onPassFocusToChild` to the nearest or the farthest search for the direction.
    void chooseFocusSearch(FocusDirection direction, Widget* previous);
    bool isLastInContainer(Widget* widget, FocusDirection direction);
    bool hasLoopingAncestorFor(Widget* widget, FocusDirection direction);
    bool hasFocusEnabledChild();
    int firstFocusEnabledChildIndex();
    // The first widget child from `index` on, wrapping round to the start; null when none.
    Widget* widgetChildFrom(int index);
    static Widget* firstPlainWidget(Layout* layout);
    Size getSummedChildSize();
    static Vec2 getWorldMidPoint(Widget* widget);
    float nearestDescendantDistance(Widget* base);
    float farthestDescendantDistance(Widget* base);

    // Picks the position of the child that takes the focus when it is passed into the layout.
    std::function<int(FocusDirection direction, Widget* base)> onPassFocusToChild;

protected:
    Layout();

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;
    bool isLayoutWidget() const override { return true; }
    bool isClippingChildren() const override { return _clippingEnabled; }

private:
    void supplyLayoutParameter(Widget* child);
    void addBackGroundImage();
    void removeBackGroundImage();
    void placeBackGroundImage();
    void updateStencilShape();
    void stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated);
    void scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated);
    void onBeforeVisitStencil();
    void onAfterDrawStencil();
    void onAfterVisitStencil();
    void onBeforeVisitScissor();
    void onAfterVisitScissor();
    Layout* findClippingParent();
    int childPosition(Widget* widget);
    Widget* focusOnChild(FocusDirection direction, Widget* losing, Widget* gaining);
    Widget* leaveLayout(FocusDirection direction, Widget* current);
    Widget* endOfSearch(Widget* widget);

    bool _clippingEnabled = false;
    bool _backGroundScale9Enabled = false;
    Node* _backGroundImage = nullptr; // protected child
    std::string _backGroundImageFileName;
    Rect _backGroundImageCapInsets;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    TextureResType _bgImageTexType = TextureResType::LOCAL;
    LayerColor* _colorRender = nullptr;       // protected child
    LayerGradient* _gradientRender = nullptr; // protected child
    Color3B _backGroundColor = Color3B(255, 255, 255);
    Color3B _startColor = Color3B(255, 255, 255);
    Color3B _endColor = Color3B(255, 255, 255);
    Vec2 _alongVector = Vec2(0.0f, -1.0f);
    std::uint8_t _backGroundColorOpacity = 255;
    Size _backGroundImageTextureSize;
    Type _layoutType = Type::ABSOLUTE;
    ClippingType _clippingType = ClippingType::STENCIL;
    DrawNode* _clippingStencil = nullptr; // retained
    Rect _clippingRect;
    Layout* _clippingParent = nullptr; // an ancestor; not retained
    bool _doLayoutDirty = true;
    bool _clippingRectDirty = true;

    GLboolean _currentStencilEnabled = GL_FALSE;
    GLuint _currentStencilWriteMask = ~0u;
    GLenum _currentStencilFunc = GL_ALWAYS;
    GLint _currentStencilRef = 0;
    GLuint _currentStencilValueMask = ~0u;
    GLenum _currentStencilFail = GL_KEEP;
    GLenum _currentStencilPassDepthFail = GL_KEEP;
    GLenum _currentStencilPassDepthPass = GL_KEEP;
    GLboolean _currentDepthWriteMask = GL_TRUE;
    // This layer has no bit of its own on the surface; it clips nothing.
    bool _stencilLayerOverflow = false;
    GLboolean _scissorWasEnabled = GL_FALSE;
    GLint _savedScissorBox[4] = {0, 0, 0, 0};

    Color3B _backGroundImageColor = Color3B(255, 255, 255);
    std::uint8_t _backGroundImageOpacity = 255;
    LayoutExecutant* _curLayoutExecutant = nullptr; // retained
    GLuint _stencilLayerMask = 0; // this layer's bit and every bit below it
    // Made at the first stencil visit: a group command needs the director, a layout does not.
    std::unique_ptr<GroupCommand> _groupCommand;
    CustomCommand _beforeVisitCmdStencil;
    CustomCommand _afterDrawStencilCmd;
    CustomCommand _afterVisitCmdStencil;
    CustomCommand _beforeVisitCmdScissor;
    CustomCommand _afterVisitCmdScissor;
    bool _loopFocus = false;
    bool _passFocusToChild = true;
};

} // namespace ui
} // namespace engine
