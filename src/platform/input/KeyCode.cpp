/*
 * Translates SDL key codes, SDL mouse buttons and key names into KeyCode values. The three
 * functions are independent and keep no state. The SDL conversions answer None for input they do
 * not map, while the name lookup reports failure through its result.
 */
#include "platform/input/KeyCode.h"

#include <SDL_mouse.h>

namespace engine {

KeyCode KeyCodeFromSdl(SDL_Keycode key) {
    // The offsets work because letters are consecutive in both enumerations: SDLK_c - SDLK_a is 2,
    // and A + 2 is C. Reordering the letters, digits or function keys in KeyCode would break these
    // three lines.
    if (key >= SDLK_a && key <= SDLK_z) return KeyCode(int(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_BACKQUOTE: return KeyCode::BackQuote;
        case SDLK_MINUS: return KeyCode::Minus;
        case SDLK_EQUALS: return KeyCode::Equals;
        case SDLK_COMMA: return KeyCode::Comma;
        case SDLK_PERIOD: return KeyCode::Period;
        case SDLK_SLASH: return KeyCode::Slash;
        // The phone's back key arrives as Escape, as the game expects.
        case SDLK_AC_BACK: return KeyCode::Escape;
        default: return KeyCode::None;
    }
}

KeyCode KeyCodeFromMouseButton(int sdlButton) {
    // SDL numbers the middle button before the right one, while KeyCode puts the right one first,
    // so a plain offset would swap them.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return KeyCode::Mouse0;
        case SDL_BUTTON_RIGHT: return KeyCode::Mouse1;
        case SDL_BUTTON_MIDDLE: return KeyCode::Mouse2;
        default: return KeyCode::None;
    }
}

bool KeyCodeFromName(std::string_view name, KeyCode& out) {
    KeyCode k;
    // None is among the registered names but is no key, so it is refused like an unknown one; out
    // keeps its old value on failure.
    if (!EnumFromName(name, k) || k == KeyCode::None || k == KeyCode::Count) return false;
    out = k;
    return true;
}

}  // namespace engine
