/*
 * Picks the text that answers an information option, or an empty string that tells orvi_main to go
 * on towards an edit; the writing is left to the caller.
 */
#include "app/information.h"

#include "core/version.h"

namespace orvi {

namespace {

// The exit statuses are spelled out by hand, so a change to the EXIT_ constants must be repeated
// here.
constexpr char USAGE[] =
    "Usage: orvi FILE\n"
    "       orvi OUTFILE=INFILE\n"
    "       orvi --help | --version\n"
    "\n"
    "Edit a text file with the command strings typed at the * prompt, or\n"
    "read from standard input when it is not a terminal; EX ends the edit.\n"
    "\n"
    "orvi FILE writes the edited text beside FILE, under its name with the\n"
    "extension .tmp; at the end that file becomes FILE, and the old contents\n"
    "are kept with the extension .bak (notes.txt: notes.tmp, notes.bak).\n"
    "orvi OUTFILE=INFILE writes the edited text to OUTFILE, created or\n"
    "emptied; INFILE is not changed and no backup is made.\n"
    "Ctrl-C abandons the edit and leaves the file as it was.\n"
    "\n"
    "Exit status: 0 done; 1 nothing changed; 2 done, but a command string\n"
    "of a script failed; 255 file not replaced; a hang-up keeps the work\n"
    "as FILE.hup.\n"
    "\n"
    "The manual page tells the rest: man orvi, or in a build tree\n"
    "man -l build/man/orvi.1\n";

}  // namespace

std::string information_text(const std::vector<std::string>& args) {
  // The program's name counts as args[0]: "orvi --help" has size 2, "orvi --help x" has 3 and gets
  // "". The test also guards the reads of args[1] below.
  if (args.size() != 2) return "";
  if (args[1] == "--help") return USAGE;
  if (args[1] == "--version") return std::string("orvi ") + VERSION + "\n";
  return "";
}

}  // namespace orvi
