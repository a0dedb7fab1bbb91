/*
 * Rewrites the three print analyses in UDX_SYS. For each kWydruki entry it deletes the analysis's
 * rows from every analysis table, then saves an AnalizaDef through zapiszAnaliza. The definition
 * holds a result query over one document, five named input parameters and the full template. When
 * the entry has a second, shortened template, that template is inserted directly. szablon produces
 * both template texts.
 */
#include "tools/DemoWydrukiUdx.h"
#include "platform/data/Sql.h"
#include "registers/rules/AdresCzlonka.h"
#include "tools/DefinicjeAnaliz.h"

namespace orven::schemat {

namespace {

// A zero in raporty[1] with a null name means the analysis has no second template.
struct Wydruk {
    int idAn;
    int grupa;
    const char* nazwa;
    const char* tytul;
    int raporty[2];
    const char* nazwyRaportow[2];
};

const Wydruk kWydruki[] = {
    {901, 1, "Nakaz płatniczy składki", "NAKAZ PŁATNICZY SKŁADKI", {9011, 9012}, {"Wzór z przekazem", "Wzór skrócony"}},
    {902, 2, "Wezwanie do zapłaty", "WEZWANIE DO ZAPŁATY", {9021, 0}, {"Wzór urzędowy", nullptr}},
    {903, 3, "Upomnienie", "UPOMNIENIE", {9031, 0}, {"Wzór z kosztami", nullptr}},
};

// The preview is captioned with the print's name, as the clerk chose it.
QString szablon(const char* nazwa, const char* tytul, bool skrocony)
{
    // arg fills %1 with tytul and %2 with nazwa. The title attribute therefore gets the print's
    // name, and the heading line gets the upper-case title.
    QString t
        = QStringLiteral("report name=Wydruk title=\"%2\" paper=A4 orientation=portrait margins=15,15,15,15 size=10 "
                         "language=PascalScript\n"
                         "  dataset _WYNIK\n"
                         "  variable NAZWA1\n  variable NAZWA\n  variable NR_DOK\n  variable DATA_DOK\n"
                         "  title height=40\n"
                         "    text 0 0 180 8 : [NAZWA1]\n"
                         "    text 0 12 180 10 : %1 nr [NR_DOK]\n"
                         "    text 0 24 180 6 : z dnia [DATA_DOK], okres [NAZWA]\n"
                         "  data D dataset=_WYNIK height=30\n"
                         "    text 0 0 180 6 : [_WYNIK.\"NAZWISKO_IMIE\"]\n"
                         "    text 0 7 180 6 : [_WYNIK.\"ADRES\"]\n"
                         "    text 0 16 180 6 format=\"# ### ##0.00 zł\" : Kwota: [_WYNIK.\"KWOTA_DO_ROZL\"]\n")
              .arg(QString::fromUtf8(tytul), QString::fromUtf8(nazwa));
    // Only the full template prints the payment date. The shortened one ends with the amount.
    if (!skrocony)
        t += QStringLiteral("    text 0 23 180 6 : Termin płatności: [_WYNIK.\"DATA_PLATNOSCI\"]\n");
    return t;
}

} // namespace

void wypelnijWydrukiUdx(Transaction& tr, int idOrven)
{
    // Dependent tables come first and DEF_AN comes last, so no row is left pointing at a deleted
    // analysis.
    for (const Wydruk& w : kWydruki) {
        // The definitions are written whole; earlier rows of these analyses go first.
        for (const char* tabela :
             {"DEF_AN_RAPORTY", "DEF_AN_PARAM", "DEF_AN_ZAPYT", "DEF_AN_POZIOM", "DEF_AN_DB", "DEF_AN_KTH", "DEF_AN"})
            Query(tr, QStringLiteral("DELETE FROM %1 WHERE ID_AN = :A").arg(QLatin1String(tabela)))
                .bind(QStringLiteral("A"), w.idAn)
                .exec();
        AnalizaDef a;
        a.id = w.idAn;
        a.typ = 2;
        a.grupa = w.grupa;
        a.nazwa = QString::fromUtf8(w.nazwa);
        // Ids are derived from the analysis id. For 901, the query is 9011 and the parameters are
        // 9011–9015.
        a.idZapytaniaWyn = w.idAn * 10 + 1;
        a.bazy = {idOrven};
        // Joins the printed document to its member and the member's locality, with the address
        // built by rejestry::sql, and filters by the :ID_DOK parameter.
        a.zapytania
            = {{a.idZapytaniaWyn, 1, idOrven, 1, QStringLiteral("WYNIK"),
                QStringLiteral("select coalesce(k.nazwisko, '') || ' ' || coalesce(k.imie, '') as nazwisko_imie, ")
                    + rejestry::sql("k", "m")
                    + QStringLiteral(" as adres, d.kwota_do_rozl, d.data_platnosci "
                                     "from dok d join kontrah k on k.id_kontrah = d.id_kontrah "
                                     "left join rej_miejscowosci m on m.id_kody = k.id_kody where d.id_dok = :ID_DOK"),
                1}};
        // The parameter names NR_DOK, DATA_DOK, NAZWA1 and NAZWA match the template's variables,
        // and ID_DOK feeds the query.
        a.parametry = {{w.idAn * 10 + 1, QStringLiteral("Dokument"), QStringLiteral("ID_DOK"), 2},
                       {w.idAn * 10 + 2, QStringLiteral("Numer"), QStringLiteral("NR_DOK"), 6},
                       {w.idAn * 10 + 3, QStringLiteral("Data"), QStringLiteral("DATA_DOK"), 5},
                       {w.idAn * 10 + 4, QStringLiteral("Spółka"), QStringLiteral("NAZWA1"), 6},
                       {w.idAn * 10 + 5, QStringLiteral("Okres"), QStringLiteral("NAZWA"), 6}};
        a.idRaportu = w.raporty[0];
        a.nazwaRaportu = QString::fromUtf8(w.nazwyRaportow[0]);
        a.raport = szablon(w.nazwa, w.tytul, false);
        zapiszAnalize(tr, a);
        // The second template is inserted directly, with the shortened text, under the same
        // analysis.
        if (w.raporty[1])
            Query(tr,
                  QStringLiteral("insert into def_an_raporty (id_an_raport, id_an, nazwa_rap, aktywny, raport) "
                                 "values (:ID, :A, :N, 1, :R)"))
                .bind(QStringLiteral("ID"), w.raporty[1])
                .bind(QStringLiteral("A"), w.idAn)
                .bind(QStringLiteral("N"), QString::fromUtf8(w.nazwyRaportow[1]))
                .bind(QStringLiteral("R"), szablon(w.nazwa, w.tytul, true))
                .exec();
    }
}

} // namespace orven::schemat
