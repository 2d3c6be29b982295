// Drives the loader ZirkoLoader through its pipe mode by hand.
#include "form/ConsoleMain.h"

int main(int argc, char** argv) { return RunConsole(argc, argv, TConsoleKind::Loader); }
