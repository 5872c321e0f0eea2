#include "production/store/internal/RecordsConnection.h"

#include "common/PrintableText.h"
#include "common/SystemError.h"
#include "common/WorkflowError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Long enough for another line's transaction to end (each is a few statements), short enough
// that a store held by a hung program is reported rather than waited for without end.
constexpr std::chrono::milliseconds kSqliteBusy{10000};
constexpr std::chrono::milliseconds kSqliteBusyPause{20};
// How long a PostgreSQL server may take to let a line in, or to do what it asks, before the
// store counts as lost: far longer than any of the store's few statements takes.
constexpr int kServerAnswerSeconds = 20;
// SQLITE_BUSY, as Qt's driver reports it.
const QString kSqliteBusyCode = u"5"_s;

// libpq's `key=value` form as Qt's driver passes it on: it turns every ";" into a space, so a
// value is quoted when it holds a space, a quote or a backslash, and cannot hold a ";" at all.
QString connectOption(const QString& key, const QString& value)
{
    if (value.isEmpty() || value.contains(u' ') || value.contains(u'\'') || value.contains(u'\\')) {
        QString quoted = value;
        quoted.replace(u"\\"_s, u"\\\\"_s).replace(u"'"_s, u"\\'"_s);
        return key + u"='"_s + quoted + u"'"_s;
    }
    return key + u"="_s + value;
}

// The file's identity on its device, so that a file put in its place is told from it; empty where
// the file is not there.
QByteArray fileIdentity(const QString& path)
{
#ifndef Q_OS_WIN
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return QByteArray::number(qulonglong(status.st_dev)) + ':' +
           QByteArray::number(qulonglong(status.st_ino));
#else
    // The volume and the file's number on it. Not its time of birth: a file made in the place of
    // one removed a moment before takes over the old one's.
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (!known)
        return {};
    return QByteArray::number(qulonglong(information.dwVolumeSerialNumber)) + ':' +
           QByteArray::number((qulonglong(information.nFileIndexHigh) << 32) |
                              information.nFileIndexLow);
#endif
}

} // namespace

RecordsConnection::Registration::Registration(const QString& driver)
    : m_name(u"quilmar-records-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QSqlDatabase::addDatabase(driver, m_name);
}

RecordsConnection::Registration::~Registration()
{
    // Qt would warn of, and cut off, a handle of the connection still alive when it is removed:
    // the one that closes it is gone by then, as are the queries, which never outlive a call.
    database().close();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase RecordsConnection::Registration::database() const
{
    return QSqlDatabase::database(m_name, false);
}

RecordsConnection::RecordsConnection(const RecordsAddress& address, RecordsStore::Access access)
    : m_address(address)
    , m_access(access)
    , m_dialect(RecordsDialect::of(address.kind))
    , m_registration(m_dialect.driver)
{
    if (!m_registration.database().isValid())
        fail(QCoreApplication::translate("RecordsStore", "缺少 Qt 的 %1 数据库驱动")
                 .arg(m_dialect.driver));
    if (address.kind == RecordsAddress::Kind::Postgresql)
        openPostgresql();
    else
        openSqlite();
}

RecordsConnection::~RecordsConnection() = default;

void RecordsConnection::openSqlite()
{
    requireSqliteFolder();
    const QFileInfo file(m_address.path);
    const bool reading = m_access == RecordsStore::Access::Read;
    if (reading && !file.exists())
        fail(QCoreApplication::translate("RecordsStore", "没有这个文件"));
#ifdef Q_OS_WIN
    // SQLite there opens a file it may not write for reading alone, without a word, and only the
    // first record would fail: the store is refused now, before any module is set.
    if (!reading && file.exists() && !file.isWritable())
        fail(systemErrorText(EACCES));
#endif
    QSqlDatabase database = m_registration.database();
    database.setDatabaseName(m_address.path);
    QString options = u"QSQLITE_BUSY_TIMEOUT="_s + QString::number(kSqliteBusy.count());
    // A file this user may not write is still read. A store in WAL mode wants its shared-memory
    // file beside it; where it has none and none may be made, nobody has the store open, and it is
    // read as it stands.
    if (reading && !file.isWritable()) {
        options += u";QSQLITE_OPEN_READONLY"_s;
        if (!QFileInfo::exists(m_address.path + u"-shm"_s) &&
            !QFileInfo(file.absolutePath()).isWritable()) {
            options += u";QSQLITE_OPEN_URI"_s;
            database.setDatabaseName(
                u"file:"_s +
                QString::fromLatin1(QUrl::toPercentEncoding(file.absoluteFilePath(), "/")) +
                u"?immutable=1"_s);
        }
    }
    database.setConnectOptions(options);
    if (!database.open())
        fail(database.lastError());
    // WAL: lines read while another writes. FULL: a record is on disk when its call returns,
    // as a report row is. Foreign keys: SQLite checks them only when asked.
    if (!reading)
        turnToWal();
    run(u"PRAGMA synchronous = FULL"_s);
    run(u"PRAGMA foreign_keys = ON"_s);
    m_fileIdentity = fileIdentity(m_address.path);
}

// Only the default store's folder is made: a folder in a path the operator named is a typo more
// often than a wish, and making it would leave an empty store where nobody looks.
void RecordsConnection::requireSqliteFolder() const
{
    const QString folder = QFileInfo(m_address.path).absolutePath();
    if (QFileInfo(folder).isDir())
        return;
    if (!m_address.madeWhereNeeded || m_access == RecordsStore::Access::Read)
        fail(QCoreApplication::translate("RecordsStore", "文件夹 %1 不存在")
                 .arg(printable(QDir::toNativeSeparators(folder))));
    if (!QDir().mkpath(folder))
        fail(QCoreApplication::translate("RecordsStore", "无法建立文件夹 %1")
                 .arg(printable(QDir::toNativeSeparators(folder))));
}

void RecordsConnection::requireInPlace() const
{
    if (m_fileIdentity.isEmpty() || fileIdentity(m_address.path) == m_fileIdentity)
        return;
    fail(QCoreApplication::translate("RecordsStore", "文件已被删除或换成了别的文件"));
}

void RecordsConnection::turnToWal()
{
    // Turning a fresh file to WAL needs it alone for a moment, and SQLite answers "busy" at once
    // instead of waiting out its busy time-out while another line makes the same file: so this
    // statement waits here.
    const QDeadlineTimer deadline(kSqliteBusy);
    for (;;) {
        QSqlQuery query(m_registration.database());
        if (query.exec(u"PRAGMA journal_mode = WAL"_s))
            return;
        if (query.lastError().nativeErrorCode() != kSqliteBusyCode || deadline.hasExpired())
            fail(query.lastError());
        std::this_thread::sleep_for(kSqliteBusyPause);
    }
}

void RecordsConnection::openPostgresql()
{
    QSqlDatabase database = m_registration.database();
    // What the address leaves out is left to libpq: PGHOST, PGUSER, PGPASSWORD, ~/.pgpass, ...
    if (!m_address.host.isEmpty())
        database.setHostName(m_address.host);
    if (m_address.port != 0)
        database.setPort(m_address.port);
    if (!m_address.user.isEmpty())
        database.setUserName(m_address.user);
    if (!m_address.password.isEmpty())
        database.setPassword(m_address.password);
    if (!m_address.database.isEmpty())
        database.setDatabaseName(m_address.database);
    QStringList options;
    for (const auto& [key, value] : m_address.parameters) {
        if (key.contains(u';') || value.contains(u';') || key.contains(u'=') || key.contains(u' '))
            fail(QCoreApplication::translate("RecordsStore",
                                             "连接参数 %1 含有无法传给数据库驱动的字符")
                     .arg(printable(key)));
        options.append(connectOption(key, value));
    }
    // A server that does not answer is reported, not waited for without end: a line waits on
    // each call it makes.
    const bool timeoutGiven =
        std::any_of(m_address.parameters.cbegin(), m_address.parameters.cend(),
                    [](const auto& parameter) { return parameter.first == u"connect_timeout"; });
    if (!timeoutGiven)
        options.append(u"connect_timeout="_s + QString::number(kServerAnswerSeconds));
    database.setConnectOptions(options.join(u';'));
    if (!database.open())
        fail(database.lastError());
    run(u"SET statement_timeout = "_s + QString::number(kServerAnswerSeconds * 1000));
}

QSqlQuery RecordsConnection::run(const QString& statement, const QVariantList& values)
{
    QSqlQuery query(m_registration.database());
    if (values.isEmpty()) {
        if (!query.exec(statement))
            fail(query.lastError());
        return query;
    }
    if (!query.prepare(statement))
        fail(query.lastError());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        fail(query.lastError());
    return query;
}

void RecordsConnection::rollback() noexcept
{
    // The failure being reported says more than one of the rollback would; a connection that is
    // gone has rolled back already.
    QSqlQuery query(m_registration.database());
    query.exec(u"ROLLBACK"_s);
}

void RecordsConnection::fail(const QString& reason) const
{
    throw WorkflowError(FailureKind::File,
                        QCoreApplication::translate("RecordsStore", "记录库 %1 无法读取或写入：%2")
                            .arg(m_address.shown(), reason));
}

void RecordsConnection::fail(const QSqlError& error) const
{
    QString reason = error.databaseText().simplified();
    if (reason.isEmpty())
        reason = error.driverText().simplified();
    // The driver words its own texts; one that quotes its connection string must not show the
    // password in it.
    if (!m_address.password.isEmpty())
        reason.replace(m_address.password, u"***"_s);
    fail(printable(reason));
}
