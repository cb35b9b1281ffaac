#include "IO/Input/InputDeviceTypes.h"

#include <cstring>
#include <istream>
#include <ostream>
#include <string>

namespace kelo::ruv::io {

namespace {

struct NamedValue {
    std::int64_t value;
    const char* name;
};

const NamedValue typeNames[] = {
    {IDTUndefined, "IDTUndefined"}, {IDTMouse, "IDTMouse"}, {IDTGameController, "IDTGameController"},
    {IDTKeyboard, "IDTKeyboard"},
};

const NamedValue flagNames[] = {
    {IDFNone, "IDFNone"},
    {IDFMouse, "IDFMouse"},
    {IDFKeyboard, "IDFKeyboard"},
    {IDFGameController_0, "IDFGameController_0"},
    {IDFGameController_1, "IDFGameController_1"},
    {IDFGameController_2, "IDFGameController_2"},
    {IDFGameController_3, "IDFGameController_3"},
    {IDFGameController_4, "IDFGameController_4"},
    {IDFGameController_5, "IDFGameController_5"},
    {IDFGameController_6, "IDFGameController_6"},
    {IDFGameController_7, "IDFGameController_7"},
    {IDFAll, "IDFAll"},
};

const NamedValue axisNames[] = {
    {0, "IDAxis_0"},   {1, "IDAxis_1"},   {2, "IDAxis_2"},   {3, "IDAxis_3"},   {4, "IDAxis_4"},
    {5, "IDAxis_5"},   {6, "IDAxis_6"},   {7, "IDAxis_7"},   {8, "IDAxis_8"},   {9, "IDAxis_9"},
    {10, "IDAxis_10"}, {11, "IDAxis_11"}, {12, "IDAxis_12"}, {13, "IDAxis_13"}, {14, "IDAxis_14"},
    {15, "IDAxis_None"},
};

const NamedValue buttonNames[] = {
    {1ll << 0, "IDButton_0"},   {1ll << 1, "IDButton_1"},   {1ll << 2, "IDButton_2"},   {1ll << 3, "IDButton_3"},
    {1ll << 4, "IDButton_4"},   {1ll << 5, "IDButton_5"},   {1ll << 6, "IDButton_6"},   {1ll << 7, "IDButton_7"},
    {1ll << 8, "IDButton_8"},   {1ll << 9, "IDButton_9"},   {1ll << 10, "IDButton_10"}, {1ll << 11, "IDButton_11"},
    {1ll << 12, "IDButton_12"}, {1ll << 13, "IDButton_13"}, {1ll << 14, "IDButton_14"}, {1ll << 15, "IDButton_15"},
    {1ll << 16, "IDButton_16"}, {1ll << 17, "IDButton_17"}, {1ll << 18, "IDButton_18"}, {1ll << 19, "IDButton_19"},
    {1ll << 20, "IDButton_20"}, {1ll << 21, "IDButton_21"}, {1ll << 22, "IDButton_22"}, {1ll << 23, "IDButton_23"},
    {1ll << 24, "IDButton_24"}, {1ll << 25, "IDButton_25"}, {1ll << 26, "IDButton_26"}, {1ll << 27, "IDButton_27"},
    {1ll << 28, "IDButton_28"}, {1ll << 29, "IDButton_29"}, {1ll << 30, "IDButton_30"}, {1ll << 31, "IDButton_31"},
};

const NamedValue povNames[] = {{0, "IDPOV_0"}, {1, "IDPOV_1"}, {2, "IDPOV_2"}};

const NamedValue keyNames[] = {
    {1, "IDKey_Escape"},
    {2, "IDKey_1"},
    {3, "IDKey_2"},
    {4, "IDKey_3"},
    {5, "IDKey_4"},
    {6, "IDKey_5"},
    {7, "IDKey_6"},
    {8, "IDKey_7"},
    {9, "IDKey_8"},
    {10, "IDKey_9"},
    {11, "IDKey_0"},
    {12, "IDKey_Minus"},
    {13, "IDKey_Equals"},
    {14, "IDKey_Backspace"},
    {15, "IDKey_Tab"},
    {16, "IDKey_Q"},
    {17, "IDKey_W"},
    {18, "IDKey_E"},
    {19, "IDKey_R"},
    {20, "IDKey_T"},
    {21, "IDKey_Y"},
    {22, "IDKey_U"},
    {23, "IDKey_I"},
    {24, "IDKey_O"},
    {25, "IDKey_P"},
    {26, "IDKey_LeftBracket"},
    {27, "IDKey_RightBracket"},
    {28, "IDKey_Enter"},
    {29, "IDKey_LeftCtrl"},
    {30, "IDKey_A"},
    {31, "IDKey_S"},
    {32, "IDKey_D"},
    {33, "IDKey_F"},
    {34, "IDKey_G"},
    {35, "IDKey_H"},
    {36, "IDKey_J"},
    {37, "IDKey_K"},
    {38, "IDKey_L"},
    {39, "IDKey_Semicolon"},
    {40, "IDKey_Apostrophe"},
    {41, "IDKey_Grave"},
    {42, "IDKey_LeftShift"},
    {43, "IDKey_Backslash"},
    {44, "IDKey_Z"},
    {45, "IDKey_X"},
    {46, "IDKey_C"},
    {47, "IDKey_V"},
    {48, "IDKey_B"},
    {49, "IDKey_N"},
    {50, "IDKey_M"},
    {51, "IDKey_Comma"},
    {52, "IDKey_Period"},
    {53, "IDKey_Slash"},
    {54, "IDKey_RightShift"},
    {55, "IDKey_Multiply"},
    {56, "IDKey_LeftAlt"},
    {57, "IDKey_Space"},
    {58, "IDKey_Capital"},
    {59, "IDKey_F1"},
    {60, "IDKey_F2"},
    {61, "IDKey_F3"},
    {62, "IDKey_F4"},
    {63, "IDKey_F5"},
    {64, "IDKey_F6"},
    {65, "IDKey_F7"},
    {66, "IDKey_F8"},
    {67, "IDKey_F9"},
    {68, "IDKey_F10"},
    {69, "IDKey_Numlock"},
    {70, "IDKey_ScrollLock"},
    {71, "IDKey_Numpad7"},
    {72, "IDKey_Numpad8"},
    {73, "IDKey_Numpad9"},
    {74, "IDKey_Subtract"},
    {75, "IDKey_Numpad4"},
    {76, "IDKey_Numpad5"},
    {77, "IDKey_Numpad6"},
    {78, "IDKey_Add"},
    {79, "IDKey_Numpad1"},
    {80, "IDKey_Numpad2"},
    {81, "IDKey_Numpad3"},
    {82, "IDKey_Numpad0"},
    {83, "IDKey_Decimal"},
    {86, "IDKey_OEM_102"},
    {87, "IDKey_F11"},
    {88, "IDKey_F12"},
    {100, "IDKey_F13"},
    {101, "IDKey_F14"},
    {102, "IDKey_F15"},
    {112, "IDKey_Kana"},
    {121, "IDKey_Convert"},
    {123, "IDKey_NoConvert"},
    {125, "IDKey_Yen"},
    {141, "IDKey_NumpadEquals"},
    {144, "IDKey_PrevTrack"},
    {145, "IDKey_At"},
    {146, "IDKey_Colon"},
    {147, "IDKey_Underline"},
    {148, "IDKey_Kanji"},
    {149, "IDKey_Stop"},
    {150, "IDKey_Ax"},
    {151, "IDKey_Unlabeled"},
    {153, "IDKey_NextTrack"},
    {156, "IDKey_NumpadEnter"},
    {157, "IDKey_RightCtrl"},
    {160, "IDKey_Mute"},
    {161, "IDKey_Calculator"},
    {162, "IDKey_PlayPause"},
    {164, "IDKey_MediaStop"},
    {174, "IDKey_VolumeDown"},
    {176, "IDKey_VolumeUp"},
    {178, "IDKey_WebHome"},
    {179, "IDKey_NumpadComma"},
    {181, "IDKey_Divide"},
    {183, "IDKey_PrintScreen"},
    {184, "IDKey_RightAlt"},
    {197, "IDKey_Pause"},
    {199, "IDKey_Home"},
    {200, "IDKey_ArrowUp"},
    {201, "IDKey_PageUp"},
    {203, "IDKey_ArrowLeft"},
    {205, "IDKey_ArrowRight"},
    {207, "IDKey_End"},
    {208, "IDKey_ArrowDown"},
    {209, "IDKey_PageDown"},
    {210, "IDKey_Insert"},
    {211, "IDKey_Delete"},
    {219, "IDKey_LeftWin"},
    {220, "IDKey_RightWin"},
    {221, "IDKey_AppMenu"},
    {222, "IDKey_Power"},
    {223, "IDKey_Sleep"},
    {227, "IDKey_Wake"},
    {229, "IDKey_WebSearch"},
    {230, "IDKey_WebFavorites"},
    {231, "IDKey_WebRefresh"},
    {232, "IDKey_WebStop"},
    {233, "IDKey_WebForward"},
    {234, "IDKey_WebBack"},
    {235, "IDKey_MyComputer"},
    {236, "IDKey_Mail"},
    {237, "IDKey_MediaSelect"},
    {255, "IDKey_Unknown"},
};

// Function keys are also read with a lower-case f.
const NamedValue keyReadAliases[] = {
    {59, "IDKey_f1"},  {60, "IDKey_f2"},  {61, "IDKey_f3"},   {62, "IDKey_f4"},   {63, "IDKey_f5"},
    {64, "IDKey_f6"},  {65, "IDKey_f7"},  {66, "IDKey_f8"},   {67, "IDKey_f9"},   {68, "IDKey_f10"},
    {87, "IDKey_f11"}, {88, "IDKey_f12"}, {100, "IDKey_f13"}, {101, "IDKey_f14"}, {102, "IDKey_f15"},
};

template <std::size_t N>
const char* findName(const NamedValue (&table)[N], std::int64_t value) {
    for (const NamedValue& e : table)
        if (e.value == value) return e.name;
    return nullptr;
}

template <std::size_t N>
bool findValue(const NamedValue (&table)[N], const std::string& word, std::int64_t& value) {
    for (const NamedValue& e : table)
        if (word == e.name) {
            value = e.value;
            return true;
        }
    return false;
}

// Reads one word and looks it up; the default stands for no word and for no name.
template <class E, std::size_t N>
std::istream& readName(std::istream& is, E& out, const NamedValue (&table)[N], E fallback) {
    std::string word;
    std::int64_t value = 0;
    if (is >> word && findValue(table, word, value))
        out = static_cast<E>(value);
    else
        out = fallback;
    return is;
}

std::ostream& writeName(std::ostream& os, const char* name, const char* fallback) {
    return os << (name ? name : fallback);
}

} // namespace

const char* getInputDeviceName(InputDeviceTypes value) { return findName(typeNames, value); }
const char* getInputDeviceName(InputDeviceFlags value) { return findName(flagNames, value); }
const char* getInputDeviceName(InputDeviceAxes value) { return findName(axisNames, value); }
const char* getInputDeviceName(InputDeviceButtons value) { return findName(buttonNames, value); }
const char* getInputDeviceName(InputDevicePOVs value) { return findName(povNames, value); }
const char* getInputDeviceName(InputDeviceKeys value) { return findName(keyNames, value); }

std::ostream& operator<<(std::ostream& os, InputDeviceTypes value) {
    return writeName(os, getInputDeviceName(value), "IDTUndefined");
}
std::ostream& operator<<(std::ostream& os, InputDeviceFlags value) {
    return writeName(os, getInputDeviceName(value), "IDFNone");
}
std::ostream& operator<<(std::ostream& os, InputDeviceAxes value) {
    return writeName(os, getInputDeviceName(value), "None");
}
std::ostream& operator<<(std::ostream& os, InputDeviceButtons value) {
    return writeName(os, getInputDeviceName(value), "None");
}
std::ostream& operator<<(std::ostream& os, InputDevicePOVs value) {
    return writeName(os, getInputDeviceName(value), "None");
}
std::ostream& operator<<(std::ostream& os, InputDeviceKeys value) {
    return writeName(os, getInputDeviceName(value), "None");
}

std::istream& operator>>(std::istream& is, InputDeviceTypes& value) {
    return readName(is, value, typeNames, IDTUndefined);
}
std::istream& operator>>(std::istream& is, InputDeviceFlags& value) {
    return readName(is, value, flagNames, IDFNone);
}
std::istream& operator>>(std::istream& is, InputDeviceAxes& value) {
    return readName(is, value, axisNames, IDAxis_0);
}
std::istream& operator>>(std::istream& is, InputDeviceButtons& value) {
    return readName(is, value, buttonNames, IDButton_None);
}
std::istream& operator>>(std::istream& is, InputDevicePOVs& value) {
    return readName(is, value, povNames, IDPOV_0);
}
std::istream& operator>>(std::istream& is, InputDeviceKeys& value) {
    std::string word;
    std::int64_t key = IDKey_Unknown;
    if (is >> word && !findValue(keyNames, word, key) && !findValue(keyReadAliases, word, key)) key = IDKey_Unknown;
    value = static_cast<InputDeviceKeys>(key);
    return is;
}

} // namespace kelo::ruv::io
