#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// What a module keeps: the fields of a set frame (bytes 3 to 15 of the frame).
struct ModuleSettings {
    QByteArray fields = QByteArray::fromHex("00000000000000040064000000"); // factory settings
};

// The module's side of the protocol, without any port: bytes in, answers out. A query gets an
// 18-byte settings reply, a version request three version bytes, a set frame (5A or 5E) is stored
// and confirmed with a 5B frame. Bytes before a header are skipped; other commands get no answer.
class VirtualModule {
public:
    explicit VirtualModule(QByteArray versionBytes = QByteArray::fromHex("010005"));

    QList<QByteArray> receive(QByteArrayView bytes);
    // A frame left half-received when the line falls silent is dropped, as a module would.
    void dropPartialFrame() { m_pending.clear(); }
    bool hasPartialFrame() const { return !m_pending.isEmpty(); }

    const ModuleSettings& settings() const { return m_settings; }

    static QByteArray frame(quint8 command, const QByteArray& fields, quint8 length = 0x12);

private:
    QByteArray answer(const QByteArray& frame);

    QByteArray m_version;
    ModuleSettings m_settings;
    QByteArray m_pending;
};
