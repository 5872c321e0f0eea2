/*
 * Gives a test a main window over a temporary folder, built only when first asked for, so that
 * settings and options can be put in place before it.
 */
#pragma once

#include "app/MainWindow.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

struct Box {
    QString caption;
    QString text;
};

// A main window on its own folder, with the error boxes it would show collected.
struct Fixture {
    explicit Fixture(const QByteArray& settings = {}, bool writeSettings = false)
    {
        // The flag tells an empty settings file from none at all: empty `settings` with true still
        // creates the file.
        if (writeSettings) {
            QFile file(settingsPath());
            file.open(QIODevice::WriteOnly);
            file.write(settings);
        }
    }

    QString settingsPath() const { return dir.filePath(QStringLiteral("Quilmar.ini")); }

    TF_NV_80A& window()
    {
        if (!m_window) {
            options.dataDirectory = dir.path();
            m_window = std::make_unique<TF_NV_80A>(errors, options);
        }
        return *m_window;
    }

    // The next `window()` or `control()` builds a new window on the same folder; references into
    // the old one dangle.
    void destroyWindow() { m_window.reset(); }

    template <typename T> T* control(const char* name)
    {
        T* found = window().findChild<T*>(QLatin1StringView(name));
        if (!found)
            qWarning("no control %s", name);
        return found;
    }

    QByteArray settingsContent() const
    {
        QFile file(settingsPath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    QTemporaryDir dir;
    MainWindowOptions options; // set before the window is first asked for
    QList<Box> boxes;
    ErrorReport errors{[this](const QString& caption, const QString& text) {
        boxes.append({caption, text});
    }};

private:
    // Declared last, so destroyed first, while the folder and `errors` still exist.
    std::unique_ptr<TF_NV_80A> m_window;
};
