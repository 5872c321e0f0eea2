#pragma once

// quilmar-cli from start to end: picks the command, runs it, and returns the exit code.
int runCli(int& argc, char** argv);
