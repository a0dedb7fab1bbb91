/*
 * Fills a demo database with members by driving the member card as a clerk would. Each member is
 * opened in add mode and its fields are set from small name and street tables by the loop index.
 * Its parcels are added in two or three companies, and the card is saved and closed. Company and
 * locality keys are read first, each in a short transaction of its own.
 */
#include "schema/DemoKontrahenci.h"
#include "registers/rules/KartaKontrahenta.h"
#include <QVector>

namespace orven::schema {

namespace {

const char* const kNazwiska[] = {"Wróblewski", "Jabłońska", "Głowacki", "Kaczmarek", "Pietrzak", "Sikora",
                                 "Baran", "Duda", "Szewczyk", "Ostrowska", "Tomaszewski", "Zając"};
const char* const kImiona[] = {"Stanisław", "Halina", "Tadeusz", "Jadwiga", "Zbigniew", "Elżbieta"};
const char* const kUlice[] = {"Lipowa", "Kościuszki", "Polna", "Szkolna", "Ogrodowa", "Słoneczna"};

// Reads the first column of every row as an int key, in a transaction started and committed here.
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
    const QVector<int> miejscowosci = klucze(c, QStringLiteral("SELECT ID_KODY FROM REJ_MIEJSCOWOSCI ORDER BY ID_KODY"));
    // Two companies are needed so that a member's first two parcel companies, i and i+1 modulo the
    // count, differ. At least one locality is needed for the modulo picks below; otherwise nothing
    // is added.
    if (spolki.size() < 2 || miejscowosci.isEmpty())
        return 0;
    int dodano = 0;
    for (int i = 0; i < ile; ++i) {
        KartaKontrahenta karta(c, 1);
        // A card that does not open for showing is skipped without counting, so the result can be
        // below ile.
        if (karta.otworz(KartaKontrahenta::Dodaj, 0) != KartaKontrahenta::Otwarcie::Pokaz)
            continue;
        Dataset* k = karta.t_kth;
        const bool kobieta = i % 2 == 1;
        const QString imie = QString::fromUtf8(kImiona[i % 6]);
        k->setValue(QStringLiteral("NAZWISKO"), QString::fromUtf8(kNazwiska[i % 12]));
        k->setValue(QStringLiteral("IMIE"), imie);
        if (!kobieta)
            k->setValue(QStringLiteral("IMIE_OJCA"), QString::fromUtf8(kImiona[((i + 2) % 6) & ~1]));
        k->setValue(QStringLiteral("ID_KODY"), miejscowosci[(i * 7) % miejscowosci.size()]);
        k->setValue(QStringLiteral("ADR_NR_DOMU"), QString::number(i % 40 + 1));
        // The correspondence address: a flat in another locality, used for letters by most.
        k->setValue(QStringLiteral("KOR_ID_KODY"), miejscowosci[(i * 7 + 3) % miejscowosci.size()]);
        k->setValue(QStringLiteral("KOR_ADR_ULICA"), QString::fromUtf8(kUlice[i % 6]));
        k->setValue(QStringLiteral("KOR_ADR_NR_DOMU"), QString::number(i % 25 + 2));
        k->setValue(QStringLiteral("KOR_ADR_NR_LOKALU"), QString::number(i % 9 + 1));
        k->setValue(QStringLiteral("KOR_ADR"), i % 4 == 3 ? 0 : 1);
        k->setValue(QStringLiteral("ZGODA"), i % 5 == 4 ? 0 : 1);
        k->setValue(QStringLiteral("TELEFON"), QStringLiteral("600 %1 %2").arg(100 + i).arg(200 + i * 3));
        if (i % 3 == 0)
            k->setValue(QStringLiteral("UWAGI"), QStringLiteral("Korespondencję odbiera osobiście w biurze spółki."));
        karta.otworzKody();
        // Parcels in two or three companies, through the card's lent transaction.
        const int ileSpolek = 2 + i % 2;
        for (int j = 0; j < ileSpolek; ++j) {
            if (!karta.wybierzSpolke(spolki[(i + j) % spolki.size()]))
                continue;
            NowaDzialka d;
            d.nrDzialki = QStringLiteral("%1/%2").arg(300 + i).arg(j + 1);
            d.idKody = miejscowosci[(i * 5 + j) % miejscowosci.size()];
            // For i 0 and j 0 this is 5000 times 10, that is 50000 units; only the second parcel
            // gets a powD.
            d.powM = Money::fromUnits(std::int64_t(5000 + 1300 * ((i + j) % 11)) * 10);
            d.powD = j == 1 ? Money::fromUnits(std::int64_t(2500 + 700 * (i % 7)) * 10) : Money();
            dopiszDzialke(karta.kontekst(), d);
        }
        karta.zapisz();
        karta.zamknij();
        ++dodano;
    }
    // Commits whatever the cards left in the connection's default transaction before closing.
    if (c.defaultTransaction().active())
        c.defaultTransaction().commit();
    c.close();
    return dodano;
}

} // namespace orven::schema
