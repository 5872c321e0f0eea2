#pragma once

#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QString>

// Where production records are kept, as `--records` or QUILMAR_RECORDS names it:
//   none                      no store
//   sqlite:PATH               an SQLite file (made on first use)
//   postgresql://[user[:password]@][host][:port]/db[?key=value&...]   libpq's URI form; its
//                             parameters (host=/socket/dir, sslmode=..., ...) pass to libpq
//   postgres://...            the same
struct RecordsAddress {
    enum class Kind { None, Sqlite, Postgresql };

    Kind kind = Kind::None;
    QString path; // SQLite
    // PostgreSQL; empty or 0 where the address leaves them to libpq's defaults and environment
    // (PGHOST, PGUSER, PGPASSWORD, ~/.pgpass, PGPASSFILE, ...).
    QString user;
    QString password;
    QString host;
    int port = 0;
    QString database;
    QList<QPair<QString, QString>> parameters; // percent-decoded, in the address's order
    // The default store: its folder is made when missing. One the operator named is not.
    bool madeWhereNeeded = false;

    // The address as it may be shown, printed, logged or written to a report: a password is
    // replaced by "***".
    QString shown() const;

    // A WorkflowError (input) naming what is wrong, the password masked, for an address that is
    // none of the forms above.
    static RecordsAddress parse(const QString& text);
};

// The store a command uses: `--records` when given, else QUILMAR_RECORDS when set, else the
// default: SQLite at `defaultPath`.
RecordsAddress recordsAddressFrom(const QString& option, const QProcessEnvironment& environment,
                                  const QString& defaultPath);
