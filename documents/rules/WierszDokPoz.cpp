/*
 * Inserts DOK_POZ rows through one batch writer that is set up once with nine columns in a fixed
 * order. wstaw writes a row at once. dodaj queues rows, and the queue goes out when a batch fills
 * or wyslij is called.
 */
#include "WierszDokPoz.h"

namespace orven::dokumenty {

namespace {

// Positions a statement run writes at most.
constexpr qsizetype kPaczkaPozycji = 32;

// An empty optional becomes a NULL of the column's own type, Numeric for amounts and Integer for
// ids.
Value kwotaLubNull(const std::optional<Money>& m) { return m ? Value(*m) : Value::null(FieldType::Numeric); }
Value idLubNull(const std::optional<int>& id) { return id ? Value(*id) : Value::null(FieldType::Integer); }

} // namespace

ZapisDokPoz::ZapisDokPoz(Transaction& tr)
    : m_wiersze(std::make_unique<PaczkaWierszy>(
        tr, QStringLiteral("DOK_POZ"),
        QStringList {QStringLiteral("ID_DOK"), QStringLiteral("ID_DZIALKI"), QStringLiteral("ID_DOK_TYP_DOK"),
                     QStringLiteral("ID_DOK_TYP_POZ"), QStringLiteral("KWOTA"), QStringLiteral("KOSZTY"),
                     QStringLiteral("ODS"), QStringLiteral("ID_OKRES"), QStringLiteral("ID_SPOLKI")},
        kPaczkaPozycji))
{
}

ZapisDokPoz::~ZapisDokPoz() = default;

void ZapisDokPoz::wstaw(const WierszDokPoz& w)
{
    dodaj(w);
    wyslij();
}

void ZapisDokPoz::dodaj(const WierszDokPoz& w)
{
    // The values must follow the column order given in the constructor, since they are matched to
    // columns by position.
    m_wiersze->dodaj({Value(w.idDok), Value(w.idDzialki), Value(w.idDokTypDok), Value(w.idDokTypPoz),
                      kwotaLubNull(w.kwota), kwotaLubNull(w.koszty), kwotaLubNull(w.ods), idLubNull(w.idOkres),
                      idLubNull(w.idSpolki)});
}

void ZapisDokPoz::wyslij() { m_wiersze->wyslij(); }

} // namespace orven::dokumenty
