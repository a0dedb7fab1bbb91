#include "ListaKontrahentow.h"
#include "AdresCzlonka.h"

#include <QHash>

namespace orven::kontrahenci {

QString sqlListaKontrahentow()
{
    return QStringLiteral("SELECT k.ID_KONTRAH, k.NAZWISKO, k.IMIE, k.UZYTY, k.ID_KODY, k.ADR_ULICA, k.ADR_NR_DOMU, "
                          "k.ADR_NR_LOKALU, k.PESEL, k.NIP, k.IMIE_OJCA FROM KONTRAH k");
}

QString sqlListaKontrahentowZlaczona()
{
    // A missing part of a name or address leaves the rest shown (NULL would blank it all).
    return QStringLiteral(
               "SELECT k.ID_KONTRAH, CAST(COALESCE(k.NAZWISKO, '') || ' ' || COALESCE(k.IMIE, '') AS VARCHAR(101)) NAZWISKO_IMIE, "
               "CASE WHEN k.UZYTY = 1 THEN 'Tak' ELSE '' END S_UZYTY, CAST(")
        + adresy::sql("k", "m")
        + QStringLiteral(" AS VARCHAR(208)) ADRES, "
                         "g.GMINA, p.POWIAT, w.WOJEWODZTWO, k.PESEL, k.NIP, k.IMIE_OJCA "
                         "FROM KONTRAH k LEFT JOIN REJ_MIEJSCOWOSCI m ON m.ID_KODY = k.ID_KODY "
                         "LEFT JOIN REJ_GMIN g ON g.ID_GMINA = m.ID_GMINA "
                         "LEFT JOIN REJ_POWIATOW p ON p.ID_POWIAT = g.ID_POWIAT "
                         "LEFT JOIN REJ_WOJEWODZTW w ON w.ID_WOJEWODZTWO = p.ID_WOJEWODZTWO");
}

namespace {

struct Miejsce {
    QString miejscowosc;
    Value gmina, powiat, wojewodztwo;
};

FieldDef tekst(const QString& nazwa, int rozmiar, const QString& zrodlo = {})
{
    FieldDef f;
    f.name = nazwa;
    f.type = FieldType::String;
    f.size = rozmiar;
    f.displayLabel = nazwa;
    f.origin = zrodlo;
    return f;
}

} // namespace

void uzupelnijListeKontrahentow(SqlSession& s, QVector<FieldDef>& pola, RowStore& wiersze)
{
    enum We { ID, NAZWISKO, IMIE, UZYTY, ID_KODY, ULICA, DOM, LOKAL, PESEL, NIP, IMIE_OJCA };
    QHash<qint64, Miejsce> miejsca;
    {
        Query q(
            s,
            QStringLiteral("SELECT m.ID_KODY, m.MIEJSCOWOSC, g.GMINA, p.POWIAT, w.WOJEWODZTWO FROM REJ_MIEJSCOWOSCI m "
                           "LEFT JOIN REJ_GMIN g ON g.ID_GMINA = m.ID_GMINA "
                           "LEFT JOIN REJ_POWIATOW p ON p.ID_POWIAT = g.ID_POWIAT "
                           "LEFT JOIN REJ_WOJEWODZTW w ON w.ID_WOJEWODZTWO = p.ID_WOJEWODZTWO"));
        q.open();
        while (q.next())
            miejsca.insert(q.value(0).toInt64(), {q.value(1).toString(), q.value(2), q.value(3), q.value(4)});
    }

    QVector<FieldDef> nowe {pola.at(ID),
                            tekst(QStringLiteral("NAZWISKO_IMIE"), 101),
                            tekst(QStringLiteral("S_UZYTY"), 3),
                            tekst(QStringLiteral("ADRES"), 208),
                            tekst(QStringLiteral("GMINA"), 100, QStringLiteral("REJ_GMIN")),
                            tekst(QStringLiteral("POWIAT"), 100, QStringLiteral("REJ_POWIATOW")),
                            tekst(QStringLiteral("WOJEWODZTWO"), 100, QStringLiteral("REJ_WOJEWODZTW")),
                            pola.at(PESEL),
                            pola.at(NIP),
                            pola.at(IMIE_OJCA)};
    RowStore wynik(nowe);
    wynik.reserve(wiersze.size());
    QString bufor;
    const Miejsce brak;
    auto tekstLubNull = [&](qsizetype w, int kol, const Value& v) {
        if (v.isNull())
            wynik.setNull(w, kol);
        else
            wynik.setText(w, kol, v.toString());
    };
    auto przepisz = [&](qsizetype w, int kol, qsizetype z, int zkol) {
        if (wiersze.isNull(z, zkol))
            wynik.setNull(w, kol);
        else if (wiersze.kind(zkol) == RowStore::Kind::Text)
            wynik.setText(w, kol, wiersze.text(z, zkol));
        else
            wynik.setValue(w, kol, wiersze.value(z, zkol));
    };
    for (qsizetype z = 0; z < wiersze.size(); ++z) {
        const qsizetype w = wynik.appendRow();
        auto t = [&](int kol) { return wiersze.isNull(z, kol) ? QStringView() : wiersze.text(z, kol); };
        przepisz(w, 0, z, ID);

        bufor.clear();
        bufor.append(t(NAZWISKO)).append(u' ').append(t(IMIE));
        wynik.setText(w, 1, bufor);

        wynik.setText(
            w, 2, !wiersze.isNull(z, UZYTY) && wiersze.integer(z, UZYTY) == 1 ? QStringView(u"Tak") : QStringView());

        const Miejsce* m = &brak;
        if (!wiersze.isNull(z, ID_KODY)) {
            auto it = miejsca.constFind(wiersze.integer(z, ID_KODY));
            if (it != miejsca.constEnd())
                m = &*it;
        }
        bufor.clear();
        adresy::dopisz(bufor, m->miejscowosc, t(ULICA), t(DOM), t(LOKAL));
        wynik.setText(w, 3, bufor);

        tekstLubNull(w, 4, m->gmina);
        tekstLubNull(w, 5, m->powiat);
        tekstLubNull(w, 6, m->wojewodztwo);
        przepisz(w, 7, z, PESEL);
        przepisz(w, 8, z, NIP);
        przepisz(w, 9, z, IMIE_OJCA);
    }
    pola = std::move(nowe);
    wiersze = std::move(wynik);
}

} // namespace orven::kontrahenci
