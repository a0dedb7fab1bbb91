#include "WierszDokPoz.h"

namespace orven::dokumenty {

namespace {

Value kwotaLubNull(const std::optional<Money>& m) { return m ? Value(*m) : Value::null(FieldType::Numeric); }
Value idLubNull(const std::optional<int>& id) { return id ? Value(*id) : Value::null(FieldType::Integer); }

} // namespace

ZapisDokPoz::ZapisDokPoz(Transaction& tr) : m_tr(tr) { }

ZapisDokPoz::~ZapisDokPoz() = default;

void ZapisDokPoz::wstaw(const WierszDokPoz& w)
{
    if (!m_wstaw)
        m_wstaw = std::make_unique<Query>(
            m_tr,
            QStringLiteral("INSERT INTO DOK_POZ (ID_DOK, ID_DZIALKI, ID_DOK_TYP_DOK, ID_DOK_TYP_POZ, KWOTA, KOSZTY, "
                           "ODS, ID_OKRES, ID_SPOLKI) VALUES (:ID_DOK, :ID_DZIALKI, :ID_DOK_TYP_DOK, "
                           ":ID_DOK_TYP_POZ, :KWOTA, :KOSZTY, :ODS, :ID_OKRES, :ID_SPOLKI)"));
    Query& q = *m_wstaw;
    q.bind(QStringLiteral("ID_DOK"), w.idDok).bind(QStringLiteral("ID_DZIALKI"), w.idDzialki);
    q.bind(QStringLiteral("ID_DOK_TYP_DOK"), w.idDokTypDok).bind(QStringLiteral("ID_DOK_TYP_POZ"), w.idDokTypPoz);
    q.bind(QStringLiteral("KWOTA"), kwotaLubNull(w.kwota))
        .bind(QStringLiteral("KOSZTY"), kwotaLubNull(w.koszty))
        .bind(QStringLiteral("ODS"), kwotaLubNull(w.ods));
    q.bind(QStringLiteral("ID_OKRES"), idLubNull(w.idOkres)).bind(QStringLiteral("ID_SPOLKI"), idLubNull(w.idSpolki));
    q.exec();
}

} // namespace orven::dokumenty
