#pragma once

#include "cli/LineOptions.h"
#include "cli/Plan.h"
#include "link/ModuleSession.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

struct ReportRow;

// The rows of a plan not yet done, shared by the ports: a row is given to one module at a time,
// and a row whose module failed goes back to the front for the next module. The plan is finished
// only when no row is left and none is in hand: a row in hand may come back.
class RowQueue {
public:
    explicit RowQueue(QList<PlanRow> rows)
        : m_rows(std::move(rows))
    {
    }
    std::optional<PlanRow> take();
    void giveBack(const PlanRow& row);
    void done() { --m_inHand; }
    bool finished() const { return m_rows.isEmpty() && m_inHand == 0; }
    qsizetype left() const { return m_rows.size() + m_inHand; }

private:
    QList<PlanRow> m_rows;
    int m_inHand = 0;
};

// One jig: a port that waits for a module to answer, takes the next row, reads the module's
// version, sets it, waits for the confirmation, verifies with a query, reports, and waits until
// the module is taken out before waiting for the next. Driven by `tick` every 100 ms, and at once
// when a reply of the length it waits for is in.
class BatchPort : public QObject {
    Q_OBJECT
public:
    enum class Step {
        WaitingForModule,
        ReadingVersion,
        Setting,
        Verifying,
        WaitingForRemoval,
        Done
    };

    BatchPort(QString port, const LineOptions& line, std::shared_ptr<const PortMapping> mapping,
              RowQueue& rows, QObject* parent = nullptr);

    // Opens the port; a CliError (port failed) when it does not open.
    void open();
    void tick();
    // No more modules after the one in hand.
    void stop() { m_stopping = true; }

    const QString& port() const { return m_port; }
    Step step() const { return m_step; }
    std::optional<int> row() const;
    int done() const { return m_done; }
    int failed() const { return m_failed; }
    bool finished() const { return m_step == Step::Done; }
    // Why the port stopped on its own, when it did: the adapter went away.
    const QString& lost() const { return m_lost; }

signals:
    void reported(const ReportRow& row);
    void changed();

private:
    void onTick(const TickResult& result);
    void onModuleAnswered(const TickResult& result);
    void onVersion(const TickResult& result);
    void onConfirmation(const TickResult& result);
    void onVerified(const TickResult& result);
    void onRemovalCheck(const TickResult& result);
    void poll();
    // False when the port refused, which loses it.
    bool setLineSpeed(qint32 bitsPerSecond);
    void send(Request request, QStringView frame, qsizetype replyBytes);
    void finishModule(bool ok, const QString& detail);
    void moveTo(Step step);
    void lose(const QString& message);

    QString m_port;
    LineOptions m_line;
    RowQueue& m_rows;
    ModuleSession m_session;
    Step m_step = Step::WaitingForModule;
    bool m_stopping = false;
    qint64 m_sentAt = 0;
    std::optional<PlanRow> m_row;
    QString m_version;
    QString m_before;
    QString m_sent;
    QString m_after;
    QString m_lost;
    int m_done = 0;
    int m_failed = 0;
};

QString stepName(BatchPort::Step step);
