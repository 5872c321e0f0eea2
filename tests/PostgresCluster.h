#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QVersionNumber>

#include <optional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// A throw-away PostgreSQL cluster of the machine's own server (Debian's layout), serving one
// Unix socket in a temporary folder and no TCP port, so tests may run side by side with each
// other and with a system cluster. fsync is off: the cluster dies with the test, and a crash it
// does not survive is no case the tests make.
//
// The OS user the tests run as is the cluster's superuser, trusted on the socket; the role
// `kRole` must give its password (SCRAM), so that tests can see passwords reach the server.
// initdb and postgres refuse root: under root they run as the `postgres` user.
//
// `unavailable()` says why this machine cannot run a cluster at all (the test skips);
// `failure()` why it could not start one though it should (the test fails).
class PostgresCluster {
public:
    static constexpr QStringView kRole = u"line1";
    // Characters that must be percent-encoded in an address, to see them decoded on the way.
    static constexpr QStringView kPassword = u"Wick@9:fen/Ros %e";

    PostgresCluster()
    {
        m_bin = serverBinFolder();
        if (m_bin.isEmpty()) {
            m_unavailable = QStringLiteral("no PostgreSQL server: /usr/lib/postgresql/<version>/"
                                           "bin/initdb is missing (Debian package postgresql)");
            return;
        }
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
            m_unavailable =
                QStringLiteral("Qt SQL has no QPSQL driver (Debian package libqt6sql6-psql)");
            return;
        }
        m_superuser = userName(::geteuid());
        if (::geteuid() == 0) {
            m_runuser = QStandardPaths::findExecutable(
                QStringLiteral("runuser"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
            const passwd* postgres = ::getpwnam("postgres");
            if (postgres == nullptr || m_runuser.isEmpty()) {
                m_unavailable = QStringLiteral(
                    "running as root, and the server refuses root: it needs the user postgres "
                    "and runuser");
                return;
            }
            m_owner = Owner{postgres->pw_uid, postgres->pw_gid};
        }
        if (m_superuser.isEmpty()) {
            m_unavailable = QStringLiteral("this process's user has no name");
            return;
        }
        if (!m_folder.isValid()) {
            m_failure = QStringLiteral("no temporary folder: ") + m_folder.errorString();
            return;
        }
        if (prepareFolders() && watch() && initialise() && start())
            execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(kRole, kPassword));
    }

    ~PostgresCluster()
    {
        // A server that will not stop fast must not outlive the test holding its folder.
        if (m_running && !stop())
            pgCtl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("immediate")});
        m_watchdog.kill();
        m_watchdog.waitForFinished(kWaitMs);
    }

    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    const QString& unavailable() const { return m_unavailable; }
    const QString& failure() const { return m_failure; }
    bool running() const { return m_running; }
    const QString& socketFolder() const { return m_socketFolder; }

    // Starts the server again after `stop`; `failure()` says why not.
    bool start()
    {
        // Quoted for the shell through which pg_ctl starts the server.
        const QString options = QStringLiteral("-c listen_addresses='' "
                                               "-c unix_socket_directories='%1' -c fsync=off")
                                    .arg(m_socketFolder);
        m_running = pgCtl({QStringLiteral("start"), QStringLiteral("-l"), logPath(),
                           QStringLiteral("-o"), options});
        if (!m_running)
            m_failure += QStringLiteral("\nserver log:\n") + QString::fromLocal8Bit(readLog());
        return m_running;
    }

    // Stops the server as an administrator would, ending every session (`pg_ctl stop -m fast`).
    bool stop()
    {
        if (pgCtl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("fast")}))
            m_running = false;
        return !m_running;
    }

    // An empty database, owned by `kRole` so that either role can make its schema there.
    bool createDatabase(const QString& name)
    {
        return execute(QStringLiteral("CREATE DATABASE \"%1\" OWNER %2").arg(name, kRole));
    }

    // The database as the superuser reaches it: no user or password, libpq's defaults.
    QString address(const QString& database) const
    {
        return QStringLiteral("postgresql:///%1?host=%2").arg(database, encodedSocketFolder());
    }

    // As `kRole`; with no password, libpq finds one in its environment or password file.
    QString roleAddress(const QString& database,
                        const std::optional<QString>& password = kPassword.toString()) const
    {
        QString credentials = kRole.toString();
        if (password)
            credentials += u':' + QString::fromLatin1(QUrl::toPercentEncoding(*password));
        return QStringLiteral("postgresql://%1@/%2?host=%3")
            .arg(credentials, database, encodedSocketFolder());
    }

private:
    struct Owner {
        uid_t uid;
        gid_t gid;
    };

    static constexpr int kWaitMs = 90'000;

    // The newest server installed, as Debian lays its versions side by side.
    static QString serverBinFolder()
    {
        const QDir root(QStringLiteral("/usr/lib/postgresql"));
        QString best;
        QVersionNumber bestVersion;
        for (const QString& version : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString bin = root.filePath(version + QStringLiteral("/bin"));
            const QVersionNumber number = QVersionNumber::fromString(version);
            if (QFile::exists(bin + QStringLiteral("/initdb")) &&
                QFile::exists(bin + QStringLiteral("/pg_ctl")) &&
                (best.isEmpty() || number > bestVersion)) {
                best = bin;
                bestVersion = number;
            }
        }
        return best;
    }

    // The name libpq takes for the user when an address names none.
    static QString userName(uid_t uid)
    {
        const passwd* entry = ::getpwuid(uid);
        return entry != nullptr ? QString::fromLocal8Bit(entry->pw_name) : QString();
    }

    QString dataFolder() const { return m_folder.filePath(QStringLiteral("data")); }
    QString logPath() const { return m_folder.filePath(QStringLiteral("server.log")); }

    QString encodedSocketFolder() const
    {
        return QString::fromLatin1(QUrl::toPercentEncoding(m_socketFolder, "/"));
    }

    QByteArray readLog() const
    {
        QFile log(logPath());
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

    // The server's user must reach its folders through ours, and own what it writes to.
    bool prepareFolders()
    {
        m_socketFolder = m_folder.filePath(QStringLiteral("socket"));
        const QDir folder(m_folder.path());
        if (!folder.mkdir(QStringLiteral("data")) || !folder.mkdir(QStringLiteral("socket")) ||
            !QFile(logPath()).open(QIODevice::WriteOnly)) {
            m_failure = QStringLiteral("cannot make the cluster's folders in ") + m_folder.path();
            return false;
        }
        if (m_owner) {
            bool given = ::chmod(QFile::encodeName(m_folder.path()).constData(), 0711) == 0;
            for (const QString& path : {dataFolder(), m_socketFolder, logPath()})
                given = given && ::chown(QFile::encodeName(path).constData(), m_owner->uid,
                                         m_owner->gid) == 0;
            if (!given) {
                m_failure = QStringLiteral("cannot give the cluster's folders to postgres in ") +
                            m_folder.path();
                return false;
            }
        }
        return true;
    }

    bool initialise()
    {
        // No sync at initdb either: the cluster is as throw-away as its folder.
        if (!runServerProgram(QStringLiteral("initdb"),
                              {QStringLiteral("--pgdata=") + dataFolder(),
                               QStringLiteral("--username=") + m_superuser,
                               QStringLiteral("--auth=trust"), QStringLiteral("--encoding=UTF8"),
                               QStringLiteral("--locale=C"), QStringLiteral("--no-sync")}))
            return false;
        // First match wins: the password role is never let in on trust.
        QFile hba(dataFolder() + QStringLiteral("/pg_hba.conf"));
        const QByteArray rules = "local all " + kRole.toLatin1() +
                                 " scram-sha-256\n"
                                 "local all all trust\n";
        if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate) || hba.write(rules) < 0) {
            m_failure = QStringLiteral("cannot write ") + hba.fileName();
            return false;
        }
        return true;
    }

    bool pgCtl(QStringList arguments)
    {
        arguments << QStringLiteral("--pgdata=") + dataFolder() << QStringLiteral("--wait")
                  << QStringLiteral("--timeout=60") << QStringLiteral("--silent");
        return runServerProgram(QStringLiteral("pg_ctl"), arguments);
    }

    // One of the server's programs with its arguments, to run as the server's user.
    QStringList serverCommand(const QString& name, const QStringList& arguments) const
    {
        const QString program = m_bin + u'/' + name;
        if (!m_owner)
            return QStringList{program} + arguments;
        return QStringList{m_runuser, QStringLiteral("-u"), QStringLiteral("postgres"),
                           QStringLiteral("--"), program} +
               arguments;
    }

    // Runs one of the server's programs as the server's user; `failure()` gets its output.
    bool runServerProgram(const QString& name, const QStringList& arguments)
    {
        QStringList command = serverCommand(name, arguments);
        QProcess process;
        // Where the server's user may stand: root's home is closed to it.
        process.setWorkingDirectory(m_folder.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(command.takeFirst(), command);
        const bool finished = process.waitForFinished(kWaitMs);
        if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return true;
        if (!finished)
            process.kill();
        m_failure = QStringLiteral("%1 %2 failed (%3): %4")
                        .arg(name, arguments.join(u' '),
                             finished ? process.errorString() : QStringLiteral("did not finish"),
                             QString::fromLocal8Bit(process.readAll()));
        return false;
    }

    // A test that crashes, or is killed at its time limit, runs no destructor: a shell of its
    // own session waits for the end of its input, which closes with this process however it
    // ends, and then stops the server and removes its folder. Killed first when all went well.
    bool watch()
    {
        const QString script =
            QStringLiteral("cat >/dev/null; folder=$1; shift; \"$@\" >/dev/null 2>&1; "
                           "rm -rf -- \"$folder\"");
        m_watchdog.setWorkingDirectory(m_folder.path());
        m_watchdog.setStandardOutputFile(QProcess::nullDevice());
        m_watchdog.setStandardErrorFile(QProcess::nullDevice());
        m_watchdog.setChildProcessModifier([] { ::setsid(); });
        m_watchdog.start(
            QStringLiteral("/bin/sh"),
            QStringList{QStringLiteral("-c"), script, QStringLiteral("watchdog"), m_folder.path()} +
                serverCommand(QStringLiteral("pg_ctl"),
                              {QStringLiteral("stop"), QStringLiteral("--pgdata=") + dataFolder(),
                               QStringLiteral("-m"), QStringLiteral("immediate")}));
        if (!m_watchdog.waitForStarted(kWaitMs)) {
            m_failure = QStringLiteral("cannot start the watchdog: ") + m_watchdog.errorString();
            return false;
        }
        return true;
    }

    // One statement as the superuser, on a connection of its own that goes with it.
    bool execute(const QString& statement)
    {
        const QString connection = QStringLiteral("PostgresCluster-%1").arg(quintptr(this), 0, 16);
        bool done = false;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            database.setHostName(m_socketFolder);
            database.setUserName(m_superuser);
            database.setDatabaseName(QStringLiteral("postgres"));
            if (database.open()) {
                QSqlQuery query(database);
                done = query.exec(statement);
                if (!done)
                    m_failure = statement + QStringLiteral(": ") + query.lastError().text();
            } else {
                m_failure = QStringLiteral("cannot connect as ") + m_superuser +
                            QStringLiteral(": ") + database.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(connection);
        return done;
    }

    // Short, so the socket's path fits its limit, and open to the server's user under root.
    QTemporaryDir m_folder{QStringLiteral("/tmp/quilmar-pg-XXXXXX")};
    QString m_bin;
    QString m_socketFolder;
    QString m_superuser;
    QString m_runuser;
    std::optional<Owner> m_owner;
    QProcess m_watchdog;
    bool m_running = false;
    QString m_unavailable;
    QString m_failure;
};
