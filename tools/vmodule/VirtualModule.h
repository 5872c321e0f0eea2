#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// What a module keeps: the fields of a set frame (bytes 3 to 15 of the frame).
struct StoredSettings {
    QByteArray fields = QByteArray::fromHex("00000000000000040064000000"); // factory settings
};

// What stays the same from one module pressed into the jig to the next: they are all of a kind.
struct ModuleTraits {
    QByteArray versionBytes = QByteArray::fromHex("010005");
    // The line speed in bit/s a module comes with. None: it hears every speed, whatever it is set
    // to, as the tool's own tests on a pseudo-terminal want.
    std::optional<int> speed;
    // A faulty module: it confirms a set but keeps its settings.
    bool ignoresSets = false;
};

// The module's side of the protocol, without any port: bytes in, answers out. A query gets an
// 18-byte settings reply, a version request three version bytes, a set frame (5A or 5E) is stored
// and confirmed with a 5B frame. Bytes before a header are skipped; other commands get no answer.
// It sits in a jig: taken out, it hears and answers nothing; pressed in, it is a fresh module.
class VirtualModule {
public:
    explicit VirtualModule(ModuleTraits traits = {});

    QList<QByteArray> receive(QByteArrayView bytes);
    // A frame left half-received when the line falls silent is dropped, as a module would.
    void dropPartialFrame() { m_pending.clear(); }
    bool hasPartialFrame() const { return !m_pending.isEmpty(); }

    const StoredSettings& settings() const { return m_settings; }
    // The speed it hears at just now; none: every speed.
    std::optional<int> speed() const { return m_speed; }

    void takeOut();
    // A new module in place of the one there was: factory settings at the speed it comes with.
    void pressIn();
    // The module taken out, back in the jig with what it was set to.
    void putBack();
    bool isIn() const { return m_in; }

    // How many sets the tool has checked on this jig: each confirmed, then followed by a query
    // that was answered before the module left the jig.
    int verifiedSets() const { return m_verifiedSets; }

    static QByteArray frame(quint8 command, const QByteArray& fields, quint8 length = 0x12);
    // The line speed in bit/s of a speed index (BCD 00 to 06); none for an index no module has.
    static std::optional<int> speedOfIndex(quint8 index);
    // The speed a set frame asks for; none for another frame or an index no module has.
    static std::optional<int> requestedSpeed(QByteArrayView frame);
    // A module fresh from the factory whose speed field names `speed` (none: its usual 9600).
    static StoredSettings factorySettings(std::optional<int> speed);

private:
    QByteArray answer(const QByteArray& frame);
    void store(const QByteArray& setFrame);

    ModuleTraits m_traits;
    StoredSettings m_settings;
    std::optional<int> m_speed;
    QByteArray m_pending;
    bool m_in = true;
    bool m_setAwaitingQuery = false;
    int m_verifiedSets = 0;
};
