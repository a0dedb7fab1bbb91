/*
 * Sets or clears forced writes on a database by attaching once through the Firebird dispatcher,
 * with the flag in the DPB, and detaching straight away. A failure in any interface call is turned
 * into a message and a GDS code. The builder, the attachment, the provider and the status are
 * released after the try block, and only then is DbError thrown, so a failure leaves nothing open.
 */
#include "ForcedWrites.h"
#include "DbError.h"
#include <firebird/Interface.h>

namespace orven {

void setForcedWrites(const ConnectionParams& params, bool forced)
{
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    IUtil* util = master->getUtilInterface();
    // ThrowStatusWrapper turns every failing call below into an FbException, so no call needs its
    // own status check.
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
        dpb->insertInt(&st, isc_dpb_force_write, forced ? 1 : 0);
        // An embedded database is opened by its file path; otherwise the full connection string is
        // used.
        const QByteArray path = (params.embedded() ? params.database : params.connectString()).toUtf8();
        att = prov->attachDatabase(&st, path.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        att->detach(&st);
        att = nullptr;
    } catch (const FbException& e) {
        char text[1024];
        util->formatStatus(text, sizeof text, e.getStatus());
        failure = QString::fromUtf8(text);
        const intptr_t* errors = e.getStatus()->getErrors();
        // The code is taken only when the vector starts with isc_arg_gds; otherwise it stays 0.
        gds = errors && errors[0] == isc_arg_gds ? long(errors[1]) : 0;
    }
    // Still set only when the attach succeeded but the detach threw.
    if (att)
        att->release();
    if (dpb)
        dpb->dispose();
    prov->release();
    st.dispose();
    if (!failure.isEmpty())
        throw DbError(failure, gds);
}

} // namespace orven
