#include "schema/Schema.h"

#include <QFile>
#include <firebird/Interface.h>

// Resources of a static library must be registered by hand.
static void initSchemaResources()
{
    Q_INIT_RESOURCE(schema);
}

namespace orven::schema {

namespace {

QString resourceText(const QString& name)
{
    static const bool registered = (initSchemaResources(), true);
    Q_UNUSED(registered);
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Brak skryptu schematu: ") + name);
    return QString::fromUtf8(f.readAll());
}

void createFromScript(ConnectionParams params, const QString& script, WriteMode mode)
{
    params.characterSet = QStringLiteral("WIN1250");
    Connection::createDatabase(params);
    try {
        // Each DDL statement of a script is committed: with forced writes that
        // costs seconds, so the script always runs buffered.
        setWriteMode(params, WriteMode::Buffered);
        Connection conn;
        conn.open(params);
        {
            Transaction tr(conn);
            runScript(tr, script);
            if (tr.active())
                tr.commit();
        }
        conn.close();
        if (mode == WriteMode::Forced)
            setWriteMode(params, WriteMode::Forced);
    } catch (...) {
        try {
            Connection::dropDatabase(params);
        } catch (const DbError&) {
            // the original error is the one worth reporting
        }
        throw;
    }
}

} // namespace

QString orvenScript()
{
    return resourceText(QStringLiteral("orven_base.sql")) + QStringLiteral("\n")
         + resourceText(QStringLiteral("orven_procs.sql"));
}

QString udxSysScript()
{
    return resourceText(QStringLiteral("udx_sys.sql"));
}

QString udxWynScript()
{
    return resourceText(QStringLiteral("udx_wyn.sql"));
}

void createOrvenDatabase(const ConnectionParams& params, WriteMode mode)
{
    createFromScript(params, orvenScript(), mode);
}

void createUdxSysDatabase(const ConnectionParams& params, WriteMode mode)
{
    createFromScript(params, udxSysScript(), mode);
}

void createUdxWynDatabase(const ConnectionParams& params, WriteMode mode)
{
    createFromScript(params, udxWynScript(), mode);
}

void setWriteMode(const ConnectionParams& params, WriteMode mode)
{
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    IUtil* util = master->getUtilInterface();
    ThrowStatusWrapper st(master->getStatus());
    IProvider* prov = master->getDispatcher();
    IXpbBuilder* dpb = nullptr;
    IAttachment* att = nullptr;
    QString failure;
    long gds = 0;
    try {
        dpb = util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        const QByteArray user = params.userName.toUtf8();
        const QByteArray pass = params.password.toUtf8();
        if (!user.isEmpty())
            dpb->insertString(&st, isc_dpb_user_name, user.constData());
        if (!pass.isEmpty())
            dpb->insertString(&st, isc_dpb_password, pass.constData());
        dpb->insertInt(&st, isc_dpb_force_write, mode == WriteMode::Forced ? 1 : 0);
        const QByteArray path = (params.embedded() ? params.database : params.connectString()).toUtf8();
        att = prov->attachDatabase(&st, path.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        att->detach(&st);
        att = nullptr;
    } catch (const FbException& e) {
        char text[1024];
        util->formatStatus(text, sizeof text, e.getStatus());
        failure = QString::fromUtf8(text);
        const intptr_t* errors = e.getStatus()->getErrors();
        gds = errors && errors[0] == isc_arg_gds ? long(errors[1]) : 0;
    }
    if (att)
        att->release();
    if (dpb)
        dpb->dispose();
    prov->release();
    st.dispose();
    if (!failure.isEmpty())
        throw DbError(failure, gds);
}

} // namespace orven::schema
