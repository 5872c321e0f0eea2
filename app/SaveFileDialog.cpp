#include "app/SaveFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// Something there that is neither a file nor a folder: a pipe, a device. A name typed for it is
// meant as it stands.
bool namesAStream(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile() && !info.isDir();
}

// The toolkit's own dialog: it adds the suffix before it looks for a file to ask about. A
// desktop's native dialog asks about the name as typed, and the suffix comes after.
class SaveFileDialog : public QFileDialog {
public:
    SaveFileDialog(QWidget* parent, const QString& caption, const QList<SaveFormat>& formats)
        : QFileDialog(parent, caption)
        , m_formats(formats)
    {
        setOption(DontUseNativeDialog);
        setAcceptMode(AcceptSave);
        setFileMode(AnyFile);
        QStringList filters;
        for (const SaveFormat& format : formats)
            filters.append(format.filter);
        setNameFilters(filters);
        setDefaultSuffix(chosenSuffix());
    }

    void accept() override
    {
        // The name as typed, to see what it names before the suffix is added.
        setDefaultSuffix(QString());
        const QStringList named = selectedFiles();
        const bool stream = named.size() == 1 && namesAStream(named.first());
        setDefaultSuffix(stream ? QString() : chosenSuffix());
        setOption(DontConfirmOverwrite, stream);
        QFileDialog::accept();
    }

private:
    // The suffix of the format whose filter is chosen now.
    QString chosenSuffix() const
    {
        const QString filter = selectedNameFilter();
        for (const SaveFormat& format : m_formats)
            if (format.filter == filter)
                return format.suffix;
        return m_formats.isEmpty() ? QString() : m_formats.first().suffix;
    }

    QList<SaveFormat> m_formats;
};

} // namespace

std::optional<QString> askSavePath(QWidget* parent, const QString& caption,
                                   const QString& suggestedPath, const QList<SaveFormat>& formats)
{
    SaveFileDialog dialog(parent, caption, formats);
    dialog.selectFile(suggestedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}
