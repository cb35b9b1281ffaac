#pragma once
// Names of input devices, device kinds, axes, buttons, keys and POV hats. They are the
// words of the control-map console commands and of saved control maps.
#include <cstdint>
#include <iosfwd>

namespace kelo::ruv::io {

enum InputDeviceTypes : std::int32_t {
    IDTUndefined = 0,
    IDTMouse = 1,
    IDTGameController = 2,
    IDTKeyboard = 3,
};

// One device, or a set of devices as bits.
enum InputDeviceFlags : std::int32_t {
    IDFNone = 0,
    IDFMouse = 1,
    IDFKeyboard = 2,
    IDFGameController_0 = 1 << 2,
    IDFGameController_1 = 1 << 3,
    IDFGameController_2 = 1 << 4,
    IDFGameController_3 = 1 << 5,
    IDFGameController_4 = 1 << 6,
    IDFGameController_5 = 1 << 7,
    IDFGameController_6 = 1 << 8,
    IDFGameController_7 = 1 << 9,
    IDFAll = -1,
};

enum InputDeviceAxes : std::int32_t {
    IDAxis_0 = 0,
    IDAxis_1,
    IDAxis_2,
    IDAxis_3,
    IDAxis_4,
    IDAxis_5,
    IDAxis_6,
    IDAxis_7,
    IDAxis_8,
    IDAxis_9,
    IDAxis_10,
    IDAxis_11,
    IDAxis_12,
    IDAxis_13,
    IDAxis_14,
    IDAxis_None = 15,
};

// One bit per button; 0 is no button.
enum InputDeviceButtons : std::uint32_t {
    IDButton_None = 0,
    IDButton_0 = 1u << 0,
    IDButton_1 = 1u << 1,
    IDButton_2 = 1u << 2,
    IDButton_3 = 1u << 3,
    IDButton_4 = 1u << 4,
    IDButton_5 = 1u << 5,
    IDButton_6 = 1u << 6,
    IDButton_7 = 1u << 7,
    IDButton_8 = 1u << 8,
    IDButton_9 = 1u << 9,
    IDButton_10 = 1u << 10,
    IDButton_11 = 1u << 11,
    IDButton_12 = 1u << 12,
    IDButton_13 = 1u << 13,
    IDButton_14 = 1u << 14,
    IDButton_15 = 1u << 15,
    IDButton_16 = 1u << 16,
    IDButton_17 = 1u << 17,
    IDButton_18 = 1u << 18,
    IDButton_19 = 1u << 19,
    IDButton_20 = 1u << 20,
    IDButton_21 = 1u << 21,
    IDButton_22 = 1u << 22,
    IDButton_23 = 1u << 23,
    IDButton_24 = 1u << 24,
    IDButton_25 = 1u << 25,
    IDButton_26 = 1u << 26,
    IDButton_27 = 1u << 27,
    IDButton_28 = 1u << 28,
    IDButton_29 = 1u << 29,
    IDButton_30 = 1u << 30,
    IDButton_31 = 1u << 31,
};

enum InputDevicePOVs : std::int32_t {
    IDPOV_0 = 0,
    IDPOV_1 = 1,
    IDPOV_2 = 2,
};

// Keyboard scan codes; codes without a name have no enumerator.
enum InputDeviceKeys : std::int32_t {
    IDKey_None = 0,
    IDKey_Escape = 1,
    IDKey_1 = 2,
    IDKey_2 = 3,
    IDKey_3 = 4,
    IDKey_4 = 5,
    IDKey_5 = 6,
    IDKey_6 = 7,
    IDKey_7 = 8,
    IDKey_8 = 9,
    IDKey_9 = 10,
    IDKey_0 = 11,
    IDKey_Minus = 12,
    IDKey_Equals = 13,
    IDKey_Backspace = 14,
    IDKey_Tab = 15,
    IDKey_Q = 16,
    IDKey_W = 17,
    IDKey_E = 18,
    IDKey_R = 19,
    IDKey_T = 20,
    IDKey_Y = 21,
    IDKey_U = 22,
    IDKey_I = 23,
    IDKey_O = 24,
    IDKey_P = 25,
    IDKey_LeftBracket = 26,
    IDKey_RightBracket = 27,
    IDKey_Enter = 28,
    IDKey_LeftCtrl = 29,
    IDKey_A = 30,
    IDKey_S = 31,
    IDKey_D = 32,
    IDKey_F = 33,
    IDKey_G = 34,
    IDKey_H = 35,
    IDKey_J = 36,
    IDKey_K = 37,
    IDKey_L = 38,
    IDKey_Semicolon = 39,
    IDKey_Apostrophe = 40,
    IDKey_Grave = 41,
    IDKey_LeftShift = 42,
    IDKey_Backslash = 43,
    IDKey_Z = 44,
    IDKey_X = 45,
    IDKey_C = 46,
    IDKey_V = 47,
    IDKey_B = 48,
    IDKey_N = 49,
    IDKey_M = 50,
    IDKey_Comma = 51,
    IDKey_Period = 52,
    IDKey_Slash = 53,
    IDKey_RightShift = 54,
    IDKey_Multiply = 55,
    IDKey_LeftAlt = 56,
    IDKey_Space = 57,
    IDKey_Capital = 58,
    IDKey_F1 = 59,
    IDKey_F2 = 60,
    IDKey_F3 = 61,
    IDKey_F4 = 62,
    IDKey_F5 = 63,
    IDKey_F6 = 64,
    IDKey_F7 = 65,
    IDKey_F8 = 66,
    IDKey_F9 = 67,
    IDKey_F10 = 68,
    IDKey_Numlock = 69,
    IDKey_ScrollLock = 70,
    IDKey_Numpad7 = 71,
    IDKey_Numpad8 = 72,
    IDKey_Numpad9 = 73,
    IDKey_Subtract = 74,
    IDKey_Numpad4 = 75,
    IDKey_Numpad5 = 76,
    IDKey_Numpad6 = 77,
    IDKey_Add = 78,
    IDKey_Numpad1 = 79,
    IDKey_Numpad2 = 80,
    IDKey_Numpad3 = 81,
    IDKey_Numpad0 = 82,
    IDKey_Decimal = 83,
    IDKey_OEM_102 = 86,
    IDKey_F11 = 87,
    IDKey_F12 = 88,
    IDKey_F13 = 100,
    IDKey_F14 = 101,
    IDKey_F15 = 102,
    IDKey_Kana = 112,
    IDKey_Convert = 121,
    IDKey_NoConvert = 123,
    IDKey_Yen = 125,
    IDKey_NumpadEquals = 141,
    IDKey_PrevTrack = 144,
    IDKey_At = 145,
    IDKey_Colon = 146,
    IDKey_Underline = 147,
    IDKey_Kanji = 148,
    IDKey_Stop = 149,
    IDKey_Ax = 150,
    IDKey_Unlabeled = 151,
    IDKey_NextTrack = 153,
    IDKey_NumpadEnter = 156,
    IDKey_RightCtrl = 157,
    IDKey_Mute = 160,
    IDKey_Calculator = 161,
    IDKey_PlayPause = 162,
    IDKey_MediaStop = 164,
    IDKey_VolumeDown = 174,
    IDKey_VolumeUp = 176,
    IDKey_WebHome = 178,
    IDKey_NumpadComma = 179,
    IDKey_Divide = 181,
    IDKey_PrintScreen = 183,
    IDKey_RightAlt = 184,
    IDKey_Pause = 197,
    IDKey_Home = 199,
    IDKey_ArrowUp = 200,
    IDKey_PageUp = 201,
    IDKey_ArrowLeft = 203,
    IDKey_ArrowRight = 205,
    IDKey_End = 207,
    IDKey_ArrowDown = 208,
    IDKey_PageDown = 209,
    IDKey_Insert = 210,
    IDKey_Delete = 211,
    IDKey_LeftWin = 219,
    IDKey_RightWin = 220,
    IDKey_AppMenu = 221,
    IDKey_Power = 222,
    IDKey_Sleep = 223,
    IDKey_Wake = 227,
    IDKey_WebSearch = 229,
    IDKey_WebFavorites = 230,
    IDKey_WebRefresh = 231,
    IDKey_WebStop = 232,
    IDKey_WebForward = 233,
    IDKey_WebBack = 234,
    IDKey_MyComputer = 235,
    IDKey_Mail = 236,
    IDKey_MediaSelect = 237,
    IDKey_Unknown = 255,
};

// The name of a value, or null when it has none. Keys without a name, button
// combinations, flag combinations and out-of-range values have none.
const char* getInputDeviceName(InputDeviceTypes value);
const char* getInputDeviceName(InputDeviceFlags value);
const char* getInputDeviceName(InputDeviceAxes value);
const char* getInputDeviceName(InputDeviceButtons value);
const char* getInputDeviceName(InputDevicePOVs value);
const char* getInputDeviceName(InputDeviceKeys value);

// Writers: the value's name; a value without one writes "IDTUndefined" (types),
// "IDFNone" (flags) or "None" (the others).
std::ostream& operator<<(std::ostream& os, InputDeviceTypes value);
std::ostream& operator<<(std::ostream& os, InputDeviceFlags value);
std::ostream& operator<<(std::ostream& os, InputDeviceAxes value);
std::ostream& operator<<(std::ostream& os, InputDeviceButtons value);
std::ostream& operator<<(std::ostream& os, InputDevicePOVs value);
std::ostream& operator<<(std::ostream& os, InputDeviceKeys value);

// Readers: one word, compared exactly with the names. A word that is no name gives the
// default (0, and IDKey_Unknown for keys) without failing the stream; no word left fails
// the stream and gives the default as well.
std::istream& operator>>(std::istream& is, InputDeviceTypes& value);
std::istream& operator>>(std::istream& is, InputDeviceFlags& value);
std::istream& operator>>(std::istream& is, InputDeviceAxes& value);
std::istream& operator>>(std::istream& is, InputDeviceButtons& value);
std::istream& operator>>(std::istream& is, InputDevicePOVs& value);
std::istream& operator>>(std::istream& is, InputDeviceKeys& value);

} // namespace kelo::ruv::io
