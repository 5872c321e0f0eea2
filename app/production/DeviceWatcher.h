#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

// Tells when serial devices may have come or gone: it watches the device folder, where an adapter
// plugged in or pulled out adds or removes a node, and says so at most once a second. It never
// polls.
class DeviceWatcher : public QObject {
    Q_OBJECT
public:
    explicit DeviceWatcher(const QString& folder, QObject* parent = nullptr);

signals:
    void devicesChanged();

private:
    QFileSystemWatcher m_watcher;
    QTimer m_settle; // a plug-in adds several nodes and changes their rights: one word for all
};
