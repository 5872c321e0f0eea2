#pragma once

#include "protocol/ModuleType.h"
#include "protocol/CommandFrame.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

// What the frame explainer shows for a frame text and a module type.
struct FrameExplanation {
    QString caption;      // "（ARV_B）模块 命令字解析"
    QString powerCaption; // LC_8
    QString baudCaption;  // LC_10
    std::array<QString, kFrameBytes>
        bytes;                      // the digits of each byte field, possibly short or empty
    std::array<QString, 7> results; // SM_0 to SM_6
};

FrameExplanation explainFrame(QStringView frameText, const ModuleType& type);
