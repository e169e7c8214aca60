// The editor's console program.
#include "console/console_program.hpp"

int main(int argc, char** argv) { return velmar::vosk::run_console_program(argc, argv); }
