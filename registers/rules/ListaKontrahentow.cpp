#include "ListaKontrahentow.h"
#include "AdresCzlonka.h"
#include "SlownikWierszy.h"

namespace orven::rejestry {

QString sql()
{
    return QStringLiteral("k.ID_KONTRAH, k.NAZWISKO, k.IMIE, k.UZYTY, k.ID_KODY, k.ADR_ULICA, k.ADR_NR_DOMU, "
                          "k.ADR_NR_LOKALU, k.PESEL, k.NIP, k.IMIE_OJCA");
}

void wpiszAdresIDane(RowStore& wynik, qsizetype w, const RowStore& wiersze, qsizetype z, const SlownikMiejsc& miejsca,
                     QString& bufor)
{
    auto t = [&](int kol) { return wiersze.isNull(z, kol) ? QStringView() : wiersze.text(z, kol); };
    const qsizetype m = miejsca.znajdz(wiersze, z, ID_KODY);
    bufor.resize(0); // keeps its memory for the next row
    rejestry::dopisz(bufor, miejsca.tekst(m, SlownikMiejsc::Miejscowosc), t(ULICA), t(DOM), t(LOKAL));
    wynik.setText(w, 3, bufor);
    miejsca.przepiszTekst(wynik, w, 4, m, SlownikMiejsc::Gmina);
    miejsca.przepiszTekst(wynik, w, 5, m, SlownikMiejsc::Powiat);
    miejsca.przepiszTekst(wynik, w, 6, m, SlownikMiejsc::Wojewodztwo);
    przepiszWartosc(wynik, w, 7, wiersze, z, PESEL);
    przepiszWartosc(wynik, w, 8, wiersze, z, NIP);
    przepiszWartosc(wynik, w, 9, wiersze, z, IMIE_OJCA);
}

QString sqlListaKontrahentow()
{
    return QStringLiteral("SELECT ") + rejestry::sql() + QStringLiteral(" FROM KONTRAH k");
}

QString sqlListaKontrahentowZlaczona()
{
    // A missing part of a name or address leaves the rest shown (NULL would blank it all).
    return QStringLiteral(
               "SELECT k.ID_KONTRAH, CAST(COALESCE(k.NAZWISKO, '') || ' ' || COALESCE(k.IMIE, '') AS VARCHAR(101)) NAZWISKO_IMIE, "
               "CASE WHEN k.UZYTY = 1 THEN 'Tak' ELSE '' END S_UZYTY, CAST(")
        + rejestry::sql("k", "m")
        + QStringLiteral(" AS VARCHAR(208)) ADRES, "
                         "g.GMINA, p.POWIAT, w.WOJEWODZTWO, k.PESEL, k.NIP, k.IMIE_OJCA "
                         "FROM KONTRAH k LEFT JOIN REJ_MIEJSCOWOSCI m ON m.ID_KODY = k.ID_KODY "
                         "LEFT JOIN REJ_GMIN g ON g.ID_GMINA = m.ID_GMINA "
                         "LEFT JOIN REJ_POWIATOW p ON p.ID_POWIAT = g.ID_POWIAT "
                         "LEFT JOIN REJ_WOJEWODZTW w ON w.ID_WOJEWODZTWO = p.ID_WOJEWODZTWO");
}

namespace {

FieldDef tekst(const QString& nazwa, int rozmiar, const QString& zrodlo)
{
    FieldDef f = poleTekstowe(nazwa, rozmiar);
    f.origin = zrodlo;
    return f;
}

} // namespace

void uzupelnijListeKontrahentow(SqlSession& s, QVector<FieldDef>& pola, RowStore& wiersze)
{
    const SlownikMiejsc miejsca(s);

    QVector<FieldDef> nowe {pola.at(ID),
                            poleTekstowe(QStringLiteral("NAZWISKO_IMIE"), 101),
                            poleTekstowe(QStringLiteral("S_UZYTY"), 3),
                            poleTekstowe(QStringLiteral("ADRES"), 208),
                            tekst(QStringLiteral("GMINA"), 100, QStringLiteral("REJ_GMIN")),
                            tekst(QStringLiteral("POWIAT"), 100, QStringLiteral("REJ_POWIATOW")),
                            tekst(QStringLiteral("WOJEWODZTWO"), 100, QStringLiteral("REJ_WOJEWODZTW")),
                            pola.at(PESEL),
                            pola.at(NIP),
                            pola.at(IMIE_OJCA)};
    RowStore wynik(nowe);
    wynik.reserve(wiersze.size());
    QString bufor;
    for (qsizetype z = 0; z < wiersze.size(); ++z) {
        const qsizetype w = wynik.appendRow();
        auto t = [&](int kol) { return wiersze.isNull(z, kol) ? QStringView() : wiersze.text(z, kol); };
        przepiszWartosc(wynik, w, 0, wiersze, z, ID);

        bufor.resize(0); // keeps its memory for the next row
        bufor.append(t(NAZWISKO)).append(u' ').append(t(IMIE));
        wynik.setText(w, 1, bufor);

        wynik.setText(
            w, 2, !wiersze.isNull(z, UZYTY) && wiersze.integer(z, UZYTY) == 1 ? QStringView(u"Tak") : QStringView());

        wpiszAdresIDane(wynik, w, wiersze, z, miejsca, bufor);
    }
    pola = std::move(nowe);
    wiersze = std::move(wynik);
}

} // namespace orven::rejestry
