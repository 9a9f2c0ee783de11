/*
 * Converts message arguments between the Value variant, the C++ types handlers take, and text. The
 * ValueAs overloads test the held alternative and write the output only on success. ParseValue
 * picks the narrowest type that consumes the whole text, while ParseNumber accepts only floats.
 */
#include "platform/core/Value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/GameObject.h"

namespace engine {

bool ValueAs(const Value& v, bool& out) {
    if (auto* b = std::get_if<bool>(&v)) return out = *b, true;
    if (auto* i = std::get_if<int>(&v)) return out = *i != 0, true;
    return false;
}
bool ValueAs(const Value& v, int& out) {
    if (auto* i = std::get_if<int>(&v)) return out = *i, true;
    if (auto* b = std::get_if<bool>(&v)) return out = *b ? 1 : 0, true;
    return false;
}
bool ValueAs(const Value& v, float& out) {
    // There is no way back: a float, even 2.0, does not fit an int or bool handler.
    if (auto* f = std::get_if<float>(&v)) return out = *f, true;
    if (auto* i = std::get_if<int>(&v)) return out = float(*i), true;
    return false;
}
bool ValueAs(const Value& v, std::string& out) {
    if (auto* s = std::get_if<std::string>(&v)) return out = *s, true;
    return false;
}
bool ValueAs(const Value& v, GameObject*& out) {
    if (auto* r = std::get_if<Ref<GameObject>>(&v)) return out = r->get(), true;
    // An empty argument counts as a null object, so this succeeds where the other overloads fail.
    if (std::holds_alternative<std::monostate>(v)) return out = nullptr, true;
    return false;
}

std::string ValueToString(const Value& v) {
    struct V {
        std::string operator()(std::monostate) const { return "(none)"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const {
            char buf[32];
            // Writes the shortest text that reads back as the same float, such as 0.1, with no
            // terminator; r.ptr marks its end.
            auto r = std::to_chars(buf, buf + sizeof buf, f);
            return std::string(buf, r.ptr);
        }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const Ref<GameObject>& g) const { return g ? g->name : "null"; }
    };
    return std::visit(V{}, v);
}

bool ParseNumber(std::string_view text, float& out) {
    float v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Stopping early means trailing text, as in "1.5x". The finite test is needed because
    // from_chars also accepts "inf" and "nan".
    if (ec != std::errc() || p != text.data() + text.size() || text.empty() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

Value ParseValue(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    int i = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
    // Integers go first, so "3" stays an int. "3.0" stops at the dot and "3000000000" overflows a
    // 32-bit int, so both become floats below.
    if (ec == std::errc() && p == text.data() + text.size() && !text.empty()) return i;
    float f = 0;
    auto [p2, ec2] = std::from_chars(text.data(), text.data() + text.size(), f);
    if (ec2 == std::errc() && p2 == text.data() + text.size() && !text.empty()) return f;
    return text;
}

}  // namespace engine
