#pragma once

#include "common/AppError.h"

#include <QString>
#include <exception>
#include <functional>

// Where a failure that a handler does not deal with ends up. Qt lets no exception cross its event
// loop, so handlers run inside `guard`, which hands the failure's message to the report: an error
// box with the message, and, once the main window has started closing, the fixed closing box.
class ErrorReport {
public:
    using BoxPresenter = std::function<void(const QString& caption, const QString& text)>;

    // The default shows a modal error box; tests hand in their own.
    explicit ErrorReport(BoxPresenter presenter = {});

    void installClosingReport() { m_closing = true; }
    bool closingReportInstalled() const { return m_closing; }

    void report(const QString& message);

    template <typename Handler> void guard(Handler&& handler) noexcept
    {
        try {
            handler();
        } catch (const AppError& error) {
            report(error.message());
        } catch (const std::exception& error) {
            report(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            report(QStringLiteral("Unknown error"));
        }
    }

private:
    void popAppException();
    void show(const QString& caption, const QString& text);

    BoxPresenter m_present;
    bool m_closing = false;
    bool m_boxOpen = false;
};
