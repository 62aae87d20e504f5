// testcard: the machine's own test card, shown through real mode sets.
#include "apps/testcard/testcard.h"
#include "platform/host/app.h"

// Describes the test card program in an AppSpec and returns what pc::host_main makes of it.
int main(int argc, char** argv) {
  pc::AppSpec spec;
  spec.name = "testcard";
  spec.usage =
      "Shows the machine's test card: text mode 3 with its colours and characters, mode 12h\n"
      "colour bars, mode 13h DAC ramps and a VESA mode when the machine has a VESA BIOS.\n"
      "Any key goes on to the next screen; after the last the program ends.";
  spec.dos_program_name = "TESTCARD.EXE";
  // The test card object is made when this is called, not while the spec is filled in.
  spec.factory = [] { return pc::make_test_card(); };
  return pc::host_main(argc, argv, spec);
}
