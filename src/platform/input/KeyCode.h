// Keys and mouse buttons that game code and the bindings name (KeyCode::Escape, KeyCode::C ...).
// Mouse0 is the left button, Mouse1 the right, Mouse2 the middle.
#pragma once

#include <SDL_keycode.h>

#include "platform/core/Reflection.h"

namespace engine {

enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    Delete,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    BackQuote,
    Minus,
    Equals,
    Comma,
    Period,
    Slash,
    Mouse0,
    Mouse1,
    Mouse2,
    Count
};

// The key an SDL key code stands for; KeyCode::None for keys the game has no name for.
KeyCode KeyCodeFromSdl(SDL_Keycode key);
// The mouse button an SDL button index stands for (SDL_BUTTON_LEFT ...), or None.
KeyCode KeyCodeFromMouseButton(int sdlButton);
// A key by its member name ("Escape", "C", "Mouse0"); false when there is none.
bool KeyCodeFromName(std::string_view name, KeyCode& out);

}  // namespace engine

ENUM_NAMES(engine::KeyCode, None, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z, Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, Space, Return, Escape, Tab, Backspace, Delete, LeftArrow, RightArrow, UpArrow, DownArrow, LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, BackQuote, Minus, Equals, Comma, Period, Slash, Mouse0, Mouse1, Mouse2)
