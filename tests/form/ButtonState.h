// SPDX-License-Identifier: MIT
#pragma once

// The program's enabling states, as the tests read them off the buttons and
// the timer and as the program's model holds them; Other is none of the four.
enum class ButtonState { Idle, Manual, Auto, AutoFailed, Other };

inline const char* Name(ButtonState state)
{
    switch (state) {
    case ButtonState::Idle: return "Idle";
    case ButtonState::Manual: return "Manual";
    case ButtonState::Auto: return "Auto";
    case ButtonState::AutoFailed: return "AutoFailed";
    case ButtonState::Other: break;
    }
    return "Other";
}
