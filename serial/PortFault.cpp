/*
 * Words port failures for the reader and sorts the errors of opening a port into reasons.
 * ofOpening() picks the reason from the system's error number, and text() later joins that
 * reason's sentence with its arguments. The sentences stay untranslated here and are only marked
 * for the catalogue.
 */
#include "serial/PortFault.h"

#include "common/PrintableText.h"
#include "serial/ComPort.h"

#include <cerrno>

namespace {

// The words of each reason, %1 the port and %2 the system's reason. The context is the one the
// catalogue has always kept them in.
const char* sourceOf(PortFault::Reason reason)
{
    switch (reason) {
    case PortFault::Reason::Missing:
        return QT_TRANSLATE_NOOP("PortOpening", "端口%1不存在（quilmar-cli ports 列出本机串口）");
    case PortFault::Reason::NoPermission:
        return QT_TRANSLATE_NOOP("PortOpening",
                                 "没有权限打开端口%1：请把用户加入 dialout 组"
                                 "（sudo usermod -aG dialout $USER），然后注销并重新登录");
    case PortFault::Reason::Busy:
        return QT_TRANSLATE_NOOP("PortOpening", "端口%1已被其他程序占用");
    case PortFault::Reason::NotOpened:
        return QT_TRANSLATE_NOOP("PortOpening", "端口%1无法打开：%2");
    case PortFault::Reason::Lost:
        return QT_TRANSLATE_NOOP("PortOpening", "端口%1已断开");
    case PortFault::Reason::Failed:
        break;
    }
    // Failed leaves the switch to end here, so a string is returned whatever the value.
    return QT_TRANSLATE_NOOP("PortOpening", "端口%1：%2");
}

bool namesSystemReason(PortFault::Reason reason)
{
    return reason == PortFault::Reason::NotOpened || reason == PortFault::Reason::Failed;
}

} // namespace

WordedText PortFault::text() const
{
    QList<Phrase> arguments{Phrase::text(printable(port))};
    // Must name the same reasons whose sentence in sourceOf() holds %2; otherwise the placeholder
    // would have no argument.
    if (namesSystemReason(reason))
        arguments.append(Phrase::text(systemReason));
    return WordedText::of(Phrase::of("PortOpening", sourceOf(reason), arguments));
}

PortFault PortFault::ofOpening(const QString& port, const EComPort& error)
{
    // The first three cases have sentences that need no system reason, so only the default keeps
    // the error's message.
    switch (error.systemError()) {
    case ENOENT:
        return {Reason::Missing, port};
    case EACCES:
        return {Reason::NoPermission, port};
    case EBUSY:
        return {Reason::Busy, port};
    default:
        return {Reason::NotOpened, port, error.message()};
    }
}
