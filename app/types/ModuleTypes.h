#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

inline constexpr QStringView kNoModeType = u"-";
inline constexpr QStringView kNV80A = u"NV_80A";
inline constexpr QStringView kARVA = u"ARV_A";
inline constexpr QStringView kARVB = u"ARV_B";

// The RF power lists of the setup group; an item's position is its power code.
QStringList powerListNV80A(); // list A, the design content
QStringList powerListARVA();  // list B, 31 levels
QStringList powerListARVB();  // list C

// How the main window looks for a module type.
struct ModuleTypeLook {
    QString picture;     // object name of the module picture to show
    QString channelHint; // caption of lb_14
    bool baudAdjustable = true;
    QString baudHint;
    std::optional<QStringList> powerItems; // replaces the design list when set
};

// The look of a known type; nothing for any other identifier (the design look stays).
std::optional<ModuleTypeLook> lookOf(QStringView modeType);
