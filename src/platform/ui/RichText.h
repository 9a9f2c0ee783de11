// Splits a label's text into runs of one colour each, reading <color=#rrggbb>, <color=#rrggbbaa>
// and a few colour names (<color=red>), closed by </color>; tags nest. A malformed tag, or a
// </color> with nothing open, stays in the text as written; an unclosed tag colours to the end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

// A piece of a label in one colour; `text` views the string that was parsed.
struct TextRun {
    std::string_view text;
    Color color;
};

// Fills `out` (cleared first) with the runs of `text`; `base` is the colour outside any tag.
// Neighbouring pieces of one colour are joined when they touch in the source. Allocation-free once
// `out` has grown to the label's number of runs, so labels can be parsed every frame.
void ParseRichText(std::string_view text, Color base, std::vector<TextRun>& out);
// Reads "#rrggbb", "#rrggbbaa" or a colour name; false when it is none of them.
bool ParseTagColor(std::string_view value, Color& out);

}  // namespace engine
