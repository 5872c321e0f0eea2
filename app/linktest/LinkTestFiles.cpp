// The link test window's files: the packets as CSV, the plot as PNG or SVG, where the operator
// chooses, written by the writers quilmar-cli linktest uses.
#include "app/linktest/LinkTestWindow.h"

#include "app/SaveFileDialog.h"
#include "common/WorkflowError.h"
#include "files/FileWriter.h"
#include "linktest/LinkCsv.h"
#include "linktest/LinkTestDriver.h"
#include "linktest/plot/LinkPlotFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

// In the folder last saved to, named after the moment the test is saved.
QString LinkTestWindow::suggestedPath(const QString& suffix) const
{
    return QDir(m_folder).filePath(
        u"linktest-" + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss") + suffix);
}

void LinkTestWindow::saveCsv()
{
    if (!m_driver || running())
        return;
    const std::optional<QString> path =
        askSavePath(this, tr("保存每个包"), suggestedPath(QStringLiteral(".csv")),
                    {{tr("CSV 文件 (*.csv)"), QStringLiteral("csv")}});
    if (path)
        writeTestFile(*path, writeLinkCsv);
}

// A name left without a picture's suffix (a pipe's, or one with a suffix of its own) is written as
// quilmar-cli writes it: as SVG, which a pipe takes as it comes.
void LinkTestWindow::savePlot()
{
    if (!m_driver || running())
        return;
    const std::optional<QString> path =
        askSavePath(this, tr("保存延迟图"), suggestedPath(QStringLiteral(".png")),
                    {{tr("PNG 图片 (*.png)"), QStringLiteral("png")},
                     {tr("SVG 图片 (*.svg)"), QStringLiteral("svg")}});
    if (path)
        writeTestFile(*path, writeLinkPlot);
}

// Where it went, or why it could not be written, is said where the operator looks.
void LinkTestWindow::writeTestFile(const QString& path, TestFileWriter write)
{
    try {
        FileWriter file(path);
        write(m_driver->test(), file);
    } catch (const WorkflowError& error) {
        showStatus(error.message(), true);
        return;
    }
    m_folder = QFileInfo(path).absolutePath();
    showStatus(tr("已保存：%1").arg(QDir::toNativeSeparators(path)));
}
