/*
 * Checks how ErrorReport turns failures into message boxes: guard() runs a handler and passes on
 * what it throws, report() takes a text directly, and both end in the callback given to the
 * constructor. The callbacks here record or count, so no real box waits for an operator.
 */
#include "app/ErrorReport.h"

#include <QApplication>
#include <QTest>

namespace {

struct Box {
    QString caption;
    QString text;
};

} // namespace

class TestErrorReport : public QObject {
    Q_OBJECT

private slots:
    // The first test expects this name as the caption of its boxes.
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("Quilmar")); }

    void failuresOfHandlersReachTheReport()
    {
        QList<Box> boxes;
        ErrorReport report([&](const QString& caption, const QString& text) {
            boxes.append({caption, text});
        });
        report.guard([] { throw AppError(QStringLiteral("Unable to write to /x/Quilmar.ini")); });
        report.guard([] { throw std::runtime_error("plain failure"); });
        // A handler that throws nothing adds no box, so the count below stays at two.
        report.guard([] {});
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.at(0).caption, QStringLiteral("Quilmar"));
        QCOMPARE(boxes.at(0).text, QStringLiteral("Unable to write to /x/Quilmar.ini"));
        QCOMPARE(boxes.at(1).text, QStringLiteral("plain failure"));
    }

    void fromClosingOnTheFixedBoxIsShown()
    {
        QList<Box> boxes;
        ErrorReport report([&](const QString& caption, const QString& text) {
            boxes.append({caption, text});
        });
        // From here on the thrown text is replaced by a fixed caption and message.
        report.installClosingReport();
        report.guard([] { throw AppError(QStringLiteral("Cannot create file /x/Log.log")); });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).caption, QStringLiteral("错误"));
        QCOMPARE(boxes.at(0).text, QStringLiteral("系统硬件错误，关闭退出"));
    }

    void aReportWhileABoxIsOpenIsNotStacked()
    {
        int shown = 0;
        // The callback needs the report it belongs to, which does not exist yet; the pointer must
        // be set before the first report.
        ErrorReport* self = nullptr;
        ErrorReport report([&](const QString&, const QString&) {
            ++shown;
            // A timer or port event failing while the box waits for the operator.
            self->guard([] { throw AppError(QStringLiteral("again")); });
        });
        self = &report;
        report.report(QStringLiteral("first"));
        QCOMPARE(shown, 1);
        report.report(QStringLiteral("after the box closed"));
        // One more, not two: the failure raised inside this box is dropped as well, and the first
        // box no longer blocks new ones.
        QCOMPARE(shown, 2);
    }
};

QTEST_MAIN(TestErrorReport)
#include "tst_error_report.moc"
