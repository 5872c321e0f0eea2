#include "VirtualModule.h"

namespace {

constexpr int kFrameBytes = 18;
constexpr char kHeader = '\xAA';

} // namespace

VirtualModule::VirtualModule(QByteArray versionBytes)
    : m_version(std::move(versionBytes))
{
}

QByteArray VirtualModule::frame(quint8 command, const QByteArray& fields, quint8 length)
{
    QByteArray bytes;
    bytes.append(kHeader);
    bytes.append(static_cast<char>(command));
    bytes.append(fields.left(13).leftJustified(13, '\0'));
    bytes.append(static_cast<char>(length));
    bytes.append('\0');
    unsigned sum = 0;
    for (const char byte : bytes)
        sum += static_cast<quint8>(byte);
    bytes.append(static_cast<char>(sum & 0xFF));
    return bytes;
}

QList<QByteArray> VirtualModule::receive(QByteArrayView bytes)
{
    m_pending.append(bytes.data(), bytes.size());
    QList<QByteArray> answers;
    for (;;) {
        const qsizetype header = m_pending.indexOf(kHeader);
        m_pending.remove(0, header < 0 ? m_pending.size() : header);
        if (m_pending.size() < kFrameBytes)
            return answers;
        const QByteArray received = m_pending.left(kFrameBytes);
        m_pending.remove(0, kFrameBytes);
        const QByteArray reply = answer(received);
        if (!reply.isEmpty())
            answers.append(reply);
    }
}

QByteArray VirtualModule::answer(const QByteArray& received)
{
    switch (static_cast<quint8>(received.at(1))) {
    case 0x5C:
        return frame(0x5C, m_settings.fields);
    case 0x5D:
        return m_version;
    case 0x5A:
    case 0x5E:
        m_settings.fields = received.mid(2, 13);
        return frame(0x5B, m_settings.fields);
    default:
        return {};
    }
}
