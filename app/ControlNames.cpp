#include "app/ControlNames.h"

#include <QLabel>
#include <QRegularExpression>

QLabel* fieldLabel(const QString& text, QWidget* field, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)$"));
    QString name = QString(text).remove(mnemonic);
    // An English label marks its key inside the word ("&Plan"); "&&" stands for "&".
    for (qsizetype i = 0; i < name.size(); ++i)
        if (name.at(i) == u'&')
            name.remove(i, 1);
    field->setAccessibleName(name);
    return label;
}
