#pragma once

#include "production/store/RecordsAddress.h"
#include "production/store/internal/RecordsDialect.h"
#include "production/store/RecordsStore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <type_traits>

class QSqlError;

// One store's own connection to its database, under a name no other connection has, removed when
// the store goes. Every failure is a WorkflowError (file) naming the store, its password masked.
class RecordsConnection {
public:
    // Opens the database. For writing, an SQLite file is made where needed, and its folder too
    // when it is the default store's; a folder named by the operator must be there. For reading,
    // the file must be there, and may be read-only.
    RecordsConnection(const RecordsAddress& address, RecordsStore::Access access);
    RecordsConnection(const RecordsConnection&) = delete;
    RecordsConnection& operator=(const RecordsConnection&) = delete;
    ~RecordsConnection();

    const RecordsAddress& address() const { return m_address; }
    const RecordsDialect& dialect() const { return m_dialect; }

    // Runs one statement, prepared with these values bound in order; without values, as it stands
    // (transaction control and schema statements cannot be prepared everywhere).
    QSqlQuery run(const QString& statement, const QVariantList& values = {});

    RecordsStore::Access access() const { return m_access; }

    // Runs `work`, which only reads; each of its statements sees what was committed before it.
    template <typename Work> auto read(Work&& work) -> std::invoke_result_t<Work> { return work(); }

    // Runs `work` as one transaction that writes; any failure rolls it back.
    template <typename Work> auto write(Work&& work) -> std::invoke_result_t<Work>
    {
        requireInPlace();
        run(m_dialect.beginWrite);
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
                work();
                run(QStringLiteral("COMMIT"));
            } else {
                auto result = work();
                run(QStringLiteral("COMMIT"));
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }

    [[noreturn]] void fail(const QString& reason) const;
    [[noreturn]] void fail(const QSqlError& error) const;

private:
    // The connection's name, registered first and removed last, even when opening fails.
    class Registration {
    public:
        explicit Registration(const QString& driver);
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration();
        QSqlDatabase database() const;

    private:
        QString m_name;
    };

    void openSqlite();
    void requireSqliteFolder() const;
    // An SQLite file removed or replaced since it was opened takes no more records: what went
    // into it would be lost with it.
    void requireInPlace() const;
    void turnToWal();
    void openPostgresql();
    void rollback() noexcept;

    RecordsAddress m_address;
    RecordsStore::Access m_access;
    QByteArray m_fileIdentity; // of the SQLite file, as it was opened
    RecordsDialect m_dialect;
    Registration m_registration;
};
