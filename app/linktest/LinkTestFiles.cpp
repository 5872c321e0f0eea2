// The link test window's files: the packets as CSV, the plot as PNG or SVG, where the operator
// chooses, written by the writers quilmar-cli linktest uses.
#include "app/linktest/LinkTestWindow.h"

#include "common/WorkflowError.h"
#include "files/FileWriter.h"
#include "linktest/LinkCsv.h"
#include "linktest/LinkTestDriver.h"
#include "linktest/plot/LinkPlotFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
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
    const QString path = QFileDialog::getSaveFileName(
        this, tr("保存每个包"), suggestedPath(QStringLiteral(".csv")), tr("CSV 文件 (*.csv)"));
    if (path.isEmpty())
        return;
    writeTestFile(path, writeLinkCsv);
}

void LinkTestWindow::savePlot()
{
    if (!m_driver || running())
        return;
    const QString png = tr("PNG 图片 (*.png)");
    const QString svg = tr("SVG 图片 (*.svg)");
    QString filter = png;
    QString path = QFileDialog::getSaveFileName(
        this, tr("保存延迟图"), suggestedPath(QStringLiteral(".png")), png + u";;" + svg, &filter);
    if (path.isEmpty())
        return;
    // A name without the picture's suffix takes the one of the format chosen.
    if (!plotFormatOf(path))
        path += filter == svg ? u".svg" : u".png";
    writeTestFile(path, writeLinkPlot);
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
