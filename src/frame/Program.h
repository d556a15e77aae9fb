#pragma once

// The program block: creates what lives for the whole run, shows the main window, runs the loop.
namespace Program {
int run(int argc, char** argv);
}
