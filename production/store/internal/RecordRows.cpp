/*
 * Turns a ProductionRecord into the values bound for one row of the records table and a row back
 * into a record, and holds the conversions of times and texts that other statements of the store
 * use as well. Column names, placeholders, values and reads are matched by position alone. On
 * writing, channel, power and module speed are worked out from the settings text; on reading they
 * come from their own columns.
 */
#include "production/store/internal/RecordRows.h"

#include "protocol/CommandFrame.h"
#include "protocol/ModuleSpeeds.h"

#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The order is shared with values() and recordAt(): a column added, moved or removed here needs
// the same change in both, or values land in the wrong columns.
const QStringList kColumns{u"run"_s,
                           u"time"_s,
                           u"line"_s,
                           u"port"_s,
                           u"plan_file"_s,
                           u"plan_line"_s,
                           u"network_id"_s,
                           u"module_id"_s,
                           u"settings"_s,
                           u"version"_s,
                           u"settings_before"_s,
                           u"settings_after"_s,
                           u"result"_s,
                           u"detail"_s,
                           u"detail_words"_s,
                           u"operator"_s,
                           u"channel"_s,
                           u"power"_s,
                           u"module_speed"_s};

// An absent number is bound as a NULL of integer type, so that it stays apart from a real 0;
// numberFrom turns it back into none.
QVariant number(const std::optional<int>& value)
{
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<int>());
}

std::optional<int> numberFrom(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

// The set frame's fields as IT reads them: the channel's number, the power's index, the module
// speed in bit/s.
struct DecodedSettings {
    std::optional<int> channel;
    std::optional<int> power;
    std::optional<int> moduleSpeed;
};

// Settings that do not parse as a set frame leave all three numbers empty, and the row is still
// written with its settings text. The speed takes two steps, from the field's digit to an index
// and from there to bit/s, and is empty if either gives nothing.
DecodedSettings decoded(const QString& settings)
{
    const std::optional<CommandFrame> frame = CommandFrame::fromText(settings);
    if (!frame)
        return {};
    const std::optional<int> speedIndex =
        decimalValueOf(quint8(frame->field(FrameField::ModuleSpeed)));
    return {.channel = frame->field(FrameField::Channel),
            .power = decimalValueOf(quint8(frame->field(FrameField::Power))),
            .moduleSpeed = speedIndex ? moduleSpeedAt(*speedIndex) : std::nullopt};
}

} // namespace

namespace RecordRows {

// Converting to UTC first and keeping a fixed width lets texts be compared as times, as
// IdPairs::releaseStale does. 16:09:10.123 at UTC+8 becomes 08:09:10.123Z.
QString storedTime(const QDateTime& time)
{
    return time.toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz'Z'");
}

QDateTime timeFrom(const QVariant& stored)
{
    if (stored.metaType() == QMetaType::fromType<QDateTime>())
        return stored.toDateTime().toUTC();
    return QDateTime::fromString(stored.toString(), Qt::ISODateWithMs).toUTC();
}

QVariant text(const QString& value)
{
    return value.isNull() ? QVariant(u""_s) : QVariant(value);
}

QString columns()
{
    return kColumns.join(u", "_s);
}

QString placeholders()
{
    QStringList marks;
    marks.fill(u"?"_s, kColumns.size());
    return marks.join(u", "_s);
}

// The IDs are stored in upper case, so that the same ID typed as "00af" or "00AF" gives one
// spelling to search for.
QVariantList values(qlonglong run, const ProductionRecord& record)
{
    const DecodedSettings settings = decoded(record.settings);
    return {run,
            storedTime(record.time),
            text(record.line),
            text(record.port),
            text(record.planFile),
            record.planLine,
            text(record.networkId.toUpper()),
            text(record.moduleId.toUpper()),
            text(record.settings),
            text(record.version),
            text(record.before),
            text(record.after),
            text(record.result),
            text(record.detail),
            text(record.detailWords),
            text(record.operatorName),
            number(settings.channel),
            number(settings.power),
            number(settings.moduleSpeed)};
}

// Reading starts at column 1, as the run in column 0 has no field in the record. The query must
// already stand on a row.
ProductionRecord recordAt(const QSqlQuery& query)
{
    const auto at = [&](int column) { return query.value(column); };
    ProductionRecord record;
    record.time = timeFrom(at(1));
    record.line = at(2).toString();
    record.port = at(3).toString();
    record.planFile = at(4).toString();
    record.planLine = at(5).toInt();
    record.networkId = at(6).toString();
    record.moduleId = at(7).toString();
    record.settings = at(8).toString();
    record.version = at(9).toString();
    record.before = at(10).toString();
    record.after = at(11).toString();
    record.result = at(12).toString();
    record.detail = at(13).toString();
    record.detailWords = at(14).toString();
    record.operatorName = at(15).toString();
    record.channel = numberFrom(at(16));
    record.power = numberFrom(at(17));
    record.moduleSpeed = numberFrom(at(18));
    return record;
}

} // namespace RecordRows
