#include "app/ErrorReport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScopeGuard>

namespace {

void modalErrorBox(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
}

} // namespace

ErrorReport::ErrorReport(BoxPresenter presenter)
    : m_present(presenter ? std::move(presenter) : BoxPresenter(modalErrorBox))
{
}

void ErrorReport::report(const QString& message)
{
    if (m_closing)
        popAppException();
    else
        show(QGuiApplication::applicationName(), message);
}

// From closing on, whatever goes wrong is put to the operator as a hardware fault, not detailed.
void ErrorReport::popAppException()
{
    show(QCoreApplication::translate("ErrorReport", "错误"),
         QCoreApplication::translate("ErrorReport", "系统硬件错误，关闭退出"));
}

void ErrorReport::show(const QString& caption, const QString& text)
{
    // A failure that repeats while its box is open (a tick, a port event) must not stack boxes.
    if (m_boxOpen)
        return;
    m_boxOpen = true;
    const auto reopen = qScopeGuard([this] { m_boxOpen = false; });
    m_present(caption, text);
}
