#pragma once
// What the Firebird binding's connections and transactions (Firebird.cpp) and its
// statements (FbStatement.cpp) share: the engine's interfaces, the status vector, the
// state of a connection and of a transaction. Inside the binding only.
#include "DbError.h"
#include "KodyBledow.h"
#include "platform/ini/CodePage1250.h"

#include <firebird/Interface.h>

#include <QSet>
#include <cstring>
#include <optional>

namespace orven {

class Connection;
class Transaction;
class FbStatement;

namespace detail {

// How texts travel between us and the engine: the attachment's client character set.
enum class ClientText { Win1250, Utf8 };

inline QString decodeText(const char* s, qsizetype len, ClientText t)
{
    return t == ClientText::Win1250 ? ini::cp1250::decode(s, len) : QString::fromUtf8(s, len);
}

inline Firebird::IMaster* master()
{
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

inline Firebird::IUtil* util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

// The first of the engine's network and shutdown codes in a status vector; 0 for none.
inline long lostCode(const intptr_t* v)
{
    while (v && v[0] != isc_arg_end) {
        if (v[0] == isc_arg_gds && KodBledu::polaczenieUtracone(long(v[1])))
            return long(v[1]);
        v += v[0] == isc_arg_cstring ? 3 : 2;
    }
    return 0;
}

// One status vector for one API call sequence.
class Status {
public:
    Status() : m_status(master()->getStatus()), m_wrap(m_status) { }
    ~Status() { m_status->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::CheckStatusWrapper* operator&() { return &m_wrap; }
    bool failed() const { return (m_wrap.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    void clear() { m_wrap.init(); }

    // The engine's message; texts it quotes (names, values, exception texts) come in the
    // attachment's character set. Before there is an attachment they are UTF-8 (paths).
    DbError error(const QString& context = {}, ClientText coding = ClientText::Utf8)
    {
        const intptr_t* v = m_wrap.getErrors();
        long gds = 0;
        if (v && v[0] == isc_arg_gds)
            gds = long(v[1]);
        // A lost connection may come under another first code ("Error writing data to the
        // connection" after a failed request): it is what the error is.
        if (const long lost = lostCode(v))
            gds = lost;
        char buf[4096];
        util()->formatStatus(buf, sizeof buf, &m_wrap);
        QString text = decodeText(buf, qsizetype(std::strlen(buf)), coding).trimmed();
        const int sqlCode = v ? int(isc_sqlcode(v)) : 0;
        if (!context.isEmpty())
            return DbError(context + QStringLiteral(": ") + text, gds, sqlCode);
        return DbError::fromEngine(text, gds, sqlCode);
    }

private:
    Firebird::IStatus* m_status;
    Firebird::CheckStatusWrapper m_wrap;
};

// A statement used after its connection was closed.
inline DbError statementClosed() { return DbError(QStringLiteral("Połączenie polecenia SQL jest zamknięte.")); }

// The SQLCODE the engine gives with a GDS code: our own refusals of what the engine would
// refuse carry both, so they are worded as the engine's are.
inline int sqlCodeOf(long gds)
{
    const ISC_STATUS v[] = {isc_arg_gds, ISC_STATUS(gds), isc_arg_end};
    return int(isc_sqlcode(v));
}

// The SQL text as the attachment's client takes it; the error naming the character the
// code page cannot hold, when there is one.
inline std::optional<DbError> encodeSql(ClientText t, const QString& sql, QByteArray& out)
{
    if (t == ClientText::Utf8) {
        out = sql.toUtf8();
        return std::nullopt;
    }
    if (qsizetype bad = 0; !ini::cp1250::encode(sql, out, &bad))
        return DbError(QStringLiteral("Polecenie SQL zawiera znak „%1”, którego baza danych nie może zapisać "
                                      "(strona kodowa WIN1250). Polecenie nie zostało wykonane.")
                           .arg(ini::cp1250::characterAt(sql, bad)),
                       KodBledu::Transliteracja, sqlCodeOf(KodBledu::Transliteracja));
    return std::nullopt;
}

// After a call that ends an object (close, free, commit, rollback, detach, cancel).
// Through the dispatcher a successful call frees the object itself; the embedded
// engine's own objects stay until their last reference goes, success or not.
inline void poZakonczeniu(Status& st, Firebird::IReferenceCounted* obj, bool wlasnySilnika)
{
    if (st.failed() || wlasnySilnika)
        obj->release();
}

struct TransactionImpl;

// Connection::Impl.
struct ConnectionImpl {
    Connection* owner = nullptr;
    Firebird::IAttachment* att = nullptr;
    Firebird::IProvider* silnik = nullptr; // set while the attachment is the engine's own
    ClientText text = ClientText::Win1250;
    QSet<TransactionImpl*> transactions;
    QSet<FbStatement*> statements;
    bool lost = false;

    // `commit`: the call that failed was a commit, which the server may have made.
    [[noreturn]] void raise(Status& st, const QString& context = {}, bool commit = false);
    [[noreturn]] void raise(const DbError& e) const;
    // The server went away: every handle of the attachment is dropped and the
    // transactions that were running are marked lost. Returns the error as the user reads
    // it, the engine's words as its detail.
    DbError lose(const DbError& e, bool commit);
    // What a use of a transaction the connection lost raises.
    DbError lostTransaction() const;
    // Every handle dropped; `lostWith`: the connection was lost with that error (the
    // transactions are marked lost). A result still open is cut short by it, or by the
    // connection's closing.
    void releaseAll(const DbError* lostWith = nullptr);
};

// Transaction::Impl.
struct TransactionImpl {
    Transaction* owner = nullptr;
    ConnectionImpl* conn = nullptr;
    Firebird::ITransaction* tra = nullptr;
    QSet<FbStatement*> statements;
    // Was running when its connection was lost: its work is gone; rollback() ends it.
    bool lost = false;
    int writes = 0; // statements that wrote, since it started

    ConnectionImpl& connection() const
    {
        if (!conn)
            throw DbError(QStringLiteral("Połączenie transakcji zostało zamknięte."));
        return *conn;
    }
    void end(int how); // 0 commit, 1 commit retaining, 2 rollback
    void ensureActive(); // its owner's
};

} // namespace detail

} // namespace orven
