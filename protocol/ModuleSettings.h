#pragma once

#include "protocol/CommandFrame.h"
#include "protocol/Composition.h"
#include "protocol/ModuleType.h"
#include "protocol/ReplyDecoders.h"

#include <QString>
#include <QStringView>

#include <optional>

// A module's six settings as a whole frame carries them (a settings reply, a set frame), with the
// type whose tables name its power. Decoded once, then read field by field, named, shown, saved or
// sent. A partial reply has no settings: the window shows its text as it stands
// (decodeSettingsReply).
class ModuleSettings {
public:
    ModuleSettings(ModuleType type, const CommandFrame& frame);
    // The settings of a whole settings reply (hex text, spaced or not); nothing for any other.
    static std::optional<ModuleSettings> ofReply(QStringView reply, ModuleType type);

    const ModuleType& type() const { return m_type; }
    quint16 field(FrameField field) const { return m_frame.field(field); }
    // "12AB": the field as the frame's hex digits.
    QString digits(FrameField field) const { return m_frame.digits(field); }

    // The power's index into the type's list and the speed's into the module speeds; nothing
    // for a byte that is no BCD index.
    std::optional<int> powerIndex() const;
    std::optional<int> speedIndex() const;
    // From the type's own table and the module speeds; nothing for a value past them.
    std::optional<QString> powerName() const;
    std::optional<QString> speedName() const;

    // The five read-back labels, the power named from the type's own table.
    SettingsReadBack readBack() const;
    // As the setup group and a profile hold them, kept after power-off.
    ParameterFields values() const { return valuesOf(m_frame); }

private:
    ModuleType m_type;
    CommandFrame m_frame;
};
