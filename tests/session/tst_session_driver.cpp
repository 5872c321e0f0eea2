// Jobs driven on the real port layer, with the virtual module at the far end of a pseudo-terminal:
// the driver's tick, its line, and a line that goes away.
#include "VirtualModuleProcess.h"
#include "session/DiscoveryJob.h"
#include "session/ExchangeJob.h"
#include "session/SessionDriver.h"
#include "session/SetJob.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<SessionDriver> driverFor(const VirtualModuleProcess& module)
{
    return std::make_unique<SessionDriver>(
        module.device(), std::make_shared<FixedPortMapping>(QStringList{module.device()}),
        platformPort(), systemMsClock());
}

// Runs the job to its end, as an event loop would.
bool runToEnd(SessionDriver& driver, ModuleJob& job)
{
    QSignalSpy finished(&driver, &SessionDriver::finished);
    driver.run(job);
    return job.finished() || finished.wait(10000);
}

} // namespace

class TestSessionDriver : public QObject {
    Q_OBJECT

private slots:
    void aQueryIsAnswered()
    {
        VirtualModuleProcess module;
        const auto driver = driverFor(module);
        driver->open({});
        ExchangeJob query(*driver, Request::Query);
        QVERIFY(runToEnd(*driver, query));
        QCOMPARE(query.exchange().reply,
                 u"AA 5C 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00 80"_s);
        QCOMPARE(query.exchange().settings->field(FrameField::Channel), 0x64);
    }

    // The line follows the module to its new speed, where the module is read back.
    void aSetMovesTheLineToTheModulesNewSpeed()
    {
        VirtualModuleProcess module({u"--baud"_s, u"9600"_s});
        const auto driver = driverFor(module);
        driver->open({});
        SettingsChange change;
        change.moduleSpeed = 6;
        SetJob set(*driver, change, ModuleType(ModuleType::Model::NV80A), 9600);
        QVERIFY(runToEnd(*driver, set));
        QCOMPARE(int(set.outcome().verdict), int(SetOutcome::Verdict::Verified));

        ExchangeJob query(*driver, Request::Query);
        QVERIFY(runToEnd(*driver, query));
        QCOMPARE(query.exchange().settings->field(FrameField::ModuleSpeed), 0x06);
    }

    void discoveryFindsTheModulesSpeed()
    {
        VirtualModuleProcess module({u"--baud"_s, u"2400"_s});
        const auto driver = driverFor(module);
        DiscoveryJob discovery(*driver);
        QVERIFY(runToEnd(*driver, discovery));
        QVERIFY(discovery.found());
        QCOMPARE(discovery.found()->portSettings.speed, 2400);
        QCOMPARE(int(discovery.found()->portSettings.mode), int(FlowMode::A));
    }

    // A module that goes away while a job waits on it ends the job with the port's loss.
    void anAdapterPulledEndsTheJob()
    {
        VirtualModuleProcess module({u"--silent"_s});
        const auto driver = driverFor(module);
        driver->open({});
        ExchangeJob reset(*driver, Request::FactoryReset, kFactoryResetFrame.toString(),
                          std::chrono::milliseconds(60000));
        QSignalSpy finished(driver.get(), &SessionDriver::finished);
        driver->run(reset);
        module.vanish();
        QVERIFY(finished.wait(10000));
        QVERIFY(reset.exchange().fault);
        QCOMPARE(reset.exchange().fault->reason, PortFault::Reason::Lost);
        QCOMPARE(reset.exchange().fault->port, module.device());
    }
};

QTEST_GUILESS_MAIN(TestSessionDriver)
#include "tst_session_driver.moc"
