// The first game controller SDL knows, mapped onto the pad state the input code reads.
#include "platform/Gamepad.h"

#include <SDL.h>

namespace platform {

namespace {

// Stays open between calls, and is null while no controller has been opened.
SDL_GameController* gController = nullptr;
// The last successful reading. It survives a disconnection, so packet numbers carry on from it
// when a controller returns.
GamepadState gLastState;

bool openFirstController() {
    if (gController && SDL_GameControllerGetAttached(gController))
        return true;
    // The controller was unplugged: its handle is closed before the search, or it would be lost
    // when another one is opened.
    if (gController) {
        SDL_GameControllerClose(gController);
        gController = nullptr;
    }
    // SDL's index runs over all joysticks, including those without a controller mapping, which are
    // skipped. If one fails to open, the next is tried.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i)) {
            gController = SDL_GameControllerOpen(i);
            if (gController)
                return true;
        }
    }
    return false;
}

std::int16_t flipAxis(std::int16_t value) {
    // SDL's y grows downward; ours grows upward. -32768 has no positive twin.
    return static_cast<std::int16_t>(value == -32768 ? 32767 : -value);
}

// SDL reports a trigger as 0 to 32767, and dividing by 128 brings that to a byte: 127 gives 0, 128
// gives 1 and 32767 gives 255. Negative values count as released.
std::uint8_t triggerByte(std::int16_t value) {
    return static_cast<std::uint8_t>(value <= 0 ? 0 : value / 128);
}

} // namespace

bool readGamepad(int index, GamepadState& state) {
    // The subsystem test must precede openFirstController, which relies on SDL's controller
    // support being initialised. On failure the caller gets a default state, so no button stays
    // held after an unplugging.
    if (index != 0 || SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 || !openFirstController()) {
        state = GamepadState{};
        return false;
    }
    struct ButtonBit {
        SDL_GameControllerButton button;
        std::uint16_t bit;
    };
    static const ButtonBit kButtons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadDpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadDpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadDpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadDpadRight},
        {SDL_CONTROLLER_BUTTON_START, GamepadStart},
        {SDL_CONTROLLER_BUTTON_BACK, GamepadBack},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, GamepadLeftThumb},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, GamepadRightThumb},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamepadLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GamepadRightShoulder},
        {SDL_CONTROLLER_BUTTON_A, GamepadA},
        {SDL_CONTROLLER_BUTTON_B, GamepadB},
        {SDL_CONTROLLER_BUTTON_X, GamepadX},
        {SDL_CONTROLLER_BUTTON_Y, GamepadY},
    };
    GamepadState now;
    // Each pressed button adds its bit, so buttons held together combine in one mask.
    for (const ButtonBit& entry : kButtons)
        if (SDL_GameControllerGetButton(gController, entry.button))
            now.buttons = static_cast<std::uint16_t>(now.buttons | entry.bit);
    now.leftTrigger = triggerByte(SDL_GameControllerGetAxis(gController, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    now.rightTrigger = triggerByte(SDL_GameControllerGetAxis(gController, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    now.thumbLX = SDL_GameControllerGetAxis(gController, SDL_CONTROLLER_AXIS_LEFTX);
    now.thumbLY = flipAxis(SDL_GameControllerGetAxis(gController, SDL_CONTROLLER_AXIS_LEFTY));
    now.thumbRX = SDL_GameControllerGetAxis(gController, SDL_CONTROLLER_AXIS_RIGHTX);
    now.thumbRY = flipAxis(SDL_GameControllerGetAxis(gController, SDL_CONTROLLER_AXIS_RIGHTY));
    // The packet number is left out of the comparison because now does not have its own yet.
    bool changed = now.buttons != gLastState.buttons || now.leftTrigger != gLastState.leftTrigger ||
                   now.rightTrigger != gLastState.rightTrigger || now.thumbLX != gLastState.thumbLX ||
                   now.thumbLY != gLastState.thumbLY || now.thumbRX != gLastState.thumbRX ||
                   now.thumbRY != gLastState.thumbRY;
    // The number rises by one when anything differs from the last reading and otherwise stays, so
    // a caller can detect fresh input by comparing numbers: after 7, an identical reading is 7
    // again and a moved stick gives 8.
    now.packetNumber = gLastState.packetNumber + (changed ? 1u : 0u);
    // Stored only after the number is set, since the next call counts on from it.
    gLastState = now;
    state = now;
    return true;
}

} // namespace platform
