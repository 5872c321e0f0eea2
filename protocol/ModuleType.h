#pragma once

#include "common/Wording.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The module model a session configures: one of the three, or an identifier that names none of
// them ("-" while no type is chosen), kept as it stands since it is shown as it stands. The one
// place for the models' identifiers, ranges and value tables.
class ModuleType {
public:
    enum class Model { NV80A, ARVA, ARVB };

    static constexpr QStringView kNone = u"-";

    // "-": no type chosen yet.
    ModuleType() = default;
    explicit ModuleType(QString identifier);
    explicit ModuleType(Model model);

    // The type the program starts with.
    static ModuleType startType() { return ModuleType(Model::ARVB); }
    // One of the three identifiers, compared exactly; nothing for any other text.
    static std::optional<ModuleType> parse(QStringView identifier);
    static QStringList identifiers(); // "NV_80A", "ARV_A", "ARV_B"

    const QString& identifier() const { return m_identifier; }
    std::optional<Model> model() const;
    bool isChosen() const { return m_identifier != kNone; }
    // The channel check and the explainer tell NV_80A from every other identifier.
    bool isNV80A() const { return model() == Model::NV80A; }

    // The RF channel values the channel check passes: 0 to this.
    int highestChannel() const;
    QString channelRangeMessage(Wording wording = Wording::Shown) const;

    // What the setup group shows for the type, in the operator's language; an identifier other
    // than the three keeps the window's design (list A, the design hint, an adjustable baud rate
    // without a hint).
    QString channelHint() const;
    QStringList powerItems() const; // an item's position is its power code
    bool baudAdjustable() const;    // otherwise fixed at the factory speed, 9600 bit/s
    // Also the reason a field check gives for a baud rate the type does not take.
    QString baudHint(Wording wording = Wording::Shown) const;

    // The name of a power level of this type's own list ("6dbm", "-3dBm"); nothing past its end.
    std::optional<QString> powerName(int index) const;

    // The value-name tables, by list index.
    static QStringList powerNames();  // NV_80A, 15 levels
    static QStringList powerNamesB(); // ARV_B, 5 levels

    // The power lists of the three models: A (NV_80A), B (ARV_A, 31 levels), C (ARV_B), as the
    // setup group lists them: the default's mark in the operator's language.
    static QStringList powerListA();
    static QStringList powerListB();
    static QStringList powerListC();

    friend bool operator==(const ModuleType&, const ModuleType&) = default;

private:
    QString m_identifier = kNone.toString();
};
