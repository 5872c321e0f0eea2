/*
 * Hands the arguments to runCli and returns its result as the exit code.
 */
#include "cli/CliMain.h"

int main(int argc, char** argv)
{
    return runCli(argc, argv);
}
