#pragma once

// The air that virtual modules on one machine share: a folder of the user's runtime folder,
// quilmar-air/NAME/, with a datagram socket for each module named by its process ID. What one
// module sends goes to every other socket there. A module killed without leaving leaves its
// socket file behind; the first module whose datagram it refuses clears it away.
#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <memory>

class Air : public QObject {
public:
    using Listener = std::function<void(const QByteArray& datagram)>;

    // 1 to 32 letters, digits, '.', '_' or '-', not starting with '.': a name that stays one
    // file name, hidden from nobody.
    static bool isName(const QString& name);
    // Joins the air of that name; none, with `error` set to why, when it cannot.
    static std::unique_ptr<Air> join(const QString& name, QString& error);

    ~Air() override;
    Air(const Air&) = delete;
    Air& operator=(const Air&) = delete;

    void listen(Listener listener) { m_listener = std::move(listener); }
    void send(const QByteArray& datagram);

private:
    Air(int fd, QString folder, QString ownName);

    void onReadable();
    // A socket file no module holds any more is removed on the way.
    void sendTo(const QString& peer, const QByteArray& datagram);

    int m_fd;
    QString m_folder;
    QString m_ownName;
    Listener m_listener;
    QSocketNotifier m_reader;
};
