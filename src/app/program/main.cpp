// The editor program.
#include "app/app_loader.hpp"

int main(int argc, char** argv) { return velmar::vosk::run_gui_program(argc, argv); }
