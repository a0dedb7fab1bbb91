#include "registers/rules/ZapisKontrahenta.h"
#include "common/Odmowa.h"
#include "registers/rules/Kontrahenci.h"

using namespace orven::wspolne;

namespace orven::rejestry {

DodawanieKontrahentow::DodawanieKontrahentow(Transaction& tr) : m_tr(&tr)
{
    m_tr->ensureActive();
    // The card's row without a member: its columns and sizes for the checks.
    m_wiersz.setSql(sqlKartaKontrahent());
    m_wiersz.setSession(m_tr);
    m_wiersz.params().set(QStringLiteral("KLUCZ"), Value::null(FieldType::Integer));
    m_wiersz.open();
    m_klucz = std::make_unique<Query>(*m_tr, QStringLiteral("EXECUTE PROCEDURE SP_GEN_KONTRAH_ID"));
    // One statement for every member; the columns left empty are written as NULL,
    // as the card leaves them (only BLOKADA has a default, and it is written).
    m_zapis = std::make_unique<Query>(
        *m_tr,
        QStringLiteral(
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, IMIE2, IMIE_OJCA, ID_KODY, ADR_ULICA, ADR_NR_DOMU, "
            "ADR_NR_LOKALU, NIP, PESEL, TELEFON, PLEC, BLOKADA) VALUES (:ID, :NAZWISKO, :IMIE, :IMIE2, :IMIE_OJCA, "
            ":ID_KODY, :ADR_ULICA, :ADR_NR_DOMU, :ADR_NR_LOKALU, :NIP, :PESEL, :TELEFON, :PLEC, 0)"));
}

DodawanieKontrahentow::~DodawanieKontrahentow()
{
    if (m_wiersz.state() == Dataset::State::Insert)
        m_wiersz.cancel();
    m_wiersz.close();
}

int DodawanieKontrahentow::dodaj(const NowyKontrahent& k)
{
    const QPair<QString, Value> pola[] = {
        {QStringLiteral("NAZWISKO"), Value::textOrNull(k.nazwisko)},
        {QStringLiteral("IMIE"), Value::textOrNull(k.imie)},
        {QStringLiteral("IMIE2"), Value::textOrNull(k.imie2)},
        {QStringLiteral("IMIE_OJCA"), Value::textOrNull(k.imieOjca)},
        {QStringLiteral("ID_KODY"), k.idKody ? Value(k.idKody) : Value::null(FieldType::Integer)},
        {QStringLiteral("ADR_ULICA"), Value::textOrNull(k.adrUlica)},
        {QStringLiteral("ADR_NR_DOMU"), Value::textOrNull(k.adrNrDomu)},
        {QStringLiteral("ADR_NR_LOKALU"), Value::textOrNull(k.adrNrLokalu)},
        {QStringLiteral("NIP"), Value::textOrNull(k.nip)},
        {QStringLiteral("PESEL"), Value::textOrNull(k.pesel)},
        {QStringLiteral("TELEFON"), Value::textOrNull(k.telefon)},
        {QStringLiteral("PLEC"), Value(k.plec)},
    };
    // The card's checks on the row as typed; the row itself is never posted.
    m_wiersz.insert();
    for (const auto& p : pola)
        m_wiersz.setValue(p.first, p.second);
    const QString blad = sprawdzKontrahenta(m_wiersz);
    m_wiersz.cancel();
    if (!blad.isEmpty())
        throw Odmowa(blad);
    // In the caller's transaction: the generator's number is used up whatever becomes
    // of it, and the procedure's check for a taken key sees the caller's own rows.
    m_klucz->fetchOne();
    const int id = m_klucz->value(QStringLiteral("ID")).toInt();
    m_zapis->bind(QStringLiteral("ID"), id);
    for (const auto& p : pola)
        m_zapis->bind(p.first, p.second);
    m_zapis->exec();
    return id;
}

} // namespace orven::rejestry
