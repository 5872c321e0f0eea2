#pragma once

#include <QList>
#include <QString>

#include <optional>

class QWidget;

// A kind of file the operator may save: its filter as the dialog lists it ("CSV 文件 (*.csv)")
// and the suffix it gives a name typed without one ("csv").
struct SaveFormat {
    QString filter;
    QString suffix;
};

// Asks where to save, offering `formats`, the first one chosen. A name typed without a suffix
// takes the chosen format's before the dialog asks whether to replace the file of that name, so
// that the question is about the file that will be written. A pipe or a device is taken as named,
// without that question: it is written into, nothing is replaced. None when the operator cancels.
std::optional<QString> askSavePath(QWidget* parent, const QString& caption,
                                   const QString& suggestedPath, const QList<SaveFormat>& formats);
