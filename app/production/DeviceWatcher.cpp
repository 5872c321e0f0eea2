#include "app/production/DeviceWatcher.h"

namespace {

constexpr int kSettleMs = 1000;

} // namespace

DeviceWatcher::DeviceWatcher(const QString& folder, QObject* parent)
    : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &DeviceWatcher::devicesChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!m_settle.isActive())
            m_settle.start();
    });
    if (!folder.isEmpty())
        m_watcher.addPath(folder);
}
