// Program entry.
#include "core/startup.h"

// The return value of program_main becomes the process's exit code.
int main(int argc, char** argv) { return core::program_main(argc, argv); }
