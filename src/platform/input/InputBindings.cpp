/*
 * Parses the bindings file into axis, button and key bindings. Load reads the text and hands the
 * JSON to FromJson, which runs ReadSection over each of the three lists with the matching entry
 * reader. The readers signal a bad value by throwing EntryError; ReadSection catches it, logs
 * where it happened and goes on, so a mistake costs one entry and not the whole file.
 */
#include "platform/input/InputBindings.h"

#include <SDL_gamecontroller.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace engine {

namespace {

// Reads one entry; a bad value throws the reason, and the caller skips the entry.
struct EntryError {
    // Completes a line that already names the file, section and index, so it starts with the field
    // at fault.
    std::string why;
};

// A missing field means the Virtual layer, while an empty array is accepted and feeds no layer.
std::vector<InputLayerId> ReadLayers(const nlohmann::json& e) {
    std::vector<InputLayerId> out;
    auto it = e.find("layers");
    if (it == e.end()) return {InputLayerId::Virtual};
    if (!it->is_array()) throw EntryError{"\"layers\": expected an array of layer names"};
    for (auto& l : *it) {
        InputLayerId id;
        // The type test must come first: get on a value that is not a string throws the JSON
        // library's own exception, which ReadSection does not catch.
        if (!l.is_string() || !EnumFromName(l.get<std::string>(), id))
            throw EntryError{"\"layers\": no layer " + l.dump() + " (Virtual or Touch)"};
        out.push_back(id);
    }
    return out;
}

KeyCode ReadKey(const nlohmann::json& k, const char* field) {
    KeyCode code;
    if (!k.is_string() || !KeyCodeFromName(k.get<std::string>(), code))
        throw EntryError{std::string("\"") + field + "\": no key " + k.dump()};
    return code;
}

// A missing field is an empty list, but one bad key name rejects the whole entry.
std::vector<KeyCode> ReadKeys(const nlohmann::json& e, const char* field) {
    std::vector<KeyCode> out;
    auto it = e.find(field);
    if (it == e.end()) return out;
    if (!it->is_array()) throw EntryError{std::string("\"") + field + "\": expected an array of key names"};
    for (auto& k : *it) out.push_back(ReadKey(k, field));
    return out;
}

std::vector<int> ReadGamepadButtons(const nlohmann::json& e) {
    std::vector<int> out;
    auto it = e.find("gamepad");
    if (it == e.end()) return out;
    if (!it->is_array()) throw EntryError{"\"gamepad\": expected an array of button names"};
    for (auto& b : *it) {
        // SDL answers an unknown name with the invalid value, so both kinds of mistake meet in one
        // test. Nothing invalid may get through, because PollInput indexes its pad array with
        // these numbers unchecked.
        int button = b.is_string() ? SDL_GameControllerGetButtonFromString(b.get<std::string>().c_str())
                                   : SDL_CONTROLLER_BUTTON_INVALID;
        if (button == SDL_CONTROLLER_BUTTON_INVALID) throw EntryError{"\"gamepad\": no button " + b.dump()};
        out.push_back(button);
    }
    return out;
}

std::string ReadName(const nlohmann::json& e) {
    auto it = e.find("name");
    if (it == e.end() || !it->is_string() || it->get<std::string>().empty())
        throw EntryError{"\"name\": expected a non-empty string"};
    return it->get<std::string>();
}

float ReadPositive(const nlohmann::json& e, const char* field, float fallback) {
    auto it = e.find(field);
    if (it == e.end()) return fallback;
    // Zero is refused along with negative numbers; a stick is reversed with invertGamepad, not
    // with a negative scale.
    if (!it->is_number() || !(it->get<float>() > 0.f))
        throw EntryError{std::string("\"") + field + "\": expected a number above 0"};
    return it->get<float>();
}

// Optional fields that are absent keep the defaults of AxisBinding; only the name is required. Any
// error drops the axis with all its sources, so it never binds half read.
AxisBinding ReadAxis(const nlohmann::json& e) {
    AxisBinding a;
    a.layers = ReadLayers(e);
    a.name = ReadName(e);
    a.negative = ReadKeys(e, "negative");
    a.positive = ReadKeys(e, "positive");
    if (auto it = e.find("gamepadAxis"); it != e.end()) {
        a.gamepadAxis = it->is_string() ? SDL_GameControllerGetAxisFromString(it->get<std::string>().c_str())
                                        : SDL_CONTROLLER_AXIS_INVALID;
        // The invalid value is -1, the same number that means no gamepad axis, so without this
        // error a misspelt name would quietly bind no stick.
        if (a.gamepadAxis == SDL_CONTROLLER_AXIS_INVALID) throw EntryError{"\"gamepadAxis\": no axis " + it->dump()};
    }
    if (auto it = e.find("invertGamepad"); it != e.end()) {
        if (!it->is_boolean()) throw EntryError{"\"invertGamepad\": expected true or false"};
        a.invertGamepad = it->get<bool>();
    }
    a.gamepadScale = ReadPositive(e, "gamepadScale", a.gamepadScale);
    if (auto it = e.find("mouse"); it != e.end()) {
        // A value that is not a string becomes empty text and so ends in the error branch below.
        std::string m = it->is_string() ? it->get<std::string>() : "";
        if (m == "x") a.mouseAxis = 0;
        else if (m == "y") a.mouseAxis = 1;
        else throw EntryError{"\"mouse\": expected \"x\" or \"y\""};
    }
    if (auto it = e.find("mouseButton"); it != e.end()) a.mouseButton = ReadKey(*it, "mouseButton");
    a.mouseSensitivity = ReadPositive(e, "mouseSensitivity", a.mouseSensitivity);
    return a;
}

ButtonBinding ReadButton(const nlohmann::json& e) {
    ButtonBinding b;
    b.layers = ReadLayers(e);
    b.name = ReadName(e);
    b.keys = ReadKeys(e, "keys");
    b.gamepadButtons = ReadGamepadButtons(e);
    return b;
}

KeyBinding ReadKeyBinding(const nlohmann::json& e) {
    KeyBinding k;
    auto it = e.find("key");
    // Unlike the other lists, the key has no usable default: without it the gamepad buttons would
    // stand for nothing.
    if (it == e.end()) throw EntryError{"\"key\": missing"};
    k.key = ReadKey(*it, "key");
    k.gamepadButtons = ReadGamepadButtons(e);
    return k;
}

// Appends each good entry to the output in file order. A missing section is fine and leaves the
// list empty; one of the wrong type is logged and skipped.
template <class T, class F>
void ReadSection(const nlohmann::json& j, const char* section, const std::string& path, std::vector<T>& out, F read) {
    auto it = j.find(section);
    if (it == j.end()) return;
    if (!it->is_array()) {
        Log::Error(path + ": \"" + section + "\": expected an array");
        return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& e = (*it)[i];
        // The index counts from 0 and includes skipped entries, so it matches the position in the
        // file: the third axis is always axes[2].
        std::string where = path + ": " + section + "[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            Log::Error(where + ": expected an object");
            continue;
        }
        try {
            // The entry is appended only after its reader returns, so a throw leaves the list as
            // it was.
            out.push_back(read(e));
        } catch (const EntryError& err) {
            Log::Error(where + ": " + err.why);
        }
    }
}

}  // namespace

InputBindings InputBindings::FromJson(const nlohmann::json& j, const std::string& displayPath) {
    InputBindings b;
    if (!j.is_object()) {
        Log::Error(displayPath + ": expected an object with \"axes\", \"buttons\" and \"keys\"");
        return b;
    }
    ReadSection(j, "axes", displayPath, b.axes, ReadAxis);
    ReadSection(j, "buttons", displayPath, b.buttons, ReadButton);
    ReadSection(j, "keys", displayPath, b.keys, ReadKeyBinding);
    return b;
}

InputBindings InputBindings::Load(const std::string& fullPath, const std::string& displayPath) {
    std::ifstream in(fullPath);
    if (!in) {
        Log::Error(displayPath + ": cannot be read; no keyboard or gamepad bindings");
        return {};
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        Log::Error(displayPath + ": not valid JSON; no keyboard or gamepad bindings");
        return {};
    }
    return FromJson(j, displayPath);
}

}  // namespace engine
