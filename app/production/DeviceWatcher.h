#pragma once

#include <QAbstractNativeEventFilter>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

// Tells when serial devices may have come or gone, and says so at most once a second. It never
// polls: on Linux it watches the device folder, where an adapter plugged in or pulled out adds or
// removes a node; Windows has no such folder and tells the program's windows of a device that came
// or went (the folder is not used there).
class DeviceWatcher : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit DeviceWatcher(const QString& folder, QObject* parent = nullptr);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void devicesChanged();

private:
    void noticeChange();

    QFileSystemWatcher m_watcher;
    QTimer m_settle; // a plug-in adds several nodes and changes their rights: one word for all
};
