/*
 * Cuts a label into coloured runs in one pass from left to right. No characters are copied: the
 * runs point into the caller's string, which must outlive them and stay unchanged. ParseTagColor
 * decides whether an opening tag is consumed or kept as text.
 */
#include "platform/ui/RichText.h"

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Named {
    std::string_view name;
    Color color;
};
constexpr Named kNames[] = {
    {"red", {1, 0, 0, 1}},     {"green", {0, 0.5f, 0, 1}}, {"blue", {0, 0, 1, 1}},     {"white", {1, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},   {"yellow", {1, 0.92f, 0.016f, 1}}, {"orange", {1, 0.65f, 0, 1}},
    {"lime", {0, 1, 0, 1}},    {"grey", {0.5f, 0.5f, 0.5f, 1}},   {"cyan", {0, 1, 1, 1}},
};

}  // namespace

// One pair of matching quotes is dropped first. Hex digits may be in either case, but names must
// match exactly; on failure `out` is left untouched.
bool ParseTagColor(std::string_view v, Color& out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        if (v.size() != 7 && v.size() != 9) return false;
        float c[4] = {1, 1, 1, 1};
        // Each step reads the two digits after position i. For "#ff8000" the steps 0, 2 and 4 give
        // 255, 128 and 0, so 1, about 0.5 and 0; alpha keeps its 1 unless a fourth pair follows.
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            int hi = HexDigit(v[i + 1]), lo = i + 2 < v.size() ? HexDigit(v[i + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            c[i / 2] = float(hi * 16 + lo) / 255.f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    for (const Named& n : kNames)
        if (n.name == v) {
            out = n.color;
            return true;
        }
    return false;
}

void ParseRichText(std::string_view text, Color base, std::vector<TextRun>& out) {
    out.clear();
    // Open tags' colours; the innermost is the last. Small and reused: labels nest a tag or two.
    Color stack[16];
    int depth = 0;
    auto current = [&] { return depth ? stack[depth - 1] : base; };
    auto append = [&](std::string_view s) {
        if (s.empty()) return;
        Color c = current();
        // Joins only when the new piece starts where the last one ends, so "a < b", appended in
        // three pieces, comes out as one run. A consumed tag leaves a gap and so starts a new run.
        if (!out.empty() && out.back().color == c && out.back().text.data() + out.back().text.size() == s.data())
            out.back().text = std::string_view(out.back().text.data(), out.back().text.size() + s.size());
        else
            out.push_back({s, c});
    };
    size_t i = 0;
    while (i < text.size()) {
        size_t lt = text.find('<', i);
        if (lt == std::string_view::npos) {
            append(text.substr(i));
            break;
        }
        append(text.substr(i, lt - i));
        size_t gt = text.find('>', lt);
        // Without a closing '>' the tag is empty, matches neither branch and leaves the '<' as
        // text.
        std::string_view tag = gt == std::string_view::npos ? std::string_view{} : text.substr(lt + 1, gt - lt - 1);
        Color c;
        // The depth test keeps writes inside the 16 stack entries; a colour tag nested deeper
        // stays in the text.
        if (tag.starts_with("color=") && depth < 16 && ParseTagColor(tag.substr(6), c)) {
            stack[depth++] = c;
            i = gt + 1;
        } else if (tag == "/color" && depth > 0) {
            --depth;
            i = gt + 1;
        } else {
            append(text.substr(lt, 1));  // not a tag we read: the '<' is text
            // Moves on by one character only, so in "<<color=red>" the second '<' is still read as
            // a tag.
            i = lt + 1;
        }
    }
}

}  // namespace engine
