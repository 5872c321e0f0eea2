/*
 * Supplies the names the records carry: a line name taken from the host, the check a line name
 * must pass, and the login name of the account. The functions share no state and can be called in
 * any order.
 */
#include "production/LineIdentity.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QSysInfo>

#include <iterator>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

QString defaultProductionLine()
{
    return QSysInfo::machineHostName();
}

std::optional<QString> lineNameProblem(const QString& name)
{
    // Trimming serves this test alone: the length below counts UTF-16 units of the name as given,
    // blanks at its ends included.
    if (name.trimmed().isEmpty())
        return QCoreApplication::translate("LineIdentity", "生产线名不能为空");
    if (name.size() > kLongestLineName)
        return QCoreApplication::translate("LineIdentity", "生产线名最多 %1 个字符")
            .arg(kLongestLineName);
    for (const QChar c : name)
        if (!c.isPrint())
            return QCoreApplication::translate("LineIdentity", "生产线名只能有可打印的字符");
    return std::nullopt;
}

QString operatorName()
{
    // The account the program runs as: the environment may say anything.
#ifdef Q_OS_WIN
    wchar_t name[257] = {}; // a Windows account name has at most 256 characters
    DWORD size = DWORD(std::size(name));
    if (GetUserNameW(name, &size) && size > 1)
        return QString::fromWCharArray(name, qsizetype(size - 1)); // the size counts the end mark
#else
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
#endif
    // Reached when the system call gave no name: USERNAME is preferred to USER, and with neither
    // set the result is empty.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    return environment.value(QStringLiteral("USERNAME"), environment.value(QStringLiteral("USER")));
}
