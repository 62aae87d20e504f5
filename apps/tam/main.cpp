// tam on Linux: the picture batch manager, with the viewer beside it in the start directory.
#include "manager/shell/program.h"
#include "platform/host/app.h"
#include "viewer/control/main_flow.h"

// Sets up the picture manager as the main program, registers the viewer as a second one, and
// passes both to pc::host_main, whose result becomes the exit code.
int main(int argc, char** argv) {
  pc::AppSpec spec;
  spec.name = "tam";
  spec.dos_program_name = "TAM.EXE";
  spec.factory = manager::tam_program();
  // The name must match the one the manager uses to start the viewer. It is the same DOS name and
  // the same factory that the pixoram program itself uses, so both run the same viewer code.
  spec.other_programs = {{"PIXORAM.EXE", viewer::pixoram_program()}};
  spec.text_program = true;
  // The first line of the usage text tells the user the same, so the two must change together.
  spec.takes_dos_command_line = false;
  // Limits, file names and exit codes are repeated here by hand and do not follow changes in the
  // manager.
  spec.usage =
      "tam reads no DOS command line: words after the host options are ignored.\n"
      "\n"
      "A full-screen text program: the current directory on the left, a batch of\n"
      "up to 500 chosen pictures on the right, each with its own viewer switches,\n"
      "and sixteen buttons between them that add, move, rename, copy, delete,\n"
      "select and find files, save and load slide-show batch files that run\n"
      "pixoram on each picture, and preview the pictures with pixoram. The\n"
      "current folder is drive C: and the start directory; TAM.EXE and\n"
      "PIXORAM.EXE are in its root.\n"
      "\n"
      "Keys: the arrows, Home, End, PgUp and PgDn move in a box and between the\n"
      "buttons; Ins selects or deselects a file; Enter opens a drive or\n"
      "directory, or presses the focused button. Mouse: the left button presses\n"
      "buttons and opens entries, the right button selects (the two swap when a\n"
      "file TAM.LEF is in the start directory). Exit Program ends tam and gives\n"
      "back the drive, directory and text screen it started with. The colours\n"
      "are kept in TAM.PAL in the start directory.\n"
      "\n"
      "tam's own exit codes: 0 after Exit Program; 1 when it cannot run (no EGA or\n"
      "VGA, too little memory, DOS older than 3); 5 when Terminate TAM was chosen in\n"
      "the critical-error window.";
  return pc::host_main(argc, argv, spec);
}
