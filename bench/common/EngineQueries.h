#pragma once
// The engine's own time for the selects a window ran: each select with the values of
// its named parameters prepared, executed and fetched into one message buffer nobody
// reads, on an attachment of its own that calls the embedded engine's provider
// directly, attached as the program attaches (its character set WIN1250, dialect 3,
// the path in UTF-8) and sent the SQL text the program sends (sqlText: WIN1250 on such an
// attachment, so a Polish literal reads the same). Parameters go in as UTF-8 texts, which
// the engine converts to their types, as it converts ours.
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include "platform/data/Sql.h"
#include <QFileInfo>
#include <QObject>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <firebird/Interface.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace orven::pomiary {

class EngineQueries {
public:
    explicit EngineQueries(const QString& database, const char* znaki = "WIN1250")
        : m_database(QFileInfo(database).canonicalFilePath()), m_znaki(QString::fromLatin1(znaki))
    {
        using namespace Firebird;
        m_master = fb_get_master_interface();
        m_status = std::make_unique<CheckStatusWrapper>(m_master->getStatus());
        IXpbBuilder* dpb = m_master->getUtilInterface()->getXpbBuilder(m_status.get(), IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(m_status.get(), isc_dpb_user_name, "SYSDBA");
        dpb->insertString(m_status.get(), isc_dpb_lc_ctype, znaki);
        dpb->insertTag(m_status.get(), isc_dpb_utf8_filename);
        dpb->insertInt(m_status.get(), isc_dpb_sql_dialect, SQL_DIALECT_V6);
        IPluginSet* set = m_master->getPluginManager()->getPlugins(m_status.get(), IPluginManager::TYPE_PROVIDER,
                                                                   "Engine12", nullptr);
        check();
        m_provider = static_cast<IProvider*>(set->getPlugin(m_status.get()));
        set->release();
        check();
        if (!m_provider)
            throw std::runtime_error("the embedded engine is not among the providers");
        const std::string path = database.toStdString();
        m_att = m_provider->attachDatabase(m_status.get(), path.c_str(), dpb->getBufferLength(m_status.get()),
                                           dpb->getBuffer(m_status.get()));
        dpb->dispose();
        check();
    }
    ~EngineQueries()
    {
        m_att->detach(m_status.get());
        m_att->release();
        m_master->getPluginManager()->releasePlugin(m_provider);
        m_status->dispose();
    }

    // Milliseconds the engine takes to prepare, run and fetch `sql` (with :NAME
    // parameters) whole; `rows` gets the rows fetched.
    double run(const QString& sql, const Params& values, int* rows = nullptr)
    {
        using namespace Firebird;
        const ParsedSql parsed = parseNamedParams(sql);
        const QByteArray text = sqlText(m_znaki, parsed.sql);
        const auto t0 = std::chrono::steady_clock::now();
        ITransaction* tra = m_att->startTransaction(m_status.get(), 0, nullptr);
        check();
        IStatement* st = m_att->prepare(m_status.get(), tra, unsigned(text.size()), text.constData(), SQL_DIALECT_V6,
                                        IStatement::PREPARE_PREFETCH_METADATA);
        check();
        // Every input a nullable text.
        IMessageMetadata* inMeta = nullptr;
        std::vector<unsigned char> in;
        if (!parsed.names.isEmpty()) {
            IMessageMetadata* declared = st->getInputMetadata(m_status.get());
            check();
            IMetadataBuilder* b = declared->getBuilder(m_status.get());
            declared->release();
            check();
            for (int i = 0; i < parsed.names.size(); ++i) {
                b->setType(m_status.get(), unsigned(i), SQL_VARYING + 1);
                b->setSubType(m_status.get(), unsigned(i), 0);
                b->setLength(m_status.get(), unsigned(i), kLength);
                b->setCharSet(m_status.get(), unsigned(i), 4); // UTF8
                b->setScale(m_status.get(), unsigned(i), 0);
            }
            inMeta = b->getMetadata(m_status.get());
            b->release();
            check();
            in.assign(inMeta->getMessageLength(m_status.get()), 0);
            for (int i = 0; i < parsed.names.size(); ++i) {
                const Value v = values.value(parsed.names[i]);
                auto* nul = reinterpret_cast<short*>(&in[inMeta->getNullOffset(m_status.get(), unsigned(i))]);
                unsigned char* data = &in[inMeta->getOffset(m_status.get(), unsigned(i))];
                *nul = v.isNull() ? -1 : 0;
                if (v.isNull())
                    continue;
                const QByteArray bytes = v.toString().toUtf8().left(int(kLength));
                const auto len = static_cast<unsigned short>(bytes.size());
                std::memcpy(data, &len, sizeof len);
                std::memcpy(data + sizeof len, bytes.constData(), size_t(len));
            }
        }
        IMessageMetadata* outMeta = st->getOutputMetadata(m_status.get());
        check();
        std::vector<unsigned char> out(outMeta->getMessageLength(m_status.get()));
        IResultSet* rs = st->openCursor(m_status.get(), tra, inMeta, inMeta ? in.data() : nullptr, outMeta, 0);
        check();
        int n = 0;
        while (rs->fetchNext(m_status.get(), out.data()) == IStatus::RESULT_OK)
            ++n;
        check();
        rs->close(m_status.get());
        rs->release();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        outMeta->release();
        if (inMeta)
            inMeta->release();
        st->free(m_status.get());
        st->release();
        tra->rollback(m_status.get());
        tra->release();
        if (rows)
            *rows = n;
        return ms;
    }

    // The engine's time for every open dataset of this database under `okno`.
    double runDatasets(const QObject* okno, int* queries = nullptr)
    {
        double ms = 0;
        int n = 0;
        for (Dataset* d : okno->findChildren<Dataset*>()) {
            const auto* tr = dynamic_cast<const Transaction*>(d->session());
            if (!d->isActive() || !tr
                || QFileInfo(tr->connection().params().database).canonicalFilePath() != m_database)
                continue;
            if (!d->sql().trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
                continue;
            int wiersze = 0;
            const double t = run(d->sql(), d->params(), &wiersze);
            ms += t;
            ++n;
            // ORVEN_BENCH_QUERIES=1 lists each select with its time, to find the slow one.
            if (qEnvironmentVariableIntValue("ORVEN_BENCH_QUERIES") == 1)
                std::fprintf(stderr, "%9.1f ms %7d rows  %s: %s\n", t, wiersze, qPrintable(d->objectName()),
                             qPrintable(d->sql().simplified()));
        }
        if (queries)
            *queries = n;
        return ms;
    }

private:
    static constexpr unsigned kLength = 1024;

    void check()
    {
        if (m_status->getState() & Firebird::IStatus::STATE_ERRORS) {
            char text[1024];
            m_master->getUtilInterface()->formatStatus(text, sizeof text, m_status.get());
            throw std::runtime_error(text);
        }
    }

    QString m_database;
    QString m_znaki;
    Firebird::IMaster* m_master = nullptr;
    std::unique_ptr<Firebird::CheckStatusWrapper> m_status;
    Firebird::IProvider* m_provider = nullptr;
    Firebird::IAttachment* m_att = nullptr;
};

} // namespace orven::pomiary
