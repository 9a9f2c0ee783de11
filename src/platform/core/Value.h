// One argument of a named message, a persistent listener or a script `call`:
// nothing, a bool, an int, a float, a string or an object.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "platform/core/Object.h"

namespace engine {

class GameObject;

using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>>;

// Reads an argument as the type a handler takes. Ints widen to float, bools and ints convert
// to each other; anything else that does not fit returns false and leaves `out` alone.
bool ValueAs(const Value& v, bool& out);
bool ValueAs(const Value& v, int& out);
bool ValueAs(const Value& v, float& out);
bool ValueAs(const Value& v, std::string& out);
bool ValueAs(const Value& v, GameObject*& out);
std::string ValueToString(const Value& v);
// Parses script text: true/false, an integer, a number, otherwise the text itself.
Value ParseValue(const std::string& text);
// A whole finite number and nothing else ("1.5", "-2", "3e2"); false leaves `out` alone.
bool ParseNumber(std::string_view text, float& out);

}  // namespace engine
