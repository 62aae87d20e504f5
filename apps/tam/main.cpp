// tam on Linux: the picture batch manager, with the viewer beside it in the start directory.
#include "manager/shell/program.h"
#include "platform/host/app.h"
#include "viewer/control/main_flow.h"

int main(int argc, char** argv) {
  pc::AppSpec spec;
  spec.name = "tam";
  spec.dos_program_name = "TAM.EXE";
  spec.factory = manager::tam_program();
  spec.other_programs = {{"PIXORAM.EXE", viewer::pixoram_program()}};
  spec.text_program = true;
  spec.usage =
      "tam takes no DOS command line: give host options only.\n"
      "\n"
      "A full-screen text program that lists the current directory on the left and a batch\n"
      "of up to 500 chosen pictures on the right, each with its own viewer switches, and\n"
      "builds slide-show batch files that run pixoram on each picture. The current folder is\n"
      "drive C: and the start directory; TAM.EXE and PIXORAM.EXE are found in its root.\n"
      "\n"
      "Keys: arrows, Home, End, PgUp, PgDn move in a box and between the buttons; Ins selects\n"
      "a file in a box; Enter opens a drive or directory, or presses the focused button. With\n"
      "the mouse the left button presses buttons and opens entries, the right button selects\n"
      "(swapped when a file TAM.LEF is in the start directory). The Exit Program button ends\n"
      "tam. Colours are kept in TAM.PAL in the start directory.";
  return pc::host_main(argc, argv, spec);
}
