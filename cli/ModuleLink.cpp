/*
 * Carries single requests to a module over a serial line and turns port errors into messages for
 * the operator. A ModuleLink opens its port when constructed; ask and sendAndWait then both go
 * through run, which starts the request and spins a local event loop until the caller's condition
 * holds, the time limit passes or the port is lost. Module failures are not thrown: the caller has
 * to look at what the returned Exchange holds.
 */
#include "cli/ModuleLink.h"

#include "cli/CliError.h"
#include "protocol/CommandFrame.h"
#include "protocol/HexCodec.h"
#include "protocol/ReplyDecoders.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cerrno>

namespace {

using namespace std::chrono_literals;

// The pace at which run polls the session, and so also how finely its time limit is kept.
constexpr auto kTick = 100ms;
// A query or version read ends by itself after 500 ms; the loop only guards against a stuck one.
constexpr auto kRequestGuard = 2000ms;

} // namespace

QByteArray Exchange::replyBytes() const
{
    return HexTextToBytes(withoutBlanks(reply));
}

namespace {

CliError portFailure(const QString& port, const EComPort& error)
{
    // Each system error gets the advice that helps with it, but all give the same exit code, so
    // scripts see one kind of failure.
    switch (error.systemError()) {
    case ENOENT:
        return CliError(ExitCode::PortFailed,
                        u"端口" + port + u"不存在（quilmar-cli ports 列出本机串口）");
    case EACCES:
        return CliError(ExitCode::PortFailed,
                        u"没有权限打开端口" + port +
                            u"：请把用户加入 dialout 组（sudo usermod -aG dialout $USER），"
                            u"然后注销并重新登录");
    case EBUSY:
        return CliError(ExitCode::PortFailed, u"端口" + port + u"已被其他程序占用");
    default:
        return CliError(ExitCode::PortFailed, u"端口" + port + u"无法打开：" + error.message());
    }
}

} // namespace

void openLine(TComPort& line, const QString& port, const LineOptions& options)
{
    // The line is configured before it is opened, so it comes up with the wanted speed and flow
    // control.
    line.setPort(port);
    line.setBaudRate(speedCodeOf(options.lineSpeed));
    line.setFlowControl(options.mode);
    try {
        line.open();
    } catch (const EComPort& error) {
        throw portFailure(port, error);
    }
}

CliError portError(const QString& port, const EComPort& error)
{
    return CliError(ExitCode::PortFailed, u"端口" + port + u"：" + error.message());
}

CliError portLost(const QString& port)
{
    return CliError(ExitCode::PortFailed, u"端口" + port + u"已断开");
}

ModuleLink::ModuleLink(const QString& port, const LineOptions& options,
                       std::shared_ptr<const PortMapping> mapping)
    : m_port(port)
    , m_session(std::move(mapping), platformLine(), systemMsClock())
{
    // Throws when the port cannot be opened, so a ModuleLink that exists started with an open
    // line.
    openLine(m_session.port(), port, options);
}

void ModuleLink::setLineSpeed(qint32 bitsPerSecond)
{
    try {
        m_session.port().setBaudRate(speedCodeOf(bitsPerSecond));
    } catch (const EComPort& error) {
        throw portError(m_port, error);
    }
}

Exchange ModuleLink::ask(Request request)
{
    // A version reply has its own length; other requests are answered by one full frame.
    const qsizetype replyBytes = request == Request::Version ? kVersionReplyBytes : kFrameBytes;
    return run(request, ModuleSession::frameOf(request), replyBytes, kRequestGuard,
               [](const TickResult& result) {
                   return result.finished || result.timedOut || result.failure;
               });
}

Exchange ModuleLink::sendAndWait(Request request, QStringView frameText, qsizetype replyBytes,
                                 std::chrono::milliseconds limit)
{
    // Only a complete reply ends this wait early. When the limit passes first, the exchange comes
    // back with an empty reply and no exception.
    return run(request, frameText, replyBytes, limit, [](const TickResult& result) {
        return result.completion == Completion::ReplyComplete;
    });
}

Exchange ModuleLink::run(Request request, QStringView frameText, qsizetype replyBytes,
                         std::chrono::milliseconds limit,
                         const std::function<bool(const TickResult&)>& done)
{
    Exchange exchange;
    // Gathers results over several ticks. A field is written only when a tick brings it, so a
    // later tick without one does not erase it.
    const auto note = [&exchange](const TickResult& result) {
        if (result.completion == Completion::ReplyComplete)
            exchange.reply = result.reply;
        if (result.settings)
            exchange.settings = result.settings;
        if (result.version)
            exchange.version = result.version;
    };
    try {
        if (!m_session.request(request, frameText, replyBytes))
            throw portLost(m_port);
    } catch (const EComPort& error) {
        throw portError(m_port, error);
    }

    QEventLoop loop;
    QElapsedTimer elapsed;
    elapsed.start();
    // The limit is looked at only when a tick runs, so a wait of 1000 ms may end about one tick
    // late.
    const auto tick = [&] {
        const TickResult result = m_session.tick(systemMsClock()());
        note(result);
        if (done(result) || elapsed.elapsed() > limit.count())
            loop.quit();
    };
    QTimer ticker;
    ticker.setInterval(kTick);
    QObject::connect(&ticker, &QTimer::timeout, &loop, tick);
    // A reply of the awaited length need not wait for the next tick.
    const auto connection = QObject::connect(&m_session, &ModuleSession::received, &loop, [&] {
        if (m_session.engine().awaitedReplyIn())
            tick();
    });
    QObject::connect(&m_session.port(), &TComPort::portLost, &loop, &QEventLoop::quit);
    ticker.start();
    loop.exec();
    // The session outlives this call, but the connected function refers to its local variables, so
    // it is cut before they go away.
    QObject::disconnect(connection);
    // The loop ends the same way for a reply, a timeout and a lost port, so the port is asked
    // here; if it is gone, anything gathered is dropped.
    if (!m_session.port().connected())
        throw portLost(m_port);
    return exchange;
}
