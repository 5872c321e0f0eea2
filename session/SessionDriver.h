#pragma once

#include "common/TickClock.h"
#include "session/ModuleJob.h"
#include "session/ModuleSession.h"

#include <QObject>
#include <QTimer>

#include <functional>

// One module session driven for a job: it owns the session and its 100 ms tick, hands each tick's
// result to the job it runs, ticks at once when the reply a request waits for is all in, and is
// the port the job sends on. The clock and the port platform come from the owner, so tests can
// run it on their own.
class SessionDriver : public QObject, public ModulePort {
    Q_OBJECT
public:
    SessionDriver(QString port, std::shared_ptr<const PortMapping> mapping, PortPlatform platform,
                  MsClock clock, QObject* parent = nullptr);

    const QString& port() const { return m_port; }
    ModuleSession& session() { return m_session; }
    qint64 now() const { return m_clock(); }

    // Opens the port; a WorkflowError (port) saying why when it does not open.
    void open(const PortSettings& settings);
    void close();

    // Starts the job and ticks it until it is finished (then `finished`). The job stays the
    // caller's; it must outlive the run or be replaced first.
    void run(ModuleJob& job);
    // Ends the run; the job is not told.
    void halt();
    void tick();

    std::optional<PortFault> send(Request request, QStringView frameText,
                                  qsizetype replyBytes) override;
    std::optional<PortFault> setSpeed(qint32 bitsPerSecond) override;
    std::optional<PortFault> reopen(const PortSettings& settings) override;

signals:
    // After each tick the job had.
    void ticked();
    void finished();

private:
    void onLost();
    void callJob(const std::function<void()>& step);
    void endIfFinished();

    QString m_port;
    MsClock m_clock;
    ModuleSession m_session;
    QTimer m_timer;
    ModuleJob* m_job = nullptr;
    bool m_inJob = false;
    bool m_lossPending = false;
};
