/*
 * Writes one row of the run log. It opens a transaction of its own on the connection it was given,
 * inserts the entry with the current time, and commits straight away.
 */
#include "analyses/rules/DziennikUruchomien.h"

#include <QDateTime>

namespace orven::analizy {

void DziennikUruchomien::zapisz(const WpisDziennika& w)
{
    Transaction tr(m_con);
    tr.start();
    Query q(
        tr,
        QStringLiteral(
            "insert into log_run_an (data_uruchomienia, id_analizy, id_raportu, id_user, przeznaczenie, program, err) "
            "values (:DATA, :ID_AN, :ID_RAP, :ID_USER, :TRYB, :PROGRAM, :ERR)"));
    q.bind(QStringLiteral("DATA"), QDateTime::currentDateTime())
        .bind(QStringLiteral("ID_AN"), w.idAnalizy)
        .bind(QStringLiteral("ID_RAP"), w.idRaportu)
        .bind(QStringLiteral("ID_USER"), w.idUzytkownika)
        .bind(QStringLiteral("TRYB"), w.tryb)
        .bind(QStringLiteral("PROGRAM"), w.program)
        .bind(QStringLiteral("ERR"), w.blad ? Value(w.blad->left(256)) : Value::null(FieldType::String));
    q.exec();
    tr.commit();
}

} // namespace orven::analizy
