/*
 * Hands the command line to runQuilmar and returns its exit code.
 */
#include "app/StartUp.h"

int main(int argc, char** argv)
{
    return runQuilmar(argc, argv);
}
