// Built from the same source as the program's version routine, without a version compiled in.
#include "common/FileVersion.h"

#include <QTest>

class TestNoVersion : public QObject {
    Q_OBJECT

private slots:
    void buildWithoutVersionSaysSo() { QCOMPARE(GetFileVersionText(), QStringLiteral("NoVer.")); }
};

QTEST_GUILESS_MAIN(TestNoVersion)
#include "tst_no_version.moc"
