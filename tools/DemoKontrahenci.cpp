/*
 * Fills in up to `ile` existing members through the member card, as a clerk would. Each one gets a
 * correspondence address, a consent flag, a note on every third member, and one or two new parcels
 * in other companies, all saved by the card. The key lists are read first, each in its own short
 * transaction, and then the card works on the same connection.
 */
#include "tools/DemoKontrahenci.h"
#include "registers/rules/KartaKontrahenta.h"
#include <QVector>

using namespace orven::rejestry;
using namespace orven::wspolne;

namespace orven::schemat {

namespace {

const char* const kUlice[] = {"Lipowa", "Kościuszki", "Polna", "Szkolna", "Ogrodowa", "Słoneczna"};

// Reads the first column as a 64-bit value narrowed to int, in a transaction that is committed
// before returning.
QVector<int> klucze(Connection& c, const QString& sql)
{
    Transaction tr(c);
    tr.start();
    QVector<int> out;
    Query q(tr, sql);
    for (const Row& r : q.fetchAll().rows)
        out << int(r.value(0).toInt64());
    tr.commit();
    return out;
}

} // namespace

int demoKontrahenci(const ConnectionParams& p, int ile)
{
    Connection c;
    c.open(p);
    const QVector<int> spolki = klucze(c, QStringLiteral("SELECT ID_SPOLKI FROM SPOLKI ORDER BY ID_SPOLKI"));
    const QVector<int> miejscowosci
        = klucze(c, QStringLiteral("SELECT ID_KODY FROM REJ_MIEJSCOWOSCI ORDER BY ID_KODY"));
    const QVector<int> czlonkowie = klucze(c, QStringLiteral("SELECT ID_KONTRAH FROM KONTRAH ORDER BY ID_KONTRAH"));
    // At least two companies are needed so that the companies at (i+1) and (i+2) modulo the count
    // differ for members with two parcels.
    if (spolki.size() < 2 || miejscowosci.isEmpty() || czlonkowie.isEmpty())
        return 0;
    // Spreads the picks over the list. With 100 members and ile 40, n is 40 and krok is 2, so
    // members 0, 2, … 78 are used.
    const int n = std::min<int>(ile, czlonkowie.size());
    const int krok = std::max<int>(1, czlonkowie.size() / n);
    int zmieniono = 0;
    for (int i = 0; i < n; ++i) {
        // Members spread over the list, each modified on its card as a clerk would.
        KartaKontrahenta karta(c, 1);
        // A member whose card does not open for editing is skipped and not counted.
        if (karta.otworz(TrybEdycji::Popraw, czlonkowie[i * krok]) != KartaKontrahenta::Otwarcie::Pokaz)
            continue;
        Dataset* k = karta.t_kth;
        // The correspondence address: a flat in another locality, used for letters by most.
        k->setValue(QStringLiteral("KOR_ID_KODY"), miejscowosci[(i * 7 + 3) % miejscowosci.size()]);
        k->setValue(QStringLiteral("KOR_ADR_ULICA"), QString::fromUtf8(kUlice[i % 6]));
        k->setValue(QStringLiteral("KOR_ADR_NR_DOMU"), QString::number(i % 25 + 2));
        k->setValue(QStringLiteral("KOR_ADR_NR_LOKALU"), QString::number(i % 9 + 1));
        k->setValue(QStringLiteral("KOR_ADR"), i % 4 == 3 ? 0 : 1);
        k->setValue(QStringLiteral("ZGODA"), i % 5 == 4 ? 0 : 1);
        if (i % 3 == 0)
            k->setValue(QStringLiteral("UWAGI"), QStringLiteral("Korespondencję odbiera osobiście w biurze spółki."));
        karta.otworzKody();
        // Parcels in one or two more companies, through the card's lent transaction.
        const int ileSpolek = 1 + i % 2;
        for (int j = 1; j <= ileSpolek; ++j) {
            if (!karta.wybierzSpolke(spolki[(i + j) % spolki.size()]))
                continue;
            NowaDzialka d;
            d.nrDzialki = QStringLiteral("%1/%2").arg(1500 + i).arg(j);
            d.idKody = miejscowosci[(i * 5 + j) % miejscowosci.size()];
            // Units are (5000 + 1300·((i+j)%11))·10. For i=0 and j=1 that is 63000. Only the first
            // parcel gets powD.
            d.powM = Money::fromUnits(std::int64_t(5000 + 1300 * ((i + j) % 11)) * 10);
            d.powD = j == 1 ? Money::fromUnits(std::int64_t(2500 + 700 * (i % 7)) * 10) : Money();
            dopiszDzialke(karta.kontekst(), d);
        }
        // The result of zapisz is not checked, so every card that opened is counted.
        karta.zapisz();
        karta.zamknij();
        ++zmieniono;
    }
    c.close();
    return zmieniono;
}

} // namespace orven::schemat
