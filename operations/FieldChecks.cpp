#include "operations/FieldChecks.h"

#include "protocol/HexCodec.h"

namespace {

struct FieldRules {
    qsizetype length;
    QString lengthMessage;
    QString characterMessage;
};

FieldRules rulesFor(CheckedField field)
{
    switch (field) {
    case CheckedField::NodeId:
        return {4, QStringLiteral("输入错误，【模块ID项】必须是四位的16进制"),
                QStringLiteral("输入错误，【模块ID项】包含非法字符")};
    case CheckedField::NetId:
        return {4, QStringLiteral("输入错误，【网络ID项】必须是四位的16进制"),
                QStringLiteral("输入错误，【网络ID项】包含非法字符")};
    case CheckedField::Channel:
        return {2, QStringLiteral("输入错误，【通讯信道】必须是两位的16进制"),
                QStringLiteral("输入错误，【通讯信道】包含非法字符")};
    case CheckedField::UserData:
        break;
    }
    return {4, QStringLiteral("输入错误，【自定义数据】必须是四位的16进制"),
            QStringLiteral("输入错误，【自定义数据】包含非法字符")};
}

} // namespace

QStringList fieldCheckMessages(CheckedField field, QStringView text, const ModuleType& type)
{
    const FieldRules rules = rulesFor(field);
    QStringList messages;
    if (text.size() != rules.length)
        messages.append(rules.lengthMessage);
    const int value = HexToInt(text);
    if (value == -1)
        messages.append(rules.characterMessage);
    if (field == CheckedField::Channel && value > type.highestChannel())
        messages.append(type.channelRangeMessage());
    return messages;
}
