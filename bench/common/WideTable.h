#pragma once
// Shared by the fetch and list benchmarks: an embedded database with 100 000 rows of
// 10 columns (integers, amounts, dates, Polish texts), and the engine's own fetch of a
// select through the raw client API into nothing, the reference every fetch is held to.
#include "platform/data/Firebird.h"
#include "platform/data/SilnikWbudowany.h"
#include <QTemporaryDir>
#include <firebird/Interface.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace orven::pomiary {

constexpr int kWideRows = 100000;
inline const char* kWideSelect = "SELECT ID, A, B, C, D, E, F, G, H, I FROM WIERSZE";

struct WideTable {
    QTemporaryDir dir;
    ConnectionParams params;
    std::unique_ptr<Connection> conn;

    WideTable()
    {
        przygotujSilnikWbudowany(); // the engine configured as the programs run it
        params = ConnectionParams::fromList(
            {"Database=" + dir.filePath("bench.fdb"), "User_Name=SYSDBA", "Protocol=Local"});
        Connection::createDatabase(params);
        conn = std::make_unique<Connection>();
        conn->open(params);
        Transaction tr(*conn);
        runScript(tr, QStringLiteral(R"(
            CREATE TABLE WIERSZE (ID INTEGER NOT NULL PRIMARY KEY, A INTEGER, B NUMERIC(15,2), C VARCHAR(40),
              D DATE, E INTEGER, F NUMERIC(15,2), G VARCHAR(40), H DATE, I NUMERIC(15,2));
            SET TERM ^ ;
            EXECUTE BLOCK AS
              DECLARE N INTEGER = 0;
            BEGIN
              WHILE (N < 100000) DO BEGIN
                N = N + 1;
                INSERT INTO WIERSZE VALUES (:N, MOD(:N, 1000), :N * 1.25, 'Właściciel działki ' || :N,
                  DATE '2020-01-01' + MOD(:N, 2000), :N * 7, MOD(:N, 977) + 0.99, 'Gmina Łęczna obręb ' || MOD(:N, 50),
                  DATE '2024-06-30' - MOD(:N, 300), :N / 3.0);
              END
            END^
            SET TERM ; ^
        )"));
        tr.commit();
    }
};

// The engine producing the rows of a select and nothing else: its own attachment (same
// character set as ours), a transaction of the kind every window reads in (read
// committed, record versions), one prepared statement, every row fetched into one
// message buffer that nobody reads. By default it calls the embedded engine's provider
// directly, as our embedded connections do; `przezDyspozytor` goes through the client
// library's dispatcher instead, which saves and restores the floating-point state
// around every call (what a program using the plain client API waits for).
// `znaki` is the client character set; ours is the database's own WIN1250, and any
// other only shows what the engine's conversion of the texts costs. The SQL text goes as
// our statements send it (sqlText).
class RawFetch {
public:
    RawFetch(const QString& database, const QString& sql, bool przezDyspozytor = false, const char* znaki = "WIN1250")
    {
        using namespace Firebird;
        m_master = fb_get_master_interface();
        m_status = std::make_unique<CheckStatusWrapper>(m_master->getStatus());
        IXpbBuilder* dpb = m_master->getUtilInterface()->getXpbBuilder(m_status.get(), IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(m_status.get(), isc_dpb_user_name, "SYSDBA");
        dpb->insertString(m_status.get(), isc_dpb_lc_ctype, znaki);
        if (przezDyspozytor) {
            m_provider = m_master->getDispatcher();
        } else {
            IPluginSet* set = m_master->getPluginManager()->getPlugins(m_status.get(), IPluginManager::TYPE_PROVIDER,
                                                                       "Engine12", nullptr);
            check();
            m_provider = static_cast<IProvider*>(set->getPlugin(m_status.get()));
            set->release();
            check();
            if (!m_provider)
                throw std::runtime_error("the embedded engine is not among the providers");
            m_wlasny = true;
        }
        const std::string path = database.toStdString();
        m_att = m_provider->attachDatabase(m_status.get(), path.c_str(), dpb->getBufferLength(m_status.get()),
                                           dpb->getBuffer(m_status.get()));
        dpb->dispose();
        check();
        IXpbBuilder* tpb = m_master->getUtilInterface()->getXpbBuilder(m_status.get(), IXpbBuilder::TPB, nullptr, 0);
        for (unsigned char tag : {isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_write, isc_tpb_nowait})
            tpb->insertTag(m_status.get(), tag);
        m_tra = m_att->startTransaction(m_status.get(), tpb->getBufferLength(m_status.get()),
                                        tpb->getBuffer(m_status.get()));
        tpb->dispose();
        check();
        const QByteArray text = sqlText(QString::fromLatin1(znaki), sql);
        m_stmt = m_att->prepare(m_status.get(), m_tra, unsigned(text.size()), text.constData(), SQL_DIALECT_V6,
                                IStatement::PREPARE_PREFETCH_METADATA);
        check();
        m_meta = m_stmt->getOutputMetadata(m_status.get());
        check();
        m_buf.resize(m_meta->getMessageLength(m_status.get()));
    }
    ~RawFetch()
    {
        // The engine's own objects outlive a successful free, rollback or detach until
        // released; the dispatcher's do not.
        m_meta->release();
        m_stmt->free(m_status.get());
        if (m_wlasny)
            m_stmt->release();
        m_tra->rollback(m_status.get());
        if (m_wlasny)
            m_tra->release();
        m_att->detach(m_status.get());
        if (m_wlasny) {
            m_att->release();
            m_master->getPluginManager()->releasePlugin(m_provider);
        } else {
            m_provider->release();
        }
        m_status->dispose();
    }
    // Rows fetched.
    int run(int limit = 0) // every row, or at most `limit`
    {
        using namespace Firebird;
        IResultSet* rs = m_stmt->openCursor(m_status.get(), m_tra, nullptr, nullptr, m_meta, 0);
        check();
        int n = 0;
        while ((limit == 0 || n < limit) && rs->fetchNext(m_status.get(), m_buf.data()) == IStatus::RESULT_OK)
            ++n;
        rs->close(m_status.get());
        check();
        if (m_wlasny)
            rs->release();
        return n;
    }

private:
    void check()
    {
        if (m_status->getState() & Firebird::IStatus::STATE_ERRORS) {
            char text[512];
            m_master->getUtilInterface()->formatStatus(text, sizeof text, m_status.get());
            throw std::runtime_error(text);
        }
    }

    Firebird::IMaster* m_master = nullptr;
    std::unique_ptr<Firebird::CheckStatusWrapper> m_status;
    Firebird::IProvider* m_provider = nullptr;
    bool m_wlasny = false;
    Firebird::IAttachment* m_att = nullptr;
    Firebird::ITransaction* m_tra = nullptr;
    Firebird::IStatement* m_stmt = nullptr;
    Firebird::IMessageMetadata* m_meta = nullptr;
    std::vector<unsigned char> m_buf;
};

} // namespace orven::pomiary
