/*
 * Builds the SQL and user texts for a company's print definitions in RPT_UDX, and adds or deletes
 * those rows on the caller's session. The picker query lists candidate templates. dodajDefinicje
 * refuses a template already in the same company and source list, and a description longer than
 * kDlugoscOpisuRaportu; only otherwise does it insert. A delete goes by the row key alone, after
 * the caller has asked with pytanieUsunieciaDefinicji.
 */
#include "registers/rules/DefinicjeWydrukow.h"

namespace orven::rejestry {

QString sqlDefinicjeSpolki()
{
    return QStringLiteral("SELECT OPIS, ID_AN, ID_AN_RAPORT, ID_RPT_UDX FROM RPT_UDX "
                          "WHERE ID_SPOLKI = :ID_SPOLKI AND ID_RPT_ZRODLO = :ID_RPT_ZRODLO ORDER BY ID_RPT_UDX");
}

QString sqlRaportyUdx()
{
    // Graphic analyses are of type 2.
    return QStringLiteral(
        "SELECT CAST(A.NAZWA || ' - ' || COALESCE(R.NAZWA_RAP, '') AS VARCHAR(123)) AS OPIS, G.GRUPA, "
        "A.ID_AN, R.ID_AN_RAPORT "
        "FROM DEF_AN A JOIN DEF_AN_RAPORTY R ON R.ID_AN = A.ID_AN "
        "LEFT JOIN DEF_AN_GR G ON G.ID_AN_GR = A.ID_AN_GR "
        "WHERE A.ID_AN_GR = :ID_GRUPA AND A.AKTYWNA = 1 AND A.ID_AN_TYP = 2 AND R.AKTYWNY = 1 "
        "ORDER BY A.NAZWA, R.NAZWA_RAP");
}

DodanieDefinicji dodajDefinicje(SqlSession& s, int idSpolki, const DefinicjaWydruku& d)
{
    Query q(s,
            QStringLiteral("SELECT 1 FROM RPT_UDX WHERE ID_SPOLKI = :ID_SPOLKI AND ID_RPT_ZRODLO = :ZRODLO "
                           "AND ID_AN = :ID_AN AND ID_AN_RAPORT = :ID_AN_RAPORT"));
    q.bind("ID_SPOLKI", Value(idSpolki))
        .bind("ZRODLO", Value(d.zrodlo))
        .bind("ID_AN", Value(d.idAn))
        .bind("ID_AN_RAPORT", Value(d.idAnRaport));
    // The duplicate check runs before the length check, so a repeated template reports JuzIstnieje
    // even when its description is too long.
    if (!q.fetchOne().isEmpty())
        return DodanieDefinicji::JuzIstnieje;
    // A description cut short would name another template: refused instead.
    if (d.opis.size() > kDlugoscOpisuRaportu)
        return DodanieDefinicji::ZaDlugiOpis;
    Query i(s,
            QStringLiteral("INSERT INTO RPT_UDX (ID_RPT_ZRODLO, ID_SPOLKI, ID_AN, ID_AN_RAPORT, OPIS) "
                           "VALUES (:ZRODLO, :ID_SPOLKI, :ID_AN, :ID_AN_RAPORT, :OPIS)"));
    i.bind("ZRODLO", Value(d.zrodlo))
        .bind("ID_SPOLKI", Value(idSpolki))
        .bind("ID_AN", Value(d.idAn))
        .bind("ID_AN_RAPORT", Value(d.idAnRaport))
        .bind("OPIS", Value(d.opis));
    i.exec();
    return DodanieDefinicji::Dodano;
}

void usunDefinicje(SqlSession& s, int idRptUdx)
{
    Query q(s, QStringLiteral("DELETE FROM RPT_UDX WHERE ID_RPT_UDX = :ID"));
    q.bind("ID", Value(idRptUdx));
    q.exec();
}

const QString& tekstBrakRaportow()
{
    // Built once, on the first call; the returned reference stays valid for the rest of the
    // program.
    static const QString t = QStringLiteral("Brak dostępnych raportów.");
    return t;
}

const QString& tekstRaportIstnieje()
{
    static const QString t = QStringLiteral("Raport już istnieje.");
    return t;
}

QString tekstZaDlugiOpis(const QString& opis)
{
    // Example: a 130-character description gives "(130 znaków, dopuszczalne 120)", followed by the
    // description itself on a new line.
    return QStringLiteral("Opis raportu jest za długi (%1 znaków, dopuszczalne %2):\n%3")
        .arg(opis.size())
        .arg(kDlugoscOpisuRaportu)
        .arg(opis);
}

QString pytanieUsunieciaDefinicji(int zrodlo, const QString& opis)
{
    QString t;
    switch (zrodlo) {
    case ZrodloSkladki: t = QStringLiteral("Czy usunąć raport z listy dokumentów dla składek?\nRaport: "); break;
    case ZrodloUpomnienia: t = QStringLiteral("Czy usunąć raport z listy dokumentów dla upomnień?\nRaport: "); break;
    case ZrodloWezwania: t = QStringLiteral("Czy usunąć raport z listy dokumentów dla wezwań?\nRaport: "); break;
    // An unknown source has no question text, so only the description is returned.
    default: break;
    }
    return t + opis;
}

} // namespace orven::rejestry
