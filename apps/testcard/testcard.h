#pragma once
// The machine's test card: a DOS program that shows what the adapter can do through real
// mode sets, each screen drawn through the ports and video memory and shown until a key:
//   1. text mode 3: background and foreground colours (blink off for bright backgrounds),
//      the code page 437 box and shade characters, the whole character set;
//   2. mode 12h: sixteen colour bars written plane by plane through the map mask;
//   3. mode 13h: four 64-step ramps (red, green, blue, grey) loaded into the DAC;
//   4. VESA mode 101h (640x480, 256 colours) through the bank window, when a VESA BIOS
//      offers it.
// Then text mode 3 again, and the program ends with exit code 0.
#include <memory>

#include "platform/dos/program.h"

namespace pc {

class Machine;

// Screens of the test card, in the order shown.
enum class TestCardScreen { Text, Planar16, Dac256, Vesa };

void draw_test_card_text(Machine& m);
void draw_test_card_planar(Machine& m);
void draw_test_card_dac(Machine& m);
// False when no VESA BIOS offers mode 101h (nothing is changed then).
bool draw_test_card_vesa(Machine& m);

std::unique_ptr<Program> make_test_card();

}  // namespace pc
