#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

// What the frame explainer shows for a frame text and a module type.
struct FrameExplanation {
    QString caption;                // "（ARV_B）模块 命令字解析"
    QString powerCaption;           // LC_8
    QString baudCaption;            // LC_10
    std::array<QString, 18> bytes;  // the digits of each byte field, possibly short or empty
    std::array<QString, 7> results; // SM_0 to SM_6
};

struct ValueNames {
    QStringList powerNames;  // NV_80A
    QStringList powerNamesB; // the others
    QStringList baudNames;
};

FrameExplanation explainFrame(QStringView frameText, QStringView modeType, const ValueNames& names);
