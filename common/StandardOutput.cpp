#include "common/StandardOutput.h"

#include "common/HelpText.h"
#include "common/SystemError.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

constexpr int kWriteFailed = 4;

// A write that failed earlier left its error number to nothing: on a pipe it was its reader
// leaving.
bool isPipe(std::FILE* stream)
{
#ifdef Q_OS_UNIX
    struct stat status {};
    return ::fstat(fileno(stream), &status) == 0 &&
           (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
#else
    Q_UNUSED(stream);
    return false;
#endif
}

} // namespace

int finishStandardOutput(const QString& program, int exitCode)
{
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = flushed ? 0 : errno;
    if (flushed && std::ferror(stdout) == 0)
        return exitCode;
    if (error == EPIPE || (error == 0 && isPipe(stdout)))
        return exitCode;
    printText(stderr, QCoreApplication::translate("StandardOutput", "%1：无法写入标准输出：%2")
                              .arg(program, systemErrorText(error != 0 ? error : EIO)) +
                          u'\n');
    return kWriteFailed;
}
