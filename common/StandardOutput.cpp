#include "common/StandardOutput.h"

#include "common/HelpText.h"
#include "common/SystemError.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

constexpr int kWriteFailed = 4;

// A write that failed earlier left its error number to nothing: on a pipe it was its reader
// leaving.
bool isPipe(std::FILE* stream)
{
#ifdef Q_OS_WIN
    // Asked of the system's handle: the C library's descriptor may not be open at all.
    const HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) == FILE_TYPE_PIPE;
#else
    struct stat status {};
    return ::fstat(fileno(stream), &status) == 0 &&
           (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
#endif
}

} // namespace

int finishStandardOutput(const QString& program, int exitCode)
{
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = flushed ? 0 : writeErrorNumber();
    if (flushed && std::ferror(stdout) == 0)
        return exitCode;
    if (error == EPIPE || (error == 0 && isPipe(stdout)))
        return exitCode;
    printText(stderr, QCoreApplication::translate("StandardOutput", "%1：无法写入标准输出：%2")
                              .arg(program, systemErrorText(error != 0 ? error : EIO)) +
                          u'\n');
    return kWriteFailed;
}
