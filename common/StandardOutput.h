#pragma once

#include <QString>

// What a program that wrote to standard output exits with once it has flushed it. Output that could
// not be written (a full disk, a device that refuses) is said on standard error, once, as
// "<program>：无法写入标准输出：<reason>", and the code becomes 4, a file that could not be
// written. A reader that went away (a closed pipe) is no failure worth a word, as SIGPIPE's
// convention has it: the code stays as it was.
int finishStandardOutput(const QString& program, int exitCode);
