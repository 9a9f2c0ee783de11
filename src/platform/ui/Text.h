// A UI text label: a string with line breaks ("\n"), rich-text colour tags (<color=#rrggbb> ...
// </color>), size, colour and alignment within the element. Drawn by the UI drawer with the
// system DejaVu Sans font (Latin-1 characters; others show as '?').
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;          // canvas units from the font's ascender to its descender, 1..300
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    float lineSpacing = 1.f;    // multiple of the font's line height, > 0

    FIELDS_WITH_BASE(Text, Graphic, text, fontSize, alignment, supportRichText, horizontalOverflow, lineSpacing)
};

}  // namespace engine

ENUM_NAMES(engine::TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight)
ENUM_NAMES(engine::HorizontalWrapMode, Wrap, Overflow)
