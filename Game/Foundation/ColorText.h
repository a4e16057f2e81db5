#pragma once

#include "text/Color3B.h"

#include <string>

// "r,g,b" in decimal. Each number keeps its low 8 bits; components the text does not give are 0.
engine::Color3B ParseColor3B(const std::string& text);
// The form ParseColor3B reads, for example "255,128,0".
std::string Color3BToString(const engine::Color3B& color);
