// The help texts of the manager and their packing into the page store.
//
// The pages are written here in a readable form: a title and up to 15 lines for rows 5-19
// of the window, text from column 4. A line starting with "# " is a heading; text between
// two back quotes is a key or button name and stands out. The packer turns each page into
// the window's markup (a position command per line, colour commands, skips over runs of
// blanks) and replaces dictionary words by their code bytes.
#include <algorithm>
#include <stdexcept>

#include "manager/core/buttons.h"
#include "manager/help/help_pages.h"

namespace manager::help {

namespace {

// One page as written by hand. The title does two jobs: it is shown on row 3, and it is the key by
// which command buttons and index topics find the page. Both members are views, so they must refer
// to text that outlives them; the string literals below last for the whole run.
struct PageSource {
  // Compared letter for letter with a button's help_page and with OtherTopic::page. When a title
  // is reworded, the names that point to it must change with it, or build throws.
  std::string_view title;
  std::vector<std::string_view> lines;
};

// Colours written by the pages themselves (background blue, as the window's default).
constexpr uint8_t kBodyFg = 3, kKeyFg = 15, kHeadFg = 14, kTitleFg = 15, kBack = 1;
// Together with kBack this gives the attribute 1 * 16 + 7 = 23, which is 17h.
constexpr uint8_t kTopicFg = 7;  // the index's topic lines: 17h, the bar is 07h

// Sequence order. The number a page shows on row 3 is its place in this list.
const std::vector<PageSource>& pages() {
  // Built on the first call and kept until the program ends, so references into it and views of
  // its titles stay valid. Moving a page changes its number and the place of its topics in the
  // index, but no link breaks, because links go by title and numbers are worked out afterwards.
  // The number of lines is not checked by the packer: a sixteenth line would be written to row 20.
  static const std::vector<PageSource> p = {
      {"Introduction",
       {"# What TAM does",
        "TAM collects picture files into a batch list and shows them with the",
        "viewer PIXORAM.EXE. The left box lists the current directory, the right",
        "box is the batch list: up to 500 pictures, each with its own viewer",
        "switches. Save Batch writes the list as a DOS batch file whose lines",
        "each run PIXORAM on one picture, so it plays as a slide show from DOS.",
        "",
        "Pictures are files ending in .GIF, .PCX, .PCC, .TIF or .EPS.",
        "",
        "# Using this help",
        "`N` or `Next` shows the next page, `P` or `Previous` the one before,",
        "`I` or `Index` goes back to the list of topics, `C`, `Cancel` or `Esc`",
        "closes the help. The pages can be read one after the other from the",
        "first; every topic of the index opens its own page."}},
      {"The main screen",
       {"# Zones of the screen",
        "Row 0     title line.",
        "Rows 1-2  message rows.",
        "Row 3     left: the current drive and directory of the left box;",
        "          right: the source directory of the batch entry under the",
        "          cursor of the right box.",
        "Left      the left box: drives, directories and files.",
        "Middle    sixteen command buttons in two columns.",
        "Right     the right box: the batch list.",
        "Rows 22-23 under each box: how many files are selected and their",
        "          total size in bytes.",
        "",
        "The focus is in one zone at a time: a box or the button panel. Its",
        "button ends light up in the highlight colour when a button has it."}},
      {"Keys of the main screen",
       {"# In a box",
        "`Up` `Down`          move the cursor one row (the list scrolls at the ends)",
        "`PgUp` `PgDn`        move 13 rows          `Home` `End`      first or last row",
        "`Ins`              select or deselect the file under the cursor, then Down",
        "`Enter`            left box: open the drive, directory or .. under it",
        "`Right`            leave the left box for the buttons",
        "`Left`             leave the right box for the buttons",
        "# On the buttons",
        "`Up` `Down`          the button above or below in the same column",
        "`Home` `PgUp`        the top button        `End` `PgDn`      the bottom button",
        "`Left` `Right`       the other column, or into the box on that side",
        "`Enter`            run the highlighted button",
        "Without a mouse the whole program works with these keys."}},
      {"The mouse",
       {"# Buttons",
        "The select button is the left one; the other button usually stands",
        "for Esc. When a file TAM.LEF exists in the directory TAM starts in,",
        "the two are swapped everywhere (TAM only looks whether it exists).",
        "# In a box",
        "Moving the pointer over the rows moves the cursor. The select button",
        "opens the drive or directory under it. The other button selects or",
        "deselects the file under it; keep it down and move over more rows to",
        "give them the same state. Click the scroll bar above or below its",
        "block to page up or down; hold it down to keep paging.",
        "# On the buttons",
        "Pointing at a button highlights it; a click of the select button runs",
        "it. The arrow keys move the pointer along with the highlight."}},
      {"The left box",
       {"# What it lists",
        "First the drives (A: and B: when floppies exist, then every other",
        "drive), then .. for the parent directory, then the directories in",
        "upper case, then the files in lower case with their extension at the",
        "right. Directories and files are sorted; names starting with a digit",
        "or a sign follow those starting with a letter.",
        "",
        "Which files are listed is set with `Filter` (all files at first).",
        "At most 500 files and 100 directories are shown; beyond that TAM",
        "says Too many files in left box or Too many directories in left box",
        "and lists the first ones.",
        "",
        "After the viewer or a file operation has run, new files are added to",
        "the list and changed sizes are brought up to date."}},
      {"Drives and directories",
       {"# Opening",
        "Put the cursor on a drive, a directory or .. and press `Enter` (or",
        "click it with the select button).",
        "",
        "A drive is tested first; a drive without a disk brings the disk",
        "error window, and the old directory stays.",
        "Opening a directory or .. reads the new directory into the left box;",
        "its selection is lost, but the right box keeps all its entries.",
        "",
        "The drive and directory opened last stay current for the file",
        "commands. The one TAM started in is where it looks for PIXORAM.EXE",
        "and saves TAM.PAL, and it is made current again when TAM ends."}},
      {"Selecting files",
       {"# Selecting by hand",
        "`Ins` (or the other mouse button) selects the file under the cursor,",
        "or deselects it when it is selected already. Only files can be",
        "selected, never drives or directories. Selected rows are drawn in",
        "the Files Selected colour.",
        "",
        "TAM remembers the order in which files were selected: Add to, Move,",
        "Delete, Save Batch, Options and Preview all work in that order.",
        "",
        "# Status lines",
        "Under each box, row 22 shows how many files are selected there and",
        "row 23 their total size in bytes. Both are blank when nothing is",
        "selected. See also Select/Desel for selecting by type or pattern."}},
      {"The right box",
       {"# The batch list",
        "Each row is one picture. Behind it TAM keeps the directory it came",
        "from, its viewer switches (set with Options) and its size. The",
        "directory of the row under the cursor is shown on row 3, right.",
        "",
        "The list holds up to 500 pictures; the same picture may be in it more",
        "than once. It is filled by Add to, Load Batch and Find Files; Clear",
        "removes entries and Insert moves them. The list is kept while you",
        "change directories, until TAM ends.",
        "",
        "Select entries in it as in the left box. Options, Save Batch, Insert,",
        "Preview and Clear work on the entries selected here, in the order",
        "they were selected."}},
      {"Add to",
       {"# Adding pictures to the batch",
        "Select files in the left box and press `Add to`. Every selected",
        "picture (.gif .pcx .pcc .tif .eps) is added at the end of the right",
        "box, in the order you selected them, with no viewer switches. Other",
        "selected files are left out without a message.",
        "",
        "The left selection is cleared afterwards, and the right box shows its",
        "last entries.",
        "",
        "Nothing selected: the box No files selected in left box.",
        "Right box full: Too many files in right box; the pictures added so",
        "far stay in it."}},
      {"MovRen File",
       {"# Moving and renaming",
        "Select files in the left box and press `MovRen File`. An edit box",
        "shows the source path and a Destination field that starts as the",
        "same path. Type a directory to move every selected file there, or,",
        "with one file selected, a new name (and path) for it.",
        "",
        "`Enter` asks Confirm MOVE/RENAME Y/N: `Y` starts, `N` or `Esc` goes",
        "back to the field. `Esc` in the field leaves without changes.",
        "",
        "The files are always copied first. When the copies are done, TAM asks",
        "whether the source files may be deleted: DELETE removes them,",
        "CANCEL keeps them (then the command has made copies). Files whose",
        "copy failed stay selected and are reported."}},
      {"Copying and its checks",
       {"# Before and during a copy",
        "A destination that names the source itself is refused.",
        "A file name of more than 12 characters is refused.",
        "Several files cannot be moved to one file name: Too many files",
        "selected.",
        "When the destination file exists, TAM asks before overwriting it,",
        "and again when it is read-only.",
        "When the destination drive has too little room, the copy is refused",
        "with No room on destination drive for file.",
        "",
        "A box with a bar shows the progress of each copy; `Esc` stops the",
        "copy, and a partly written file is not left behind.",
        "Disk errors bring the disk error window; Retry tries again."}},
      {"Delete File",
       {"# Deleting files",
        "Select files in the left box and press `Delete File`. TAM asks",
        "Confirm to Delete files: DELETE deletes them, CANCEL or `Esc` does",
        "nothing. `Left`, `Right` and `Tab` move between the two buttons.",
        "",
        "While deleting, each file's name is shown. A read-only file is asked",
        "about again before it is deleted.",
        "",
        "Afterwards the left box is read again. Deleted files cannot be",
        "brought back by TAM."}},
      {"Select/Desel",
       {"# Selecting by type or pattern",
        "The left column's `Select/Desel` works on the left box, the right",
        "column's on the right box.",
        "1. Choose Select or Deselect (`Up` `Down`, `Enter`).",
        "2. Choose All, GIF, PCX, PCC, TIF, EPS or Set.",
        "   All selects every file of the box (or deselects all).",
        "   A type selects or deselects every file of that extension.",
        "   Set asks for a pattern (it starts as *.*) and selects or",
        "   deselects the files that match it.",
        "`Esc` or the other mouse button cancels at every step.",
        "",
        "Files are added in the order of the list, after those selected",
        "already; a file is never selected twice."}},
      {"Patterns",
       {"# Wildcards",
        "A pattern is a DOS name with wildcards:",
        "`?`     matches any one character,",
        "`*`     matches the rest of the name or of the extension.",
        "Upper and lower case are the same.",
        "",
        "# Examples",
        "*.*        every name that has an extension",
        "*          only names without an extension",
        "PIC*.GIF   GIF files whose names begin with PIC",
        "*.G?F      GIF files, and other ones such as .GAF",
        "An extension in a pattern needs three characters (letters, question",
        "marks, or a closing star): *.GI matches nothing, *.G* matches .GIF."}},
      {"Filter",
       {"# Choosing the files of the left box",
        "`Filter` opens a dialog with tick boxes for All and for GIF, TIF,",
        "PCX, PCC, BAT and EPS. Beside each type is a name part of up to 8",
        "characters (* at first), for example PIC* to list PIC*.TIF only.",
        "A name part may not contain a full stop.",
        "`Tab` `Right` next control, `Shift-Tab` `Left` previous one, `Up` `Down`",
        "one row, `Home` first, `End` last, `Space` ticks or unticks a box.",
        "`Enter` on OK lists the directory again with the new choice; `Esc`,",
        "Cancel or the other mouse button closes without listing again. The",
        "ticks, name parts and the control last used are kept for the next",
        "time. The mouse ticks boxes and edits the name parts with a click.",
        "All ticked lists every file. Nothing ticked lists only the drives",
        "and directories."}},
      {"Help/Info",
       {"# This window",
        "`Help/Info` opens these pages.",
        "# In the index",
        "`Up` `Down` `Left` `Right`         move the bar over the topics",
        "`Home` `End`                   first or last topic",
        "`PgUp` `PgDn`                  top or bottom of the column",
        "`Enter`                      open the topic under the bar",
        "`N`                          open the first page",
        "`C` `Esc`                      close the help",
        "The bar follows the mouse pointer; a click opens the topic.",
        "# On a page",
        "`N` next page, `P` previous page, `I` index, `C` or `Esc` close. On the",
        "last page Next disappears. The mouse clicks the buttons of row 21;",
        "the other mouse button closes the help."}},
      {"Options",
       {"# The viewer switches of each picture",
        "Select entries in the right box and press `Options`. The panel on the",
        "left shows the switches of the first selected entry; Next and",
        "Previous go through the others in selection order.",
        "`Up` `Down` move over the items, `Home` `End` first or last item.",
        "`Enter` switches an item on or off; items that cannot be combined",
        "with it are switched off. `Right` on a ticked item with a number edits",
        "it: type digits, `Left` `Right` move, `Esc` (or `Left` on the first",
        "digit) ends the field.",
        "Row 19: SetAll gives every selected entry the switches shown; Next,",
        "Previous; Ok stores the switches and closes the panel. `Right` on any",
        "other item (or on Ok) goes to the command buttons with",
        "the panel left open. The mode list offers the video modes this",
        "computer can show for the picture's number of colours."}},
      {"Viewer switches (1)",
       {"# What each item makes PIXORAM do",
        "Centring            /C   centre the picture on the screen",
        "Hide DOS prompt     /D   leave the picture on the screen at the end",
        "Positioning         /P   top left corner at X:Y pixels (1024:768)",
        "Fade up             /U   fade or shutter the picture in (count 0-40)",
        "Fade down           /F   fade or shutter it out (count 0-40)",
        "Video mode test     /V   show the mode test page, no picture",
        "Delay in seconds    /T   show it this long instead of waiting for a",
        "                         key (1-999 seconds)",
        "",
        "Each switch is stored with its number in fixed width, for example",
        "/T005 for five seconds; Save Batch writes them as they are."}},
      {"Viewer switches (2)",
       {"# More items",
        "Mode set/override   /R   use this row of the mode table (1-31)",
        "                         instead of choosing the mode itself",
        "Scroll onto screen  /S   show the picture while it is being drawn",
        "Size adjustment     /A   reduce the picture by X:Y (up to 1300)",
        "Picture Beep off    /X   no beeps after the picture",
        "Palette adjustment  /B   adjust brightness, contrast and colour",
        "                         before the picture ends",
        "Header info         /H   show the file's header pages",
        "VESA info           /M   show the VESA information screen",
        "",
        "The limits of the panel are the viewer's own, so every switch the",
        "panel writes is one PIXORAM accepts."}},
      {"Set Environ",
       {"# The colour editor",
        "`Set Environ` changes the colours of TAM's screen. A panel at the",
        "bottom names one item (a foreground or background colour) and shows",
        "its palette with a marker on the current colour.",
        "`Up` `Down`         previous or next of the 60 items",
        "`Left` `Right`      change the colour (foregrounds 0-15, backgrounds 0-7)",
        "`Alt-D`           put back the built-in colours",
        "`Alt-S`           save the colours to TAM.PAL",
        "`Esc`             leave the editor and keep the colours",
        "Every change shows at once on the screen or on a sample box.",
        "Colours that are not saved last until TAM ends. Some colours follow",
        "others: selected rows and the cursor bar take the background of the",
        "box text, the File Find texts that of the File Find box."}},
      {"TAM.PAL",
       {"# Where the colours are kept",
        "`Alt-S` in the colour editor writes the 39 colours to the file",
        "TAM.PAL in the directory TAM was started in. A beep says it worked;",
        "when the file cannot be written the box Can't save palette to file",
        "shows for a moment, and the old TAM.PAL stays as it was.",
        "",
        "At start TAM reads TAM.PAL from the directory it starts in. When the",
        "file is missing, unreadable or shorter than 39 bytes, the built-in",
        "colours are used without a message.",
        "",
        "`Alt-D` puts back the built-in colours on the screen only; the file",
        "changes only with Alt-S. The help window's own colours cannot be",
        "edited; TAM.PAL keeps them too."}},
      {"Load Batch",
       {"# Reading batch files back",
        "Select one or more .bat files in the left box and press",
        "`Load Batch`. Each file is read in the order you selected them; every",
        "line that runs PIXORAM on a picture becomes an entry at the end of",
        "the right box, with its directory and switches. Lines TAM does not",
        "understand are skipped, so batch files written by hand can be read.",
        "Selected files that are not .bat files are left out. Pictures that",
        "are not on the disk come back selected (from every file read), so",
        "Clear removes them at once.",
        "A Please wait box shows while reading. The left selection is",
        "cleared afterwards. When the right box is full, Too many files in",
        "right box is shown and the entries read so far stay."}},
      {"Save Batch",
       {"# Writing the batch file",
        "Select entries in the right box and press `Save Batch`. An edit box",
        "asks for the file name; it starts with the left box's directory and",
        "*.bat. `Enter` asks Confirm Save Batch Y/N; `Esc` cancels.",
        "",
        "A name longer than 8.3, a path that does not exist or a drive",
        "without room is reported and you can correct the name. When the file",
        "exists TAM asks before overwriting it.",
        "",
        "One line is written per selected entry, in selection order. A bar",
        "shows the progress; `Esc` stops, and the old file stays as it was.",
        "The new file then appears in the left box."}},
      {"Batch file lines",
       {"# The format",
        "Each line is one run of the viewer:",
        "",
        "   PIXORAM C:\\PICS\\sunset.gif /C/T005",
        "",
        "the word PIXORAM, a space, the picture's directory and name, a",
        "space, then its switches, ended by CR LF. There is no header and no",
        "blank line. Run the file from DOS to see the pictures as a slide",
        "show; each line starts PIXORAM once. PIXORAM.EXE must be found by",
        "DOS (in the current directory or on the PATH).",
        "",
        "Ctrl-C during a picture lets DOS offer to stop the batch file."}},
      {"Insert",
       {"# Moving entries inside the batch",
        "Select entries in the right box and press `Insert`. Insert mode",
        "starts: a marker shows between the cursor row and the row below.",
        "Move the cursor to the entry after which the selected ones belong",
        "and press `Ins` (or the other mouse button).",
        "",
        "The selected entries move there, together and in the order you",
        "selected them, and the selection is cleared. Insert mode ends when",
        "the move is done or when the focus goes to the left box."}},
      {"Find Files",
       {"# Searching drives for pictures",
        "`Find Files` searches whole drives for pictures whose names match a",
        "search string and puts each one into the right box with its",
        "directory and size.",
        "",
        "Choose the drives: All drives, Default drive (the left box's drive)",
        "or any drive boxes. Choose Overwrite (empty the right box first) or",
        "Append. Type the search string, then `Start`.",
        "",
        "A Colour Select box asks which numbers of colours to keep (2 to 16M);",
        "`Space` or a click ticks, `Enter` or OK goes on. With nothing ticked",
        "no search is made. A picture whose colours cannot be read is kept.",
        "",
        "The dialog keeps its settings for the next time."}},
      {"Find: keys and search string",
       {"# Moving in the dialog",
        "`Tab` `Right`        next control      `Shift-Tab` `Left`       previous one",
        "`Up` `Down`          the control above or below",
        "`Home` `PgUp`        All drives        `End` `PgDn`             Cancel",
        "`Space`            tick a check box or a drive",
        "`Enter`            on Start, Resume or Cancel: do it",
        "`Esc`              close the dialog (or the other mouse button)",
        "Pointing at a control moves the focus there; a click ticks or runs.",
        "# The search string",
        "Up to 12 characters: a DOS name with * and ?, then .GIF, .PCX,",
        "   .PCC, .TIF or .EPS, for example *.gif or sun*.tif.",
        "A backslash, slash or colon, or any other extension, is refused with",
        "Search string must end with .GIF .PCX .PCC .TIF .EPS."}},
      {"Find: progress and limit",
       {"# While searching",
        "The search path shows the directory being searched, Found: the hits",
        "so far, Total in box: the entries of the right box. Each directory's",
        "own files come before its subdirectories.",
        "`Stop` (or `Esc`) stops after the current directory; `Resume` goes on",
        "from there, and no file is found twice. Empty floppy drives and",
        "unreadable directories are passed over without a message.",
        "At the end, Search complete! shows the number of files found.",
        "# 500 entries",
        "When the right box is full, choose Save to batch (save the list and,",
        "if you wish, go on with an empty box), Clear and Resume (empty the",
        "box and go on) or Stop. The box is emptied only after a save that",
        "wrote every line; otherwise the choice comes back."}},
      {"Preview",
       {"# Seeing the pictures",
        "Select entries in the right box and press `Preview`. TAM runs",
        "PIXORAM.EXE from the directory TAM started in, once per selected",
        "entry in selection order, each with that entry's switches, exactly",
        "as the batch file line would. A key pressed between two pictures",
        "stops the preview. Afterwards TAM's screen comes back and the left",
        "box is brought up to date.",
        "",
        "Preview is refused when PIXORAM.EXE is not there, and when TAM has",
        "warned at start that memory is too low for the viewer. When the",
        "viewer does not fit in the memory left, the preview stops with that",
        "warning."}},
      {"Clear and Exit Program",
       {"# Clear",
        "`Clear` removes the entries selected in the right box from the",
        "batch list; the others move up and keep their order. The files on",
        "the disk are not touched.",
        "",
        "# Exit Program",
        "`Exit Program` ends TAM. The drive and directory TAM was started in",
        "become current again, and the screen mode of before comes back",
        "(also a 43- or 50-line screen). The batch list is not saved: use",
        "Save Batch first to keep it."}},
      {"Messages and disk errors",
       {"# Message boxes",
        "A box that ends with Press any key waits for a key or a click.",
        "No files selected: the command needs a selection in that box.",
        "Too many files in right box: the batch list holds 500 entries.",
        "# Disk errors",
        "When a drive is not ready, a disk is write-protected or a device",
        "fails, a window names the error and the drive and offers what DOS",
        "allows: Retry, Terminate (end TAM) or Return (give up the step).",
        "`R` shows the registers of the call that failed.",
        "",
        "Find Files answers such errors itself, quietly: the drive is passed",
        "over. Saving the batch asks again for a name after an error."}},
      {"The edit field",
       {"# Typing names and paths",
        "`Left` `Right`       move the cursor       `Home` `End`      start or end",
        "`Del`              delete the character under the cursor",
        "`Backspace`        delete the character before it",
        "`Ins`              switch between Insert and Overwrite",
        "`Enter`            accept the text (it ends at the first blank)",
        "`Esc`              cancel",
        "In Insert mode a full field refuses more characters with a click.",
        "In the Find Files and Filter dialogs `Tab` and `Down` go to the next",
        "control and `Shift-Tab` and `Up` to the previous one."}},
      {"Start, memory and files",
       {"# When TAM starts",
        "TAM needs DOS 3 or later and an EGA or VGA display. It reads TAM.PAL",
        "and looks for PIXORAM.EXE and TAM.LEF in the directory it starts in.",
        "When PIXORAM.EXE is missing, a warning says so; TAM works, but",
        "Preview cannot run. When free memory is too low for the viewer, a",
        "warning says so and Preview is refused.",
        "# Files TAM uses",
        "TAM.PAL       the colours, written by Alt-S in Set Environ",
        "TAM.LEF       present: the mouse buttons are swapped",
        "PIXORAM.EXE   the viewer run by Preview",
        "*.BAT         batch lists written by Save Batch, read by Load Batch",
        "TAM takes no command line switches."}},
  };
  // Handed out by reference because collect_topics and build both walk this list, and the index i
  // must mean the same page in both.
  return p;
}

// The index lists the pages in their order, each under one or more topics. A page about a
// command button is listed under the name of each button about it, taken from the button
// table (two buttons of one name, such as the two Select/Desel, give one topic); the other
// pages under the topics here, named by page title.
struct OtherTopic {
  // The text shown in the index. build puts a blank before it and cuts the result to the width of
  // its column, so a label may have at most one character less than that width.
  std::string_view label;
  // Must equal the title of a page exactly. An entry that matches no title is passed over by
  // collect_topics without a word, and the mistake only shows as a wrong topic count in build.
  std::string_view page;
};
// The order here matters only between entries of the same page, as the order of the pages comes
// first: Introduction and Using this help both open page 1 and stand in this order. The size is
// part of the type, so it has to grow with the list. Were it larger than the list, the spare
// entries would have an empty page name and match no title.
constexpr std::array<OtherTopic, 25> kOtherTopics = {{
    {"Introduction", "Introduction"},
    {"Using this help", "Introduction"},
    {"The main screen", "The main screen"},
    {"Keys: boxes", "Keys of the main screen"},
    {"Keys: buttons", "Keys of the main screen"},
    {"The mouse", "The mouse"},
    {"TAM.LEF (left hand)", "The mouse"},
    {"The left box", "The left box"},
    {"Drives, directories", "Drives and directories"},
    {"Selecting files", "Selecting files"},
    {"Status lines", "Selecting files"},
    {"The right box", "The right box"},
    {"Copying and its checks", "Copying and its checks"},
    {"Wildcard patterns", "Patterns"},
    {"Viewer switches 1", "Viewer switches (1)"},
    {"Viewer switches 2", "Viewer switches (2)"},
    {"TAM.PAL colours", "TAM.PAL"},
    {"Batch file lines", "Batch file lines"},
    {"Find: keys, string", "Find: keys and search string"},
    {"Find: progress, 500", "Find: progress and limit"},
    {"Messages", "Messages and disk errors"},
    {"Disk errors", "Messages and disk errors"},
    {"The edit field", "The edit field"},
    {"Start and memory", "Start, memory and files"},
    {"Files TAM uses", "Start, memory and files"},
}};

// Goes through the pages in order and, for each one, takes the matching buttons first and the
// matching entries of kOtherTopics after them. The result is therefore sorted by page number.
// build draws the index and fills its offset table from this list, and index_topics returns the
// same list, so entry k means the same topic in all three.
std::vector<IndexTopic> collect_topics() {
  std::vector<IndexTopic> topics;
  const auto& ps = pages();
  for (std::size_t i = 0; i < ps.size(); ++i) {
    // Marks where the topics of this page begin. The search for a repeated name starts here, so
    // equal names are merged within one page only.
    const std::size_t first = topics.size();
    // The whole button table is searched for every page, since several buttons may name the same
    // page. Their topics then follow the order of the table.
    for (const CommandButton& b : kButtons) {
      if (b.help_page != ps[i].title) continue;
      // Looks only at what this page has added so far. The cast is needed because iterator offsets
      // are signed while first is not. With first equal to the size, the range is empty and the
      // name counts as new.
      const bool listed = std::any_of(topics.begin() + static_cast<std::ptrdiff_t>(first), topics.end(),
                                      [&](const IndexTopic& t) { return t.label == b.name(); });
      // The stored page number counts from 1, as the number on row 3 does, so the first page, i =
      // 0, is stored as 1. build takes the 1 off again when it looks up the offset.
      if (!listed) topics.push_back({b.name(), i + 1, ps[i].title});
    }
    // Runs after the buttons, so that on a page with both kinds the button names stand first in
    // the index.
    for (const OtherTopic& o : kOtherTopics)
      if (o.page == ps[i].title) topics.push_back({o.label, i + 1, ps[i].title});
  }
  // May hold any number of topics at this point; it is build that compares the count with
  // kTopicCount.
  return topics;
}

// The dictionary: frequent words of the texts, code bytes 80h-AFh then E0h-FFh.
constexpr std::array<std::string_view, kDictionarySize> kWords = {
    " the ",    " and ",    "select",   "Select",   " box",     "file",     "right",
    "left",     " of ",     " to ",     "picture",  "PIXORAM",  "directory", "entries",
    "entry",    " in ",     "button",   " is ",     " or ",     "batch",    "Batch",
    "drive",    "colour",   " on ",     "the ",     "ing ",     " with ",   " that ",
    "TAM",      "ed ",      "tion",     " it",      " are ",    "pattern",  "switch",
    " for ",    "Find",     "name",     "search",   " from ",   "mouse",    "list",
    "when",     "When",     "first",    "next",     "previous", " be ",     "cursor",
    "Enter",    " one ",    "page",     "Esc",      " by ",     " each ",   "Save",
    "screen",   " not ",    " all ",    " an ",     "viewer",   "shows",    "row",
    "er ",      "Preview",  " at ",     "character", "start",   "field",    "Options",
    "nothing",  "Insert",   "Delete",   "Tab",      "again",    "colours",  "extension",
    "other",    " has ",    "     ",
};

// Gives the byte that stands for word i of kWords. The codes lie in two blocks, and both are above
// 7Eh, the highest plain character pack_plain lets through, so a code byte and a letter can't be
// mixed up.
uint8_t code_of(std::size_t i) {
  // Word 47, " be ", gets 80h + 47 = AFh; word 48, "cursor", starts the second block at E0h; word
  // 79, the five blanks, gets E0h + 31 = FFh. An index of 80 would wrap round to 0, the byte that
  // ends a page, so the dictionary can't grow beyond 80 words with this numbering.
  return static_cast<uint8_t>(i < 48 ? 0x80 + i : 0xE0 + (i - 48));
}

// Writes a count for a markup command. With & as the closer, 6 becomes "6&" and 14 becomes "14",
// so the length of the number can be told without a blank after it.
std::string two_digits_or_closed(int n, char closer) {
  // A count of one digit is closed by the command character, two digits are not.
  if (n < 10) return std::string(1, static_cast<char>('0' + n)) + closer;
  // Good for 10 to 99 only. At 100 the first digit would come out as the character after 9, a
  // colon, so a caller must keep its counts below that.
  return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

// Builds the position command. Callers pass the column before the one they want: column 3 makes
// the text start in column 4. The row needs no padding, because the colon ends it.
std::string position(int row, int column) {
  // The next character is written one column right of the position.
  std::string s = "@" + std::to_string(row) + ":";
  // A column of one digit is closed by a second @, as in "@5:3@" for row 5, column 3. This keeps a
  // digit that follows from being taken as part of the column.
  if (column < 10) return s + static_cast<char>('0' + column) + "@";
  // Two digits fill the field and get no closing mark: row 3, column 28 gives "@3:28".
  return s + std::to_string(column);
}

// Builds the colour command, for example "~3:1" for body text and "~15:1" for a key name. The
// foreground may have one or two digits, as the colon ends it. The background has no closing mark;
// the callers here all pass kBack, a single digit.
std::string attribute(uint8_t fg, uint8_t bg) {
  // std::to_string takes the uint8_t values as integers, so they come out as decimal digits;
  // adding them to the string directly would append raw bytes.
  return "~" + std::to_string(fg) + ":" + std::to_string(bg);
}

// The characters that have a meaning of their own in the markup. The packer writes @, ~ and &
// itself; the other three are not used here, but must be kept out of the texts all the same.
bool is_command(char c) {
  return c == '@' || c == '~' || c == '^' || c == '_' || c == '<' || c == '&';
}

// Plain text with dictionary codes in place of the words they stand for, longest first.
void pack_plain(std::string_view text, std::vector<uint8_t>& out) {
  // Works from left to right and settles on the longest word at the current place, without looking
  // whether a shorter one would pack the rest better. The cost is at most a few bytes; the text
  // that comes out is the same.
  std::size_t i = 0;
  while (i < text.size()) {
    // best at kWords.size() means that no word was found. Starting best_len at 1 leaves out words
    // of one character, which would save nothing.
    std::size_t best = kWords.size(), best_len = 1;
    // All words are tried, so the order of kWords does not affect which one wins, only which code
    // it has. At "colours" both "colour" and "colours" fit, and the second replaces the first
    // because 7 is more than 6. Near the end of the text substr returns fewer characters, so a
    // word that would run past the end simply does not match.
    for (std::size_t w = 0; w < kWords.size(); ++w)
      if (kWords[w].size() > best_len && text.substr(i, kWords[w].size()) == kWords[w]) {
        best = w;
        best_len = kWords[w].size();
      }
    // A word of several characters goes out as one byte, and i jumps over the whole of it. The
    // character test below is skipped, so the words in kWords must themselves be free of command
    // characters.
    if (best < kWords.size()) {
      out.push_back(code_of(best));
      i += best_len;
      continue;
    }
    // No word begins here, so the character stands for itself and has to be one that the markup
    // can hold.
    const char c = text[i];
    // A command character would start a command, a 0 would end the page early, and a byte from 80h
    // up could be taken for a dictionary code. The casts matter where char is signed: such high
    // bytes would be negative there and would fall under the first limit instead of the second.
    // The exception carries the text, which makes the page easy to find.
    if (is_command(c) || static_cast<uint8_t>(c) < 0x20 || static_cast<uint8_t>(c) > 0x7E)
      throw std::logic_error("help text holds a character the markup cannot carry: " + std::string(text));
    out.push_back(static_cast<uint8_t>(c));
    ++i;
  }
}

// Adds the bytes as they are. Commands have to go this way, since pack_plain would refuse the very
// characters they are made of.
void append(std::vector<uint8_t>& out, std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }

// One body line: position, colours, text with runs of blanks skipped over (the page area
// has been cleared, so a skip leaves blanks).
void pack_line(int row, std::string_view line, std::vector<uint8_t>& out) {
  // The colour the line returns to after a key name. It is settled before anything is written, so
  // a key inside a heading returns to the heading colour.
  uint8_t fg = kBodyFg;
  // Both characters are needed, the # and the blank. The test comes before the position command,
  // so the marker takes no cell and the heading starts in column 4 like other lines. Only the view
  // is shortened; the page text is left alone.
  if (line.starts_with("# ")) {
    line.remove_prefix(2);
    fg = kHeadFg;
  }
  // The position and the colour are set anew for each line, so nothing depends on the line before.
  // A body line on row 5 begins with "@5:3@~3:1".
  append(out, position(row, 3));
  append(out, attribute(fg, kBack));
  // Tells whether the text is between two back quotes. It starts off for each line, so a missing
  // closing quote colours the rest of its own line and no more.
  bool key = false;
  std::size_t i = 0;
  while (i < line.size()) {
    // A back quote becomes a colour command and is not written itself: N between quotes turns into
    // "~15:1N~3:1". It takes no cell in the window, so columns in a page must be counted without
    // the quotes. A line with two keys therefore stands two characters further right in the source
    // than one with a single key, although their texts line up on the screen.
    if (line[i] == '`') {
      key = !key;
      append(out, attribute(key ? kKeyFg : fg, kBack));
      ++i;
      continue;
    }
    // Finds the end of the stretch that has one colour, which is the next back quote or the end of
    // the line. The character at i is not a quote here, so the stretch is never empty.
    std::size_t j = i;
    while (j < line.size() && line[j] != '`') ++j;
    // Words and gaps are looked for within this stretch only, as a colour command has to stand
    // between it and the next one.
    std::string_view run = line.substr(i, j - i);
    // Long runs of blanks become a move right; the rest goes through the dictionary.
    std::size_t k = 0, from = 0;
    // k is the place being looked at, and from is the start of the text not yet written. Text is
    // held back until a wide gap or the end of the stretch, so that pack_plain sees it in one
    // piece and can match words that contain blanks, such as " of ".
    while (k < run.size()) {
      if (run[k] != ' ') {
        ++k;
        continue;
      }
      // Counts the whole gap at once. It is at least 1, so k moves on in each round and the loop
      // ends.
      std::size_t blanks = 0;
      while (k + blanks < run.size() && run[k + blanks] == ' ') ++blanks;
      // Gaps of up to five blanks stay in the text. In "Row 0     title line." the five blanks
      // reach pack_plain, which has a word for just that many, and become FFh. From six on the gap
      // is turned into a move: 14 blanks become "&14" and 6 become "&6&".
      if (blanks >= 6) {
        // The text before the gap must go out first, because the move counts from where that text
        // ends. When the gap opens the stretch, the piece is empty and nothing is written.
        pack_plain(run.substr(from, k - from), out);
        append(out, "&" + two_digits_or_closed(static_cast<int>(blanks), '&'));
        // The blanks are now accounted for, so the next piece begins after them. For a short gap
        // from stays where it was, and the blanks go out with the text around them.
        from = k + blanks;
      }
      k += blanks;
    }
    // Writes what is left after the last wide gap. If the stretch ended with such a gap, from
    // equals its size; substr allows that and gives an empty piece.
    pack_plain(run.substr(from), out);
    // Goes on at the back quote that ended the stretch, which then switches the colour, or leaves
    // the loop at the end of the line.
    i = j;
  }
}

// Makes the text exactly width characters long: longer text is cut without notice, shorter text is
// filled up with blanks. Both the title and the index topics rely on this to cover a fixed number
// of cells.
std::string padded(std::string_view s, std::size_t width) {
  std::string r(s.substr(0, width));
  r.resize(width, ' ');
  return r;
}

// Row 3 after "Page": the page number and title over all 48 cells, so no earlier title
// shows through.
void pack_title(std::string_view text, std::vector<uint8_t>& out) {
  // The text starts in column 29, and its 48 cells reach to column 76.
  append(out, position(3, 28));
  append(out, attribute(kTitleFg, kBack));
  // Goes straight to pack_plain and not through the gap handling of pack_line: a move would jump
  // over the cells and leave the earlier title in them, so the blanks have to be written. They
  // still pack well. " Index of topics" has 16 characters, and the 32 blanks after it become six
  // codes and two single blanks.
  pack_plain(padded(text, 48), out);
}

// Packs everything in one go: the dictionary, the index page, the topic pages, and last the tables
// of offsets, which can only be filled once the pages have their places. A text or table that
// breaks a rule makes it throw, so no half-built help is ever returned.
HelpData build() {
  HelpData d;
  // Each word is stored as its code and length, and the letters of all words are joined without
  // separators. The start of a word is thus the sum of the lengths before it: " the " and " and "
  // take 5 each, so "select" starts at 10. The two tables must keep the same order.
  for (std::size_t i = 0; i < kWords.size(); ++i) {
    d.dictionary[i] = {code_of(i), static_cast<uint8_t>(kWords[i].size())};
    d.words += kWords[i];
  }

  // The index page.
  auto& out = d.store;
  // The index page lies at the start of the store, which is still empty here, so its offset is 0.
  // As it takes place 0 of the sequence, page n is found at place n.
  d.sequence.push_back(0);
  // Must come first in the store, as the offset 0 just noted stands for this page.
  pack_title(" Index of topics", out);
  // Kept until the end of the function: the same list places the labels now and gives the offsets
  // in d.topics later, so label k and offset k belong together.
  const std::vector<IndexTopic> topics = collect_topics();
  // Every button needs its page, and the index holds a fixed number of topics.
  for (const CommandButton& b : kButtons)
    if (std::none_of(topics.begin(), topics.end(), [&](const IndexTopic& t) { return t.page_title == b.help_page; }))
      throw std::logic_error("help: no page about the button " + std::string(b.name()));
  // Has to stand before the loops below, which take topics[k] for k up to kTopicCount without a
  // check of their own. Adding a topic or a button name therefore also means changing kTopicCount.
  if (topics.size() != kTopicCount) throw std::logic_error("help: the index holds another number of topics");
  // Fills the index column by column, from top to bottom, in the order collect_topics gave.
  for (std::size_t k = 0; k < kTopicCount; ++k) {
    // The first two columns hold 14 topics each and the third takes the rest. Topic 13 is the last
    // of column 0, topic 14 the first of column 1 and topic 28 the first of column 2.
    const std::size_t col = k < 14 ? 0 : k < 28 ? 1 : 2;
    // Counts from 0 within the column: topic 30 is in column 2, so its row is 30 - 28 = 2 and it
    // is drawn on row 7 of the window. The 14 rows are 5 to 18, which leaves row 19 for the line
    // about the keys.
    const std::size_t row = k - col * 14;
    // One less than the start of the column, because the text begins one column right of the
    // position given.
    append(out, position(static_cast<int>(5 + row), kIndexColumnStart[col] - 1));
    append(out, attribute(kTopicFg, kBack));
    // The blanks up to the column's full width are written as well, so the whole width gets the
    // topic colour and not just the letters.
    pack_plain(padded(" " + std::string(topics[k].label), kIndexColumnWidth[col]), out);
  }
  // Goes through pack_line, unlike the topics, because it holds key names between back quotes. It
  // uses the row just below the longest column.
  pack_line(19, "`Arrows` move the bar, `Enter` opens a topic, `N` the first page.", out);
  // Ends the page. pack_plain refuses bytes below 20h and the commands are made of printable
  // characters, so no 0 can occur inside a page.
  out.push_back(0);

  // Place i belongs to pages()[i]. The list is kept apart from d.sequence, where the index page
  // shifts the places by one.
  std::vector<uint16_t> page_offsets;
  const auto& ps = pages();
  for (std::size_t i = 0; i < ps.size(); ++i) {
    // Taken before the page is packed, so it points at the first byte of its title command.
    // Offsets have 16 bits, so kStoreLimit must not be above 65536, or this cast could cut one off
    // without notice.
    page_offsets.push_back(static_cast<uint16_t>(out.size()));
    // The number is the place in the list plus 1: the seventh page gets " 7  Selecting files". It
    // is not padded, so from page 10 on the title stands one column further right.
    std::string title = " " + std::to_string(i + 1) + "  " + std::string(ps[i].title);
    pack_title(title, out);
    for (std::size_t l = 0; l < ps[i].lines.size(); ++l)
      if (!ps[i].lines[l].empty()) pack_line(static_cast<int>(5 + l), ps[i].lines[l], out);
    // The same end mark as after the index page; the next page's offset is the byte after it.
    out.push_back(0);
  }
  // Appended behind the 0 of the index page, so the first topic page lands at place 1, the number
  // it shows.
  d.sequence.insert(d.sequence.end(), page_offsets.begin(), page_offsets.end());
  // Turns the page number of each topic into the offset of that page. Page 1 is at place 0 of
  // page_offsets, hence the minus 1. Topics that share a page, such as Messages and Disk errors,
  // get the same offset. at() throws if a number is out of range.
  for (std::size_t k = 0; k < kTopicCount; ++k)
    d.topics[k] = page_offsets.at(topics[k].page - 1);
  // Checked at the end, when the sizes are known. The sequence includes the index page, so
  // kMaxPages has to allow for one more than the number of topic pages.
  if (out.size() > kStoreLimit || d.sequence.size() > kMaxPages)
    throw std::logic_error("help store over its capacity");
  return d;
}

}  // namespace

// Collects the list afresh on each call and returns it by value. Its order is that of
// HelpData::topics, so the same k can be used in both. The checks of build are not made here; the
// number of topics is only confirmed once help_data has returned.
std::vector<IndexTopic> index_topics() { return collect_topics(); }

// Gives access to the packed help. The reference stays valid until the program ends, and later
// calls return the same object without packing again.
const HelpData& help_data() {
  // Packing happens on the first call. If build throws, the exception goes to the caller and d
  // stays unset, so the next call packs again and meets the same error.
  static const HelpData d = build();
  return d;
}

}  // namespace manager::help
