#pragma once

#include "math/Size.h"
#include "ui/TextureResType.h"

#include <string>

namespace engine {
class Node;
class Sprite;
namespace extension {
class Scale9Sprite;
}

namespace ui {

// Loading of the image widgets' renderers. Art that cannot be found shows the engine's error
// image, so that a missing picture is seen rather than drawn as a blank; a kind other than
// LOCAL or PLIST loads nothing.
namespace WidgetImage {

void load(Sprite* sprite, const std::string& name, TextureResType type);
void load(extension::Scale9Sprite* sprite, const std::string& name, TextureResType type);
// `renderer` is a nine-slice sprite when `scale9` is set, else a plain sprite.
void load(Node* renderer, bool scale9, const std::string& name, TextureResType type);

// Fits a renderer to a widget of `size` by scaling and centres it; a widget that ignores its
// size shows the renderer unscaled. A renderer without area is left unscaled where it is.
void fitByScale(Node* renderer, bool ignoreSize, const Size& size);

} // namespace WidgetImage
} // namespace ui
} // namespace engine
