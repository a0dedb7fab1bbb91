#pragma once
// Firebird connections and transactions over the client's object API.
#include "Sql.h"
#include <QObject>
#include <functional>

namespace orven {
// The connection parameter list ("Database=", "User_Name=", ...).
struct ConnectionParams {
    QString database;
    QString userName;
    QString password;
    QString protocol; // "Local" or empty server: embedded engine opens the path
    QString server;
    QString characterSet = "WIN1250"; // schema's character set; the client talks UTF8
    QString driverId = "IB";
    int lockTimeoutSeconds = 10;
    // How long a server may take to answer a new connection (TCP only); the engine's own
    // default is three minutes without a window.
    int connectTimeoutSeconds = 5;

    static ConnectionParams fromList(const QStringList& items);
    bool embedded() const;
    // "server:path" for TCP, the plain path for embedded.
    QString connectString() const;
    // The same for a line of its own in a box: its spaces unbreakable, so the box wraps
    // the sentences around it, never the path.
    QString unbrokenConnectString() const;

    bool operator==(const ConnectionParams&) const = default;
};

class Transaction;

// The state of a connection and of a transaction inside the binding (FirebirdDetail.h).
namespace detail {
struct ConnectionImpl;
struct TransactionImpl;
} // namespace detail

class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    void setParams(const ConnectionParams& p) { m_params = p; }
    const ConnectionParams& params() const { return m_params; }
    void open(); // throws DbError
    void open(const ConnectionParams& p)
    {
        setParams(p);
        open();
    }
    void close();
    bool isOpen() const;
    // The server went away: the attachment and the transactions' handles are dropped, and
    // the next transaction started opens the connection again (reconnect()).
    bool isLost() const;
    // Opens a lost connection again. While the server cannot be reached, `retryReconnect`
    // (when set) is asked whether to try again; without it, or when it says no, a DbError
    // tells that the database cannot be reached (marked shown when it was asked).
    void reconnect();
    std::function<bool(const DbError&)> retryReconnect;

    // The connection's own transaction, for windows that use no explicit one.
    Transaction& defaultTransaction();

    // Called with every error raised through this connection (before it is thrown).
    std::function<void(const DbError&)> onError;

    // Every connection of the process, for an orderly end on a signal: roll back the
    // open transactions of each (the attachments stay), then close them all.
    static void rollbackAll();
    static void closeAll();

    static void createDatabase(const ConnectionParams& p, int pageSize = 8192);
    static void dropDatabase(const ConnectionParams& p);

    using Impl = detail::ConnectionImpl;
    Impl* impl() const { return d; }
    void reportError(const DbError& e) const;

signals:
    // The connection was opened again after it was lost.
    void reconnected();

private:
    Impl* d;
    ConnectionParams m_params;
    Transaction* m_default = nullptr;
};

// READ COMMITTED, record versions, WAIT with the connection's lock timeout.
class Transaction : public SqlSession {
public:
    explicit Transaction(Connection& c);
    ~Transaction() override; // rolls back when still active
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();
    // Starts with its own lock timeout instead of the connection's; 0: NO WAIT.
    void start(int lockTimeoutSeconds);
    void commit();
    void commitRetaining();
    void rollback();
    // Also true for a transaction its connection lost (lost()): nothing of it is kept,
    // every use but rollback() fails until rollback() ends it.
    bool active() const;
    bool lost() const;
    // Statements that wrote (insert, update, delete, procedure, DDL) since it started;
    // kept when the connection loses it, so its owner knows what went with it.
    int writes() const;
    Connection& connection() const { return *m_conn; }

    std::unique_ptr<PreparedStatement> prepare(const QString& positionalSql) override;
    void ensureActive() override
    {
        if (!active())
            start();
    }

    using Impl = detail::TransactionImpl;
    Impl* impl() const { return d; }

protected:
    // Read-only, with the connection's lock timeout; nothing when already started.
    void startReadOnly();

private:
    Connection* m_conn;
    Impl* d;
};

// Runs a script of statements separated by ';' (SET TERM changes the terminator),
// each in the given transaction; DDL is committed after each statement.
void runScript(Transaction& tr, const QString& script);
QStringList splitScript(const QString& script);

// The SQL text as a statement sends it over an attachment of `characterSet` (as
// ConnectionParams::characterSet names it), for whoever calls the engine beside this
// layer; throws DbError on a character that set cannot hold.
QByteArray sqlText(const QString& characterSet, const QString& sql);

} // namespace orven
