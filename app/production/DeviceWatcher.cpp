/*
 * Folds bursts of device changes into single devicesChanged signals. Both sources, the watched
 * folder and the Windows device messages, end in noticeChange, which starts a one-shot timer whose
 * timeout is the signal.
 */
#include "app/production/DeviceWatcher.h"

#include <QCoreApplication>

#ifdef Q_OS_WIN
#include <windows.h>

#include <dbt.h>
#endif

namespace {

constexpr int kSettleMs = 1000;

} // namespace

DeviceWatcher::DeviceWatcher(const QString& folder, QObject* parent)
    : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &DeviceWatcher::devicesChanged);
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    QCoreApplication::instance()->installNativeEventFilter(this);
#else
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &DeviceWatcher::noticeChange);
    if (!folder.isEmpty())
        m_watcher.addPath(folder);
#endif
}

// Every top-level window hears of the device: one word for them all, as for the nodes.
bool DeviceWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    Q_UNUSED(eventType);
    Q_UNUSED(result);
#ifdef Q_OS_WIN
    const auto* windowsMessage = static_cast<const MSG*>(message);
    if (windowsMessage->message == WM_DEVICECHANGE &&
        (windowsMessage->wParam == DBT_DEVICEARRIVAL ||
         windowsMessage->wParam == DBT_DEVICEREMOVECOMPLETE ||
         windowsMessage->wParam == DBT_DEVNODES_CHANGED))
        noticeChange();
#else
    Q_UNUSED(message);
#endif
    // False lets the message go on to Qt and the windows.
    return false;
}

void DeviceWatcher::noticeChange()
{
    // A running timer is not restarted, so a steady stream of changes can't put the signal off:
    // notices at 0, 300 and 900 ms give one signal at about 1,000.
    if (!m_settle.isActive())
        m_settle.start();
}
