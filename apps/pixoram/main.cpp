// pixoram on Linux: host options, then the viewer's own DOS command line.
#include "platform/host/app.h"
#include "viewer/control/main_flow.h"

// Describes the viewer in an AppSpec and hands it to pc::host_main together with the untouched
// arguments; the result becomes the exit code.
int main(int argc, char** argv) {
  pc::AppSpec spec;
  spec.name = "pixoram";
  spec.dos_program_name = "PIXORAM.EXE";
  spec.factory = viewer::pixoram_program();
  // Goes with the --batch line in the usage text below.
  spec.batch_option = true;
  // The literals join into one string, so each line needs its own \n and each DOS backslash is
  // doubled. The text is not tied to the switch parser, so a changed switch must be changed here
  // by hand.
  spec.usage =
      "The DOS command line: PICTURE|WILDCARD [/SWITCHES]\n"
      "Or run a batch file of such lines: pixoram [HOST OPTIONS] --batch FILE.BAT\n"
      "\n"
      "Shows a GIF, PCX/PCC, TIFF or EPS (TIFF preview) picture, or every picture that\n"
      "matches a wildcard such as *.GIF as a slide show. Switches start with a slash,\n"
      "in upper or lower case, and must come after the name:\n"
      "  /c centre   /s scroll onto screen   /d leave the picture on screen\n"
      "  /pX:Y position   /a, /aX:Y reduce   /u, /uN fade in (N shutters on EGA)\n"
      "  /f, /fN fade out   /x no beep   /b adjust brightness, contrast, colour\n"
      "  /h header information   /tN show each picture N seconds (1-999)\n"
      "  /rN video mode 1-31   /v mode test page   /m VESA information\n"
      "  /? help pages   /i about\n"
      "A wildcard must reach pixoram unexpanded: quote it ('*.gif') or give a DOS path\n"
      "(C:\\PICS\\*.GIF). A name the shell expands into several files is shown one file\n"
      "per run instead.";
  return pc::host_main(argc, argv, spec);
}
