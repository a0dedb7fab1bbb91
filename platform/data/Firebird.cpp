/*
 * Opens, closes and loses Firebird attachments and runs their transactions over the engine's
 * object API. A Connection owns a ConnectionImpl holding the attachment, the embedded provider
 * when one served it, and the sets of its live transactions and statements; each Transaction adds
 * its Impl to that set when built and removes it when destroyed. When a failed call means the
 * connection is gone, raise() hands the error to lose(), which drops every statement, transaction
 * handle and the attachment and marks running transactions lost; the next transaction start then
 * reconnects. A process-wide set of live connections lets rollbackAll and closeAll reach each of
 * them.
 */
#include "Firebird.h"
#include "FbStatement.h"
#include "FirebirdDetail.h"

#include <QElapsedTimer>
#include <QSet>
#include <optional>
#include <vector>

namespace orven {
using namespace Firebird;
using namespace detail;

namespace {

// The client character set asked for and how our texts are coded for it. WIN1250 (the
// default) for the program's own databases; UTF8, UNICODE_FSS and NONE as named; any
// other set is asked for as UTF8, and the engine converts.
struct ClientCharset {
    QByteArray lcCtype;
    ClientText text;
};

// The name is trimmed and upper-cased, so " utf8 " gives lc_ctype "UTF8" with UTF-8 coding, while
// an empty name gives WIN1250.
ClientCharset clientCharset(const QString& characterSet)
{
    const QString cs = characterSet.trimmed().toUpper();
    if (cs.isEmpty() || cs == QLatin1String("WIN1250"))
        return {"WIN1250", ClientText::Win1250};
    if (cs == QLatin1String("UTF8") || cs == QLatin1String("UNICODE_FSS") || cs == QLatin1String("NONE"))
        return {cs.toLatin1(), ClientText::Utf8};
    return {"UTF8", ClientText::Utf8};
}

QString connectionText(const ConnectionParams& p) { return p.connectString(); }

// DPB shared by attach and create.
std::vector<unsigned char> buildDpb(const ConnectionParams& p, int pageSize)
{
    // Every insert below shares this one status. Its state is checked only after the buffer has
    // been copied, so the builder is disposed before any error is thrown.
    Status st;
    IXpbBuilder* b = util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    if (st.failed())
        throw st.error();
    const QByteArray user = p.userName.toUtf8();
    const QByteArray pass = p.password.toUtf8();
    // An empty user or password is left out of the DPB rather than sent as an empty string.
    if (!user.isEmpty())
        b->insertString(&st, isc_dpb_user_name, user.constData());
    if (!pass.isEmpty())
        b->insertString(&st, isc_dpb_password, pass.constData());
    // lc_ctype comes from clientCharset, the same source open() uses for the connection's text
    // coding, so what the engine sends and how it is decoded agree.
    b->insertString(&st, isc_dpb_lc_ctype, clientCharset(p.characterSet).lcCtype.constData());
    // The path and the strings are UTF-8 whichever provider reads them.
    b->insertTag(&st, isc_dpb_utf8_filename);
    b->insertInt(&st, isc_dpb_sql_dialect, SQL_DIALECT_V6);
    // Only a server attachment with a positive limit gets a connect timeout; 0 leaves the engine's
    // own default.
    if (!p.embedded() && p.connectTimeoutSeconds > 0)
        b->insertInt(&st, isc_dpb_connect_timeout, p.connectTimeoutSeconds);
    // A positive page size means the DPB is for createDatabase, so the new database also gets a
    // default character set: the named one, or WIN1250 when none is named.
    if (pageSize > 0) {
        b->insertInt(&st, isc_dpb_page_size, pageSize);
        const QByteArray cs = (p.characterSet.isEmpty() ? QStringLiteral("WIN1250") : p.characterSet).toUtf8();
        b->insertString(&st, isc_dpb_set_db_charset, cs.constData());
    }
    // The bytes are copied out before dispose() frees the builder's buffer.
    const unsigned char* buf = b->getBuffer(&st);
    std::vector<unsigned char> out(buf, buf + b->getBufferLength(&st));
    const bool failed = st.failed();
    b->dispose();
    if (failed)
        throw st.error();
    return out;
}

// The embedded engine's provider, asked for by name. The dispatcher in front of it
// saves and restores the floating-point state around every call, which costs about a
// sixth of a row-by-row fetch; an embedded attachment needs nothing else of it.
// Null when the engine is not among the providers: the dispatcher serves then.
IProvider* providerSilnika()
{
    Status st;
    IPluginManager* pm = master()->getPluginManager();
    // Any failure or an empty set yields null, and open() then attaches through the dispatcher.
    IPluginSet* set = pm->getPlugins(&st, IPluginManager::TYPE_PROVIDER, "Engine12", nullptr);
    if (st.failed() || !set)
        return nullptr;
    // The set is released as soon as its plugin is taken. The provider returned here is given back
    // later with releasePlugin, either in open() or in releaseAll().
    IPluginBase* plugin = set->getPlugin(&st);
    set->release();
    if (st.failed() || !plugin)
        return nullptr;
    return static_cast<IProvider*>(plugin);
}

} // namespace

// ---------------------------------------------------------------------------

ConnectionParams ConnectionParams::fromList(const QStringList& items)
{
    // Parses "Key=Value" items. Keys are trimmed and case-insensitive, items without '=' and
    // unknown keys are skipped, and a repeated key overwrites the earlier one. Values are trimmed
    // except the user name and password, so "Password= x " keeps " x ".
    ConnectionParams p;
    for (const QString& item : items) {
        const int eq = item.indexOf('=');
        if (eq < 0)
            continue;
        const QString key = item.left(eq).trimmed().toLower();
        const QString value = item.mid(eq + 1);
        if (key == "database")
            p.database = value.trimmed();
        else if (key == "user_name")
            p.userName = value;
        else if (key == "password")
            p.password = value;
        else if (key == "protocol")
            p.protocol = value.trimmed();
        else if (key == "server")
            p.server = value.trimmed();
        else if (key == "characterset")
            p.characterSet = value.trimmed();
        else if (key == "driverid")
            p.driverId = value.trimmed();
    }
    return p;
}

bool ConnectionParams::embedded() const
{
    // A server made only of spaces also counts as blank, so the path is opened directly.
    return protocol.compare(QStringLiteral("Local"), Qt::CaseInsensitive) == 0 || server.trimmed().isEmpty();
}

// For example, server "db1" and database "/data/a.fdb" give "db1:/data/a.fdb".
QString ConnectionParams::connectString() const { return embedded() ? database : server + ':' + database; }

// Each space becomes U+00A0, the no-break space.
QString ConnectionParams::unbrokenConnectString() const { return connectString().replace(' ', QChar(0xA0)); }

// ---------------------------------------------------------------------------

void Connection::Impl::raise(Status& st, const QString& context, bool commit)
{
    // Quoted texts are decoded with the attachment's coding. Only an existing attachment can be
    // lost, and then lose() swaps in the user-facing error and drops every handle. onError sees
    // the final error just before it is thrown.
    DbError e = st.error(context, text);
    if (att && e.connectionLost())
        e = lose(e, commit);
    owner->reportError(e);
    throw e;
}

void Connection::Impl::raise(const DbError& e) const
{
    owner->reportError(e);
    throw e;
}

void Connection::Impl::releaseAll(const DbError* lostWith)
{
    const bool markLost = lostWith != nullptr;
    // A statement whose result the loss cut short was not the one that met it: the clerk
    // is told by the action that did.
    DbError cut = lostWith ? DbError(*lostWith).markShown() : statementClosed();
    // One exception_ptr is shared by all statements; each receives it through release().
    const std::exception_ptr cutBy = std::make_exception_ptr(cut);
    for (FbStatement* s : std::as_const(statements))
        s->release(cutBy);
    statements.clear();
    // Only transactions that hold a handle are rolled back and marked. On a plain close their lost
    // flag is cleared; one that is already lost and has no handle stays lost.
    for (Transaction::Impl* t : std::as_const(transactions)) {
        if (t->tra) {
            Status st;
            t->tra->rollback(&st);
            poZakonczeniu(st, t->tra, silnik != nullptr);
            t->tra = nullptr;
            t->lost = markLost;
        }
    }
    // The attachment is detached after its transactions, and the embedded provider is given back
    // last.
    if (att) {
        Status st;
        att->detach(&st);
        poZakonczeniu(st, att, silnik != nullptr);
        att = nullptr;
    }
    if (silnik) {
        master()->getPluginManager()->releasePlugin(silnik);
        silnik = nullptr;
    }
}

namespace {

// The database on a line of its own.
QString lostDatabase(const ConnectionParams& p)
{
    // This header, the unbreakable connect string followed by a blank line, opens both the lose()
    // and the lostTransaction() messages.
    return QStringLiteral("Utracono połączenie z bazą danych:\n") + p.unbrokenConnectString() + QStringLiteral("\n\n");
}

} // namespace

DbError Connection::Impl::lose(const DbError& e, bool commit)
{
    // The wording depends on commit. A commit the server may already have made is reported with an
    // unknown outcome; any other call is reported as not done. The engine's text becomes the
    // detail, and its GDS and SQL codes carry over. releaseAll gets this error, so open results
    // are cut short by it. lost is set only afterwards, because releaseAll does not set it.
    const QString dalej = QStringLiteral("program połączy się z bazą ponownie przy następnej czynności.");
    DbError r(lostDatabase(owner->params())
                  + (commit ? QStringLiteral("Stało się to w trakcie zatwierdzania zmian: nie wiadomo, czy zostały "
                                             "zapisane. Sprawdź je, zanim wprowadzisz je ponownie; ")
                            : QStringLiteral("Operacja nie została wykonana; "))
                  + dalej,
              e.gdsCode(), e.sqlCode());
    r.withDetail(e.text());
    if (commit)
        r.markOutcomeUnknown();
    releaseAll(&r);
    lost = true;
    return r;
}

DbError Connection::Impl::lostTransaction() const
{
    // It carries the lost-connection code with its SQLCODE, so it reads like an engine error of
    // the same kind.
    return DbError(lostDatabase(owner->params())
                       + QStringLiteral("Stało się to w trakcie operacji; jej zmiany nie zostały zapisane."),
                   KodBledu::UtraconePolaczenie, sqlCodeOf(KodBledu::UtraconePolaczenie));
}

namespace {

// A function-local static built on first use. Connections add themselves in the constructor and
// remove themselves in the destructor.
QSet<Connection*>& liveConnections()
{
    static QSet<Connection*> all;
    return all;
}

} // namespace

Connection::Connection(QObject* parent) : QObject(parent), d(new Impl)
{
    d->owner = this;
    liveConnections().insert(this);
}

void Connection::rollbackAll()
{
    // A lost transaction is simply ended by end(2). Errors are swallowed so that one failing
    // connection does not stop the others.
    for (Connection* c : std::as_const(liveConnections())) {
        for (Transaction::Impl* t : std::as_const(c->d->transactions)) {
            try {
                t->end(2); // a failed rollback still ends it on our side
            } catch (const DbError&) {
            }
        }
    }
}

void Connection::closeAll()
{
    for (Connection* c : std::as_const(liveConnections()))
        c->close();
}

// The default transaction is deleted before close(), so its rollback runs while the attachment
// still exists. Transactions that outlive the connection get a null conn, and their connection()
// then throws.
Connection::~Connection()
{
    liveConnections().remove(this);
    delete m_default;
    m_default = nullptr;
    close();
    for (Transaction::Impl* t : std::as_const(d->transactions))
        t->conn = nullptr;
    for (FbStatement* s : std::as_const(d->statements))
        s->release();
    delete d;
}

void Connection::reportError(const DbError& e) const
{
    // Without a handler the error is only thrown.
    if (onError)
        onError(e);
}

void Connection::open()
{
    if (d->att)
        return;
    std::vector<unsigned char> dpb;
    try {
        // A DPB failure also goes through raise, so onError sees it.
        dpb = buildDpb(m_params, 0);
    } catch (const DbError& e) {
        d->raise(e);
    }
    Status st;
    // Embedded attachments use the engine's provider when it is found; all others go through the
    // dispatcher.
    IProvider* silnik = m_params.embedded() ? providerSilnika() : nullptr;
    IProvider* prov = silnik ? silnik : master()->getDispatcher();
    const QByteArray path = connectionText(m_params).toUtf8();
    QElapsedTimer czas;
    czas.start();
    d->att = prov->attachDatabase(&st, path.constData(), unsigned(dpb.size()), dpb.data());
    d->text = clientCharset(m_params.characterSet).text;
    // On success the embedded provider is kept until releaseAll gives it back; on failure it is
    // given back at once. The dispatcher is released after every attach, whether or not it
    // succeeded.
    if (silnik && !st.failed())
        d->silnik = silnik;
    else if (silnik)
        master()->getPluginManager()->releasePlugin(silnik);
    else
        prov->release();
    // Only the reopening of a lost connection clears the flag and emits reconnected(); a first
    // open emits nothing.
    if (!st.failed() && d->lost) {
        d->lost = false;
        emit reconnected();
        return;
    }
    if (st.failed()) {
        d->att = nullptr;
        const DbError e = st.error();
        // A server that took the connection and then said nothing: a network error or a
        // rejected connection comes when the connect timeout has run out.
        const int limit = m_params.connectTimeoutSeconds;
        // These codes count as "no answer" only when the attach took at least the limit less 250
        // ms. With a limit of 5, that threshold is 4750 ms; a failure after 1 s is raised as the
        // engine's own error.
        const bool siec = e.gdsCode() == KodBledu::BladSieci || e.gdsCode() == KodBledu::PolaczenieOdrzucone
            || e.gdsCode() == KodBledu::BladOdczytuPolaczenia;
        if (!m_params.embedded() && limit > 0 && siec && czas.elapsed() >= limit * 1000 - 250)
            d->raise(DbError::quoting(
                QStringLiteral("Serwer bazy danych %1 nie odpowiedział w ciągu %2 s. Sprawdź, czy serwer Firebird "
                               "działa pod tym adresem, albo zwiększ limit czasu połączenia (LimitCzasuPolaczenia "
                               "w sekcji [GLOBALNE] pliku ustawień).")
                    .arg(m_params.server)
                    .arg(limit),
                e.text(), e.gdsCode(), e.sqlCode()));
        d->raise(e);
    }
}

void Connection::close()
{
    // A close carries no loss error, so open results are cut short by statementClosed. Clearing
    // lost means the next start fails as "not open" instead of reconnecting.
    d->releaseAll();
    d->lost = false;
}

bool Connection::isOpen() const { return d->att != nullptr; }

bool Connection::isLost() const { return d->lost; }

void Connection::reconnect()
{
    if (d->att)
        return;
    // The loop runs until open succeeds. Each failure is wrapped with the connect string and the
    // engine's text. Without retryReconnect the first failure is thrown; when it answers false,
    // the error is marked shown because it was already passed to retryReconnect.
    for (;;) {
        try {
            open();
            return;
        } catch (const DbError& e) {
            DbError brak(QStringLiteral("Nie można połączyć się z bazą danych %1.\n\n%2")
                             .arg(m_params.connectString(), e.text()),
                         e.gdsCode(), e.sqlCode());
            if (!retryReconnect)
                throw brak;
            if (!retryReconnect(brak))
                throw brak.markShown();
        }
    }
}

Transaction& Connection::defaultTransaction()
{
    // It is created on first use, owned by the connection and deleted in its destructor.
    if (!m_default)
        m_default = new Transaction(*this);
    return *m_default;
}

void Connection::createDatabase(const ConnectionParams& p, int pageSize)
{
    // A page size of 0 or less falls back to 8192, and the positive value also makes buildDpb add
    // the database character set.
    const std::vector<unsigned char> dpb = buildDpb(p, pageSize > 0 ? pageSize : 8192);
    Status st;
    IProvider* prov = master()->getDispatcher();
    const QByteArray path = connectionText(p).toUtf8();
    IAttachment* att = prov->createDatabase(&st, path.constData(), unsigned(dpb.size()), dpb.data());
    prov->release();
    if (st.failed())
        throw st.error();
    // The new attachment is detached at once. It is released by hand only when detach fails, since
    // a successful call through the dispatcher frees it.
    att->detach(&st);
    if (st.failed()) {
        att->release();
        throw st.error();
    }
}

void Connection::dropDatabase(const ConnectionParams& p)
{
    const std::vector<unsigned char> dpb = buildDpb(p, 0);
    Status st;
    IProvider* prov = master()->getDispatcher();
    const QByteArray path = connectionText(p).toUtf8();
    IAttachment* att = prov->attachDatabase(&st, path.constData(), unsigned(dpb.size()), dpb.data());
    prov->release();
    if (st.failed())
        throw st.error();
    att->dropDatabase(&st);
    // After a failed drop the attachment is still detached, and the drop's error is thrown rather
    // than the detach's.
    if (st.failed()) {
        const DbError e = st.error();
        Status st2;
        att->detach(&st2);
        if (st2.failed())
            att->release();
        throw e;
    }
}

// ---------------------------------------------------------------------------

Transaction::Transaction(Connection& c) : m_conn(&c), d(new Impl)
{
    d->owner = this;
    d->conn = c.impl();
    // Registering here is what lets releaseAll, rollbackAll and the connection's destructor reach
    // this transaction.
    d->conn->transactions.insert(d);
}

Transaction::~Transaction()
{
    // The rollback happens only with a handle and a live connection; after the connection's
    // destructor, conn is null and only the statements are detached.
    if (d->tra && d->conn) {
        // As end() does: a cursor still open (a read-ahead still taking its rows) is
        // closed before the transaction it reads in.
        for (FbStatement* s : std::as_const(d->statements))
            s->closeCursor();
        Status st;
        d->tra->rollback(&st);
        poZakonczeniu(st, d->tra, d->conn->silnik != nullptr);
        d->tra = nullptr;
    }
    for (FbStatement* s : std::as_const(d->statements))
        s->detachTransaction();
    if (d->conn)
        d->conn->transactions.remove(d);
    delete d;
}

// lost counts as active, so ensureActive does not start fresh work over a transaction whose work
// is gone; prepare raises the loss instead.
bool Transaction::active() const { return d->tra != nullptr || d->lost; }

bool Transaction::lost() const { return d->lost; }

int Transaction::writes() const { return d->writes; }

void Transaction::start()
{
    if (d->tra)
        return;
    start(d->connection().owner->params().lockTimeoutSeconds);
}

namespace {

// READ COMMITTED with record versions; a read-only one takes no write at all.
void beginTransaction(Transaction::Impl* d, int timeout, bool readOnly, bool again = true)
{
    if (d->tra)
        return;
    // A lost transaction must be ended by rollback() before it can start again.
    if (d->lost)
        d->connection().raise(d->connection().lostTransaction());
    Connection::Impl& c = d->connection();
    // A lost connection is reopened here, which may throw or consult retryReconnect.
    if (!c.att && c.lost)
        c.owner->reconnect();
    if (!c.att)
        c.raise(DbError(QStringLiteral("Połączenie z bazą danych nie jest otwarte.")));
    Status st;
    IXpbBuilder* b = util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    if (st.failed())
        c.raise(st);
    b->insertTag(&st, isc_tpb_read_committed);
    b->insertTag(&st, isc_tpb_rec_version);
    b->insertTag(&st, readOnly ? isc_tpb_read : isc_tpb_write);
    // A positive timeout waits that many seconds on a lock; 0 or less gives NO WAIT, which fails
    // at once.
    if (timeout > 0) {
        b->insertTag(&st, isc_tpb_wait);
        b->insertInt(&st, isc_tpb_lock_timeout, timeout);
    } else {
        b->insertTag(&st, isc_tpb_nowait);
    }
    const unsigned len = b->getBufferLength(&st);
    const unsigned char* buf = b->getBuffer(&st);
    if (!st.failed())
        d->tra = c.att->startTransaction(&st, len, buf);
    b->dispose();
    // writes is reset even when the start fails.
    d->writes = 0;
    if (st.failed()) {
        d->tra = nullptr;
        try {
            c.raise(st);
        } catch (const DbError& e) {
            // A connection found gone by a transaction that has done nothing yet loses
            // nothing: it is opened again and the start tried once more.
            if (!again || !e.connectionLost() || !c.lost)
                throw;
        }
        // The retry passes again as false, so a second loss is thrown instead of looping.
        beginTransaction(d, timeout, readOnly, false);
    }
}

} // namespace

void Transaction::start(int timeout) { beginTransaction(d, timeout, false); }

void Transaction::startReadOnly()
{
    if (!d->tra)
        beginTransaction(d, d->connection().owner->params().lockTimeoutSeconds, true);
}

void Transaction::Impl::end(int how)
{
    if (lost) {
        // The engine undid it with the connection: a rollback only ends it here.
        if (how == 2) {
            lost = false;
            return;
        }
        connection().raise(connection().lostTransaction());
    }
    if (!tra)
        return;
    Connection::Impl& c = connection();
    // Commit retaining keeps the transaction running, so its cursors stay open. Commit and
    // rollback close them first.
    if (how != 1) {
        for (FbStatement* s : std::as_const(statements))
            s->closeCursor();
    }
    Status st;
    if (how == 0)
        tra->commit(&st);
    else if (how == 1)
        tra->commitRetaining(&st);
    else
        tra->rollback(&st);
    if (st.failed()) {
        // A failed rollback still ends the transaction on our side.
        if (how == 2) {
            tra->release();
            tra = nullptr;
        }
        // Commit and commit retaining pass commit as true, so a loss during either is reported
        // with an unknown outcome.
        c.raise(st, {}, how != 2);
    }
    // Commit retaining keeps the same handle. Commit and rollback end it, and poZakonczeniu
    // releases it when needed.
    if (how != 1) {
        poZakonczeniu(st, tra, c.silnik != nullptr);
        tra = nullptr;
    }
}

void Transaction::Impl::ensureActive() { owner->ensureActive(); }

void Transaction::commit() { d->end(0); }
void Transaction::commitRetaining() { d->end(1); }
void Transaction::rollback() { d->end(2); }

std::unique_ptr<PreparedStatement> Transaction::prepare(const QString& positionalSql)
{
    // This starts a transaction when none runs. A lost one counts as active, so the check below
    // raises instead.
    ensureActive();
    if (d->lost)
        d->connection().raise(d->connection().lostTransaction());
    return std::make_unique<FbStatement>(d, positionalSql);
}

QByteArray sqlText(const QString& characterSet, const QString& sql)
{
    QByteArray text;
    // The text is UTF-8 for UTF-8-coded sets and WIN1250 otherwise; a character WIN1250 cannot
    // hold throws the DbError built by encodeSql.
    if (const auto e = encodeSql(clientCharset(characterSet).text, sql, text))
        throw *e;
    return text;
}

} // namespace orven
