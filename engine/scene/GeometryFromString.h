#pragma once

#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"

#include <string>
#include <vector>

namespace engine {

// The text forms of sprite sheets: a point "{x,y}", a size "{w,h}" and a rectangle
// "{{x,y},{w,h}}". Numbers read as atof reads them; any malformed text gives zero.
Vec2 PointFromString(const std::string& text);
Size SizeFromString(const std::string& text);
Rect RectFromString(const std::string& text);

// The two non-empty parts of the first brace pair of "{a,b}"; false (and `parts` empty) when
// the text is not of that form.
bool splitWithForm(const std::string& text, std::vector<std::string>& parts);

} // namespace engine
