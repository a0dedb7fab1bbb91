/*
 * Builds the demo: creates empty ORVEN, UDX_SYS and UDX_WYN databases in one directory, fills
 * ORVEN with territorial data, water companies, members and parcels, registers the databases in
 * UDX_SYS, writes the analysis definitions and writes the settings file. fillDemo runs the batches
 * in a fixed order over one DemoState, whose seeded Rng makes every draw, so the same options give
 * the same data. Each batch also stores the keys that later batches need: commune, locality,
 * company and member keys. Companies, members and parcels are saved through the program's own
 * register rules. Territorial keys are written by hand, and their sequences are restarted
 * afterwards.
 */
#include "tools/Demo.h"
#include "common/Odmowa.h"
#include "tools/DefinicjeAnaliz.h"

#include "platform/data/Money.h"
#include "platform/ini/IniFile.h"
#include "registers/rules/EdycjaDzialki.h"
#include "registers/rules/KartaKontrahenta.h"
#include "registers/rules/ZapisKontrahenta.h"
#include "registers/rules/ZapisSpolki.h"
#include "schema/Schema.h"
#include "schema/SchemaUpgrade.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

using namespace orven::ini;
using namespace orven::rejestry;
using namespace orven::wspolne;

namespace orven::schemat {

namespace {

// splitmix64: fully specified, so a seed gives the same data on every platform
// (the standard distributions are not).
class Rng {
public:
    // The state starts as the seed, and each next() first advances it by a fixed increment, so
    // equal seeds give equal streams.
    explicit Rng(std::uint64_t seed) : m_state(seed) { }
    std::uint64_t next()
    {
        // Advances the state, then scrambles a copy with two xor-shift-multiply rounds and a final
        // xor-shift; the state itself changes only by the increment.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Reduces one draw modulo n to 0..n-1; with n <= 0 it returns 0 without calling next(), so the
    // stream does not move.
    int below(int n) { return n <= 0 ? 0 : int(next() % std::uint64_t(n)); }
    // Inclusive at both ends: between(1, 12) yields 1 through 12.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // chance(55) holds when the draw is one of 0..54, that is for 55 of the 100 values.
    bool chance(int percent) { return below(100) < percent; }
    template <typename T> const T& pick(const std::vector<T>& v) { return v[size_t(below(int(v.size())))]; }
    // Arguments of one call are evaluated in no fixed order: every draw is a
    // statement of its own.
    QDate date(int firstYear, int lastYear)
    {
        const int y = between(firstYear, lastYear);
        const int m = between(1, 12);
        // Days stop at 28 so that every month gives a valid QDate.
        const int d = between(1, 28);
        return QDate(y, m, d);
    }
    QString digits(int count)
    {
        // One draw per digit; the result may start with zero, which is why it is a string.
        QString s;
        for (int i = 0; i < count; ++i)
            s += QChar('0' + below(10));
        return s;
    }

private:
    std::uint64_t m_state;
};

// ---------------------------------------------------------------------------
// Territorial data: real voivodeships, districts, communes, localities and
// postal codes of the regions where the demo companies work.

struct CommuneDef {
    const char* gmina;
    const char* powiat;
    const char* wojewodztwo;
    const char* kod; // postal code of the commune's post office
    const char* poczta;
    // These become the commune's localities after the seat, in this order.
    std::vector<const char*> villages;
    // Empty means the seat is treated like a village: its members get no street and no flat.
    std::vector<const char*> streets; // streets of the seat when it is a town
};

// This order fixes the keys 1..16 that addVoivodeships gives; each CommuneDef names its
// voivodeship by one of these strings.
const std::vector<const char*> kVoivodeships = {
    "dolnośląskie",  "kujawsko-pomorskie", "lubelskie", "lubuskie",  "łódzkie", "małopolskie",    "mazowieckie",
    "opolskie",      "podkarpackie",       "podlaskie", "pomorskie", "śląskie", "świętokrzyskie", "warmińsko-mazurskie",
    "wielkopolskie", "zachodniopomorskie"};

// One flat table of the demo's communes: it reads best whole.
const std::vector<CommuneDef>& communes()
{
    // Built once on the first call. CompanyDef::communes and DemoState store indexes into this
    // table, so reordering entries would break them.
    static const std::vector<CommuneDef> c = {
        {"Gąbin",
         "płocki",
         "mazowieckie",
         "09-530",
         "Gąbin",
         {"Dobrzyków", "Czermno", "Stefanów", "Korzeń", "Borki", "Białków Kościelny"},
         {"Płocka", "Warszawska", "Stary Rynek", "Kościuszki", "Składowa", "Żytnia"}},
        {"Słubice",
         "płocki",
         "mazowieckie",
         "09-533",
         "Słubice",
         {"Wiączemin Polski", "Nowosiadło", "Piotrkówek", "Grabowiec", "Świniary"},
         {}},
        {"Łąck",
         "płocki",
         "mazowieckie",
         "09-520",
         "Łąck",
         {"Zdwórz", "Sendeń Duży", "Koszelówka", "Podlasie", "Korzeń Królewski"},
         {}},
        {"Iłów",
         "sochaczewski",
         "mazowieckie",
         "96-520",
         "Iłów",
         {"Brzozów Stary", "Giżyce", "Krzyżyk", "Lasotka", "Pieczyska Iłowskie"},
         {}},
        {"Brochów",
         "sochaczewski",
         "mazowieckie",
         "05-088",
         "Brochów",
         {"Tułowice", "Kromnów", "Famułki Brochowskie", "Janów", "Plecewice"},
         {}},
        {"Lubraniec",
         "włocławski",
         "kujawsko-pomorskie",
         "87-890",
         "Lubraniec",
         {"Kazanie", "Żydowo", "Sarnowo", "Milżyn", "Redecz Krukowy"},
         {"Kościelna", "Kaliska", "Brzeska", "Wiejska", "Polna"}},
        {"Brześć Kujawski",
         "włocławski",
         "kujawsko-pomorskie",
         "87-880",
         "Brześć Kujawski",
         {"Pikutkowo", "Falborz", "Stary Brześć", "Guźlin", "Wieniec"},
         {"Kościuszki", "Ogrodowa", "Topolowa", "Ks. Popiełuszki"}},
        {"Dorohusk",
         "chełmski",
         "lubelskie",
         "22-175",
         "Dorohusk",
         {"Okopy", "Husynne", "Świerże", "Brzeźno", "Turka"},
         {}},
        {"Sawin",
         "chełmski",
         "lubelskie",
         "22-107",
         "Sawin",
         {"Bukowa Wielka", "Chutcze", "Wólka Petryłowska", "Petryłów", "Radzanów"},
         {}},
        {"Goniądz",
         "moniecki",
         "podlaskie",
         "19-110",
         "Goniądz",
         {"Osowiec", "Klewianka", "Wroceń", "Downary", "Smogorówka Goniądzka"},
         {"Kościuszki", "Mickiewicza", "Szkolna", "Rynek", "Nadbiebrzańska"}},
        {"Grabów",
         "łęczycki",
         "łódzkie",
         "99-150",
         "Grabów",
         {"Besiekiery", "Kadzidłowa", "Zawada", "Leszno", "Chorki"},
         {}},
    };
    return c;
}

// A water company of the demo; its index in companies() also decides its rounding, its number of
// accounts and the area code of its members' phones.
struct CompanyDef {
    const char* nazwa1;
    const char* nazwa2;
    const char* kod;
    std::vector<int> communes; // indexes into communes(); the first is managed
    // Null leaves the seat address without a street.
    const char* street; // seat address
    const char* house;
    const char* bank;
    const char* bankSort; // 8-digit bank sort code
    // Relative chance that a new member belongs to this company; fillMembers draws against the sum
    // of all weights.
    int weight; // share of the members
};

const std::vector<CompanyDef>& companies()
{
    // The five weights add up to 100, so each weight is the expected percent of members.
    static const std::vector<CompanyDef> c = {
        {"Gminna Spółka Wodna w Gąbinie",
         "z siedzibą w Gąbinie",
         "GSWGAB",
         {0, 1, 2},
         "Stary Rynek",
         "16",
         "Bank Spółdzielczy w Gąbinie",
         "90090005",
         35},
        {"Gminna Spółka Wodna Iłów",
         "Iłów",
         "GSWILOW",
         {3, 4},
         nullptr,
         "29",
         "Bank Spółdzielczy w Sochaczewie",
         "92520006",
         20},
        {"Gminna Spółka Wodna w Lubrańcu",
         "z siedzibą w Lubrańcu",
         "GSWLUBR",
         {5, 6},
         "Kościelna",
         "7",
         "Kujawsko-Dobrzyński Bank Spółdzielczy",
         "95510004",
         20},
        {"Spółka Wodna Dorohusk",
         "gmina Dorohusk",
         "SWDOR",
         {7, 8},
         nullptr,
         "5",
         "Bank Spółdzielczy w Chełmie",
         "82040003",
         15},
        {"Spółka Wodna w Goniądzu",
         "Melioracje Nadbiebrzańskie",
         "SWGON",
         {9},
         "Mickiewicza",
         "10",
         "PKO Bank Polski S.A.",
         "10201332",
         10},
    };
    return c;
}

const std::vector<const char*> kMaleNames
    = {"Jan",      "Stanisław", "Andrzej",  "Józef",  "Tadeusz", "Jerzy",    "Zbigniew", "Krzysztof", "Henryk",
       "Ryszard",  "Kazimierz", "Marek",    "Marian", "Piotr",   "Grzegorz", "Tomasz",   "Paweł",     "Wiesław",
       "Zdzisław", "Edward",    "Mirosław", "Janusz", "Roman",   "Wojciech", "Sławomir", "Dariusz",   "Mariusz",
       "Adam",     "Michał",    "Rafał",    "Bogdan", "Czesław", "Leszek",   "Waldemar"};

const std::vector<const char*> kFemaleNames
    = {"Maria",   "Krystyna", "Anna",  "Barbara", "Teresa",     "Elżbieta", "Janina",    "Zofia",   "Jadwiga",
       "Danuta",  "Halina",   "Irena", "Ewa",     "Małgorzata", "Helena",   "Grażyna",   "Bożena",  "Stanisława",
       "Jolanta", "Urszula",  "Wanda", "Alicja",  "Agnieszka",  "Joanna",   "Katarzyna", "Genowefa"};

// Masculine forms; feminine ones are derived.
const std::vector<const char*> kSurnames
    = {"Nowak",         "Kowalski",    "Wiśniewski",  "Wójcik",      "Kowalczyk",   "Kamiński",   "Lewandowski",
       "Zieliński",     "Szymański",   "Woźniak",     "Dąbrowski",   "Kozłowski",   "Jankowski",  "Mazur",
       "Wojciechowski", "Kwiatkowski", "Krawczyk",    "Kaczmarek",   "Piotrowski",  "Grabowski",  "Zając",
       "Pawłowski",     "Michalski",   "Król",        "Wieczorek",   "Jabłoński",   "Wróbel",     "Nowakowski",
       "Majewski",      "Olszewski",   "Stępień",     "Malinowski",  "Jaworski",    "Adamczyk",   "Dudek",
       "Nowicki",       "Pawlak",      "Górski",      "Witkowski",   "Walczak",     "Sikora",     "Baran",
       "Rutkowski",     "Michalak",    "Szewczyk",    "Ostrowski",   "Tomaszewski", "Pietrzak",   "Marciniak",
       "Wróblewski",    "Zalewski",    "Jakubowski",  "Jasiński",    "Zawadzki",    "Sadowski",   "Bąk",
       "Chmielewski",   "Włodarczyk",  "Borkowski",   "Czarnecki",   "Sawicki",     "Sokołowski", "Urbański",
       "Kubiak",        "Maciejewski", "Szczepański", "Kucharski",   "Wilk",        "Kalinowski", "Lis",
       "Mazurek",       "Wysocki",     "Adamski",     "Kaźmierczak", "Wasilewski",  "Sobczak",    "Czerwiński",
       "Andrzejewski",  "Cieślak",     "Głowacki",    "Zakrzewski",  "Kołodziej",   "Sikorski",   "Krajewski",
       "Gajewski",      "Szymczak",    "Baranowski",  "Laskowski",   "Brzeziński",  "Makowski",   "Ziółkowski",
       "Przybylski",    "Kurek",       "Gołębiewski", "Bielecki"};

const std::vector<const char*> kFirms
    = {"Rolnicza Spółdzielnia Produkcyjna", "Gospodarstwo Rolne AGRO-POL Sp. z o.o.", "Parafia Rzymskokatolicka",
       "Ochotnicza Straż Pożarna", "Gospodarstwo Ogrodnicze ZIELEŃ s.c."};

// Kowalski becomes Kowalska by dropping the last letter; surnames with other endings, such as
// Nowak, serve both sexes unchanged.
QString feminine(const QString& surname)
{
    if (surname.endsWith(QStringLiteral("ski")) || surname.endsWith(QStringLiteral("cki"))
        || surname.endsWith(QStringLiteral("dzki")))
        return surname.left(surname.size() - 1) + QLatin1Char('a');
    return surname;
}

// A PESEL with a valid check digit for a birth date and sex.
QString pesel(Rng& rng, const QDate& born, bool male)
{
    // From 2000 on, the month is raised by 20, so a birth in month 5 of 2003 makes the number
    // start with 03, 25 and the day.
    int month = born.month();
    if (born.year() >= 2000)
        month += 20;
    QString s = QStringLiteral("%1%2%3")
                    .arg(born.year() % 100, 2, 10, QLatin1Char('0'))
                    .arg(month, 2, 10, QLatin1Char('0'))
                    .arg(born.day(), 2, 10, QLatin1Char('0'));
    s += rng.digits(3);
    // An even digit 0..8 for women, an odd digit 1..9 for men.
    int sexDigit = rng.below(5) * 2 + (male ? 1 : 0);
    s += QChar('0' + sexDigit);
    static const int w[10] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    int sum = 0;
    // Each weighted product is reduced modulo 10 before summing; the check digit then makes sum
    // plus check a multiple of ten, so a sum ending in 3 gives 7 and one ending in 0 gives 0.
    for (int i = 0; i < 10; ++i)
        sum += (s[i].digitValue() * w[i]) % 10;
    s += QChar('0' + (10 - sum % 10) % 10);
    return s;
}

// A NIP with a valid check digit.
QString nip(Rng& rng)
{
    static const int w[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    for (;;) {
        // The first digit is 1..9, so the number never starts with zero.
        QString s = QString::number(rng.between(1, 9));
        s += rng.digits(8);
        int sum = 0;
        for (int i = 0; i < 9; ++i)
            sum += s[i].digitValue() * w[i];
        // A remainder of 10 cannot be a single digit, so all nine digits are drawn again; the loop
        // ends at the first draw whose remainder is 0..9.
        const int c = sum % 11;
        if (c == 10)
            continue;
        s += QChar('0' + c);
        // Grouped 3-3-2-2 with hyphens.
        return QStringLiteral("%1-%2-%3-%4").arg(s.mid(0, 3), s.mid(3, 3), s.mid(6, 2), s.mid(8, 2));
    }
}

// A Polish account number (NRB) with valid IBAN check digits, grouped by four.
QString accountNumber(Rng& rng, const QString& sortCode)
{
    // The eight-digit sort code plus 16 drawn digits gives the 24-digit account body.
    const QString bban = sortCode + rng.digits(16);
    const QString check = bban + QStringLiteral("252100"); // "PL" = 25 21, then 00
    // Folds the 30 digits in one at a time as a running remainder modulo 97, so the full number is
    // never built.
    int mod = 0;
    for (QChar ch : check)
        mod = (mod * 10 + ch.digitValue()) % 97;
    // The check digits are 98 minus the remainder, padded to two digits: a remainder of 96 gives
    // 02.
    const QString nrb = QStringLiteral("%1").arg(98 - mod, 2, 10, QLatin1Char('0')) + bban;
    QString out = nrb.left(2);
    // Prints the two check digits, then six groups of four.
    for (int i = 2; i < nrb.size(); i += 4)
        out += QLatin1Char(' ') + nrb.mid(i, 4);
    return out;
}

QString phone(Rng& rng, const char* areaCode)
{
    // 55% get a nine-digit mobile form starting with 500..889. The rest get the company's area
    // code followed by three, two and two digits. Each part is drawn in its own statement, so the
    // digits come out in a fixed order.
    if (rng.chance(55)) {
        const QString a = QString::number(rng.between(500, 889));
        const QString b = rng.digits(3);
        return a + QLatin1Char(' ') + b + QLatin1Char(' ') + rng.digits(3);
    }
    const QString b = rng.digits(3);
    const QString c = rng.digits(2);
    return QLatin1String(areaCode) + QLatin1Char(' ') + b + QLatin1Char(' ') + c + QLatin1Char(' ') + rng.digits(2);
}

// An area in hectares with four decimals between lo and hi ten-thousandths.
Money area(Rng& rng, int loUnits, int hiUnits) { return Money::fromUnits(rng.between(loUnits, hiUnits)); }

// A rej_miejscowosci row as the demo remembers it: its key, the index of its CommuneDef and
// whether it is the commune's seat.
struct Locality {
    int id;
    int commune;
    bool seat;
};

void execBatchEnd(Transaction& tr)
{
    // Each fill batch calls start() on the shared Transaction and ends here; the commit happens
    // only when the transaction is active.
    if (tr.active())
        tr.commit();
}

// The rules write the program's schema: an older database is raised first, by the
// program's own upgrade.
void raiseToProgramVersion(Connection& conn)
{
    // The version is read in a short transaction of its own, which is committed before the upgrade
    // runs on the connection.
    Transaction tr(conn);
    const int from = readSchemaVersion(tr);
    tr.commit();
    // A database at the program's version or newer is left as it is.
    if (from >= kWersjaBazy)
        return;
    QString error;
    int failed = 0;
    // On failure, the message names the version reported through 'failed' together with the
    // upgrade's error text.
    if (!upgradeDatabase(conn, from, &error, {}, &failed))
        throw DbError(QStringLiteral("Aktualizacja bazy do wersji %1 nie powiodła się:\n%2").arg(failed).arg(error));
}

void restartSequence(Transaction& tr, const char* name, int lastUsed)
{
    // The name is put into the statement text because a sequence name is an identifier and cannot
    // be a bound parameter; lastUsed is the highest key the batch wrote by hand.
    Query q(tr, QStringLiteral("alter sequence %1 restart with %2").arg(QLatin1String(name)).arg(lastUsed));
    q.exec();
}

// What the demo's batches share: the draws, the dates and the keys written so far.
struct DemoState {
    // today falls back to the current date when options.today is invalid, and lastYear falls back
    // to today's year when it is not positive; members is at least 1. lastYear reads today, so
    // today must stay declared before lastYear.
    explicit DemoState(const DemoOptions& options)
        : rng(options.seed), today(options.today.isValid() ? options.today : QDate::currentDate()),
          lastYear(options.lastYear > 0 ? options.lastYear : today.year()), members(std::max(options.members, 1))
    {
        // The interest day and month depend only on today, through demoInterestDayMonth.
        std::tie(interestDay, interestMonth) = demoInterestDayMonth(today);
    }

    Rng rng;
    // Counts returned by fillDemo; each batch fills its own fields.
    DemoSummary sum;
    QDate today;
    int lastYear;
    int members;
    int interestDay = 0;
    int interestMonth = 0;
    // Kept in insertion order, so a Locality's position here is what communeLocalities stores.
    std::vector<Locality> localities;
    // The rej_gmin key of each communes() entry, by index.
    std::vector<int> communeId = std::vector<int>(communes().size());
    // Positions in localities for each commune, with the seat always first.
    std::vector<std::vector<int>> communeLocalities = std::vector<std::vector<int>>(communes().size());
    // The key returned by rejestry::dodajSpolke for each companies() entry.
    std::vector<int> companyId = std::vector<int>(companies().size());
    // Every member in creation order; fillParcels walks this list.
    std::vector<std::pair<int, size_t>> memberCompany; // member, company index
    // Member keys per company, used to pick a lessee from the same company.
    std::vector<std::vector<int>> companyMembers = std::vector<std::vector<int>>(companies().size());
};

QHash<QString, int> addVoivodeships(Transaction& tr)
{
    Query woj(tr,
              QStringLiteral(
                  "insert into rej_wojewodztw (id_wojewodztwo, wojewodztwo, blokada, uzyty) values (:ID, :N, 0, 0)"));
    // Keys run 1..16 in the order of kVoivodeships; the returned map lets each commune find its
    // voivodeship by name.
    QHash<QString, int> wojIds;
    int id = 0;
    for (const char* w : kVoivodeships) {
        woj.bind(QStringLiteral("ID"), ++id).bind(QStringLiteral("N"), QString::fromUtf8(w)).exec();
        wojIds.insert(QString::fromUtf8(w), id);
    }
    // Sixteen keys were written by hand, so the generator is restarted at 16.
    restartSequence(tr, "GEN_REJ_WOJEWODZTW_ID", id);
    return wojIds;
}

// Territorial dictionaries: districts, communes and their localities, the seat first.
void fillTerritory(Transaction& tr, DemoState& st)
{
    // One transaction covers the whole territory and is committed by execBatchEnd.
    tr.start();
    const QHash<QString, int> wojIds = addVoivodeships(tr);
    Query pow(
        tr,
        QStringLiteral(
            "insert into rej_powiatow (id_powiat, powiat, id_wojewodztwo, blokada, uzyty) values (:ID, :N, :W, 0, 0)"));
    Query gm(
        tr,
        QStringLiteral("insert into rej_gmin (id_gmina, gmina, id_powiat, blokada, uzyta) values (:ID, :N, :P, 0, 0)"));
    Query loc(
        tr,
        QStringLiteral(
            "insert into rej_miejscowosci (id_kody, kod_pocztowy, poczta, ulica, miejscowosc, id_gmina, id_powiat, id_wojewodztwo, blokada, uzyty) "
            "values (:ID, :KOD, :POCZTA, null, :M, :G, :P, :W, 0, 0)"));
    // Several communes share a district, so a district row is written only the first time its name
    // appears; the 11 communes use 6 districts.
    QHash<QString, int> powIds;
    int powId = 0, gmId = 0, locId = 0;
    for (size_t c = 0; c < communes().size(); ++c) {
        const CommuneDef& cd = communes()[c];
        const QString powName = QString::fromUtf8(cd.powiat);
        // A name missing from kVoivodeships yields 0, QHash::value's default.
        const int wId = wojIds.value(QString::fromUtf8(cd.wojewodztwo));
        if (!powIds.contains(powName)) {
            pow.bind(QStringLiteral("ID"), ++powId)
                .bind(QStringLiteral("N"), powName)
                .bind(QStringLiteral("W"), wId)
                .exec();
            powIds.insert(powName, powId);
        }
        const int pId = powIds.value(powName);
        gm.bind(QStringLiteral("ID"), ++gmId)
            .bind(QStringLiteral("N"), QString::fromUtf8(cd.gmina))
            .bind(QStringLiteral("P"), pId)
            .exec();
        // Commune keys run 1..11 in the order of communes().
        st.communeId[c] = gmId;
        // All localities of a commune share its postal code and post office and have no street;
        // the lambda also records where each locality sits in st.localities.
        auto addLocality = [&](const char* name, bool seat) {
            loc.bind(QStringLiteral("ID"), ++locId)
                .bind(QStringLiteral("KOD"), QString::fromLatin1(cd.kod))
                .bind(QStringLiteral("POCZTA"), QString::fromUtf8(cd.poczta))
                .bind(QStringLiteral("M"), QString::fromUtf8(name))
                .bind(QStringLiteral("G"), gmId)
                .bind(QStringLiteral("P"), pId)
                .bind(QStringLiteral("W"), wId)
                .exec();
            st.localities.push_back({locId, int(c), seat});
            st.communeLocalities[c].push_back(int(st.localities.size() - 1));
        };
        // The seat goes first, which makes communeLocalities[c].front() the seat that addCompany
        // uses. Gąbin and its six villages get keys 1..7, and Słubice's seat gets 8; all 11
        // communes together give 67 localities.
        addLocality(cd.gmina, true);
        for (const char* v : cd.villages)
            addLocality(v, false);
    }
    restartSequence(tr, "GEN_REJ_POWIATOW_ID", powId);
    restartSequence(tr, "GEN_REJ_GMIN_ID", gmId);
    restartSequence(tr, "GEN_REJ_MIEJSCOWOSCI_ID", locId);
    execBatchEnd(tr);
    st.sum.localities = locId;
}

int addCompany(Transaction& tr, DemoState& st, size_t c)
{
    const CompanyDef& cd = companies()[c];
    Rng& rng = st.rng;
    // The seat locality of the first (managed) commune becomes the company's address, and that
    // commune becomes its managing commune.
    const int seatIdx = st.communeLocalities[size_t(cd.communes.front())].front();
    rejestry::NowaSpolka n;
    n.nazwa1 = QString::fromUtf8(cd.nazwa1);
    n.nazwa2 = QString::fromUtf8(cd.nazwa2);
    n.kod = QString::fromLatin1(cd.kod);
    n.idKody = st.localities[size_t(seatIdx)].id;
    n.adrUlica = cd.street ? QString::fromUtf8(cd.street) : QString();
    n.adrNrDomu = QString::fromLatin1(cd.house);
    n.idGminyZarz = st.communeId[size_t(cd.communes.front())];
    n.dataOdsDz = st.interestDay;
    n.dataOdsMc = st.interestMonth;
    // Even indexes get -2 and odd indexes 0.
    n.zaokrSkl = c % 2 == 0 ? -2 : 0;
    n.zaokrOds = -2;
    // The draws run NIP, REGON, land-register date, position and sub-number, each in its own
    // statement, so their order stays fixed.
    n.nip = nip(rng);
    n.regon = rng.digits(9);
    n.kwDataWpisu = rng.date(1962, 1998);
    const int pozycja = rng.between(1, 240);
    n.kwPozycja = QStringLiteral("Poz. %1/%2").arg(pozycja).arg(rng.between(1, 9));
    n.podstawaPrawna1 = podstawaPrawnaGora();
    n.podstawaPrawna2 = podstawaPrawnaDol();
    // Returns the company key that the later batches keep in st.companyId.
    return rejestry::dodajSpolke(tr, n);
}

// Three board members and two of the audit committee.
void addCompanyPersons(Transaction& tr, Rng& rng, int id)
{
    static const char* board[] = {"Przewodniczący Zarządu", "Zastępca Przewodniczącego", "Członek Zarządu"};
    static const char* audit[] = {"Przewodniczący Komisji", "Członek Komisji"};
    // Indexes 0..2 take the board titles and 3..4 the audit titles through i - 3; the surname is
    // drawn before the first name.
    for (int i = 0; i < 5; ++i) {
        const bool male = rng.chance(70);
        const QString surname = QString::fromUtf8(rng.pick(kSurnames));
        const QString person = QString::fromUtf8(male ? rng.pick(kMaleNames) : rng.pick(kFemaleNames))
            + QLatin1Char(' ') + (male ? surname : feminine(surname));
        const bool isBoard = i < 3;
        rejestry::dodajOsobe(tr, id, isBoard ? rejestry::GrupaOsob::Zarzad : rejestry::GrupaOsob::Komisja, person,
                             QString::fromUtf8(isBoard ? board[i] : audit[i - 3]));
    }
}

// Rates per hectare grow a little every year.
void addCompanyRates(Transaction& tr, Rng& rng, int id, int lastYear, std::vector<int>& periodIds)
{
    // Both bases are in grosze and are drawn once per company, so the three periods differ only by
    // their growth.
    const int baseM = rng.between(1800, 3200); // grosze
    const int baseD = rng.between(3500, 6800);
    for (int p = 0; p < 3; ++p) {
        // The draw happens for p = 0 too, where it is multiplied away, so every company uses the
        // same number of draws. With a draw of 150, period 2 adds 300 grosze: a base of 2000
        // becomes 2300, or 230000 units.
        const int growth = p * rng.between(50, 250);
        rejestry::Stawki st;
        st.kwotaM = Money::fromUnits(std::int64_t(baseM + growth) * 100);
        st.kwotaD = Money::fromUnits(std::int64_t(baseD + growth) * 100);
        st.kosztyUpomnienia = Money::fromUnits(116000);
        st.odsetki = Money::fromUnits(p == 2 ? 100000 : 145000);
        // Periods begin on the first day of lastYear - 2, lastYear - 1 and lastYear; the last
        // period gets a smaller odsetki amount than the first two.
        const int okres = rejestry::okresSpolki(tr, id, QDate(lastYear - 2 + p, 1, 1), st);
        rejestry::zapiszStawki(tr, id, okres, st);
        // Each distinct period key is counted once across all companies.
        if (std::find(periodIds.begin(), periodIds.end(), okres) == periodIds.end())
            periodIds.push_back(okres);
    }
}

int addCompanyAccounts(Transaction& tr, Rng& rng, int id, size_t c, int lastYear)
{
    const CompanyDef& cd = companies()[c];
    // Even indexes get a second account, always with the fixed PKO sort code.
    const int companyAccounts = c % 2 == 0 ? 2 : 1;
    for (int a = 0; a < companyAccounts; ++a) {
        rejestry::NowyRachunek r;
        r.konto = accountNumber(rng, QString::fromLatin1(a == 0 ? cd.bankSort : "10201332"));
        r.bank = QString::fromUtf8(a == 0 ? cd.bank : "PKO Bank Polski S.A.");
        r.kod = a == 0 ? QStringLiteral("BS") : QStringLiteral("PKO");
        // An opening balance of 500.00 to 25000.00 zł, drawn in grosze and dated on the first day
        // of the oldest period.
        r.bo = Money::fromUnits(std::int64_t(rng.between(50000, 2500000)) * 100);
        r.dataBo = QDate(lastYear - 2, 1, 1);
        rejestry::dodajRachunek(tr, id, r);
    }
    return companyAccounts;
}

// Companies with their persons, periods, rates and bank accounts, as their cards
// write them. The periods are three years (the companies' demo step closes the oldest).
void fillCompanies(Transaction& tr, DemoState& st)
{
    // All companies share one transaction; if any card rule throws, the commit below is never
    // reached.
    tr.start();
    int accounts = 0;
    std::vector<int> periodIds;
    for (size_t c = 0; c < companies().size(); ++c) {
        const int id = addCompany(tr, st, c);
        st.companyId[c] = id;
        addCompanyPersons(tr, st.rng, id);
        addCompanyRates(tr, st.rng, id, st.lastYear, periodIds);
        accounts += addCompanyAccounts(tr, st.rng, id, c, st.lastYear);
    }
    execBatchEnd(tr);
    st.sum.companies = int(companies().size());
    // Counts distinct period keys, which can be fewer than companies times three.
    st.sum.periods = int(periodIds.size());
    st.sum.accounts = accounts;
}

// A member's name and numbers: a firm now and then, else a person.
void drawMemberIdentity(Rng& rng, rejestry::NowyKontrahent& k, const CommuneDef& cd)
{
    // The sex is drawn for firms too, so every member uses this draw; a firm's sex is then set to
    // 0.
    const bool firm = rng.chance(3);
    const bool male = rng.chance(52);
    k.plec = male ? 1 : 0;
    if (firm) {
        // A firm name is the firm kind plus the commune name, cut to 50 characters.
        k.nazwisko = (QString::fromUtf8(rng.pick(kFirms)) + QLatin1Char(' ') + QString::fromUtf8(cd.gmina)).left(50);
        k.nip = nip(rng);
        k.plec = 0;
    } else {
        const QString surname = QString::fromUtf8(rng.pick(kSurnames));
        k.nazwisko = male ? surname : feminine(surname);
        k.imie = QString::fromUtf8(male ? rng.pick(kMaleNames) : rng.pick(kFemaleNames));
        // A second name is never the first one again ("Urszula Urszula").
        if (rng.chance(30))
            do
                k.imie2 = QString::fromUtf8(male ? rng.pick(kMaleNames) : rng.pick(kFemaleNames));
            while (k.imie2 == k.imie);
        // 65% of persons get a father's name.
        if (rng.chance(65))
            k.imieOjca = QString::fromUtf8(rng.pick(kMaleNames));
        // Birth dates span 1938 to 2002 and feed the PESEL, whose sex digit matches the drawn sex.
        const QDate born = rng.date(1938, 2002);
        k.pesel = pesel(rng, born, male);
        // 8% of persons also get a NIP; firms always have one.
        if (rng.chance(8))
            k.nip = nip(rng);
    }
}

// The address in the locality (a street only in a seat that is a town) and a phone.
void drawMemberAddress(Rng& rng, rejestry::NowyKontrahent& k, const CommuneDef& cd, const Locality& l, size_t c)
{
    // Indexed by company index, one code per entry of companies(), so the two lists must keep the
    // same length.
    static const char* areaCodes[] = {"24", "46", "54", "82", "85"};
    // Only a seat with a street list counts as a town. House numbers go up to 60 there and up to
    // 140 elsewhere, and only towns get a street and possibly a flat.
    const bool town = l.seat && !cd.streets.empty();
    QString house = QString::number(rng.between(1, town ? 60 : 140));
    // 8% of houses get a letter A, B or C.
    if (rng.chance(8))
        house += QChar('A' + rng.below(3));
    const bool flat = town && rng.chance(25);
    k.idKody = l.id;
    if (town)
        k.adrUlica = QString::fromUtf8(rng.pick(cd.streets));
    k.adrNrDomu = house;
    if (flat)
        k.adrNrLokalu = QString::number(rng.between(1, 24));
    if (rng.chance(60))
        k.telefon = phone(rng, areaCodes[c]);
}

// Members, each saved as the member card saves a new one: each lives in the area
// of one company.
void fillMembers(Transaction& tr, DemoState& st)
{
    const auto& comps = companies();
    // The weights sum to 100 with the current table.
    int totalWeight = 0;
    for (const auto& cd : comps)
        totalWeight += cd.weight;
    st.memberCompany.reserve(size_t(st.members));
    Rng& rng = st.rng;
    tr.start();
    rejestry::DodawanieKontrahentow card(tr);
    for (int i = 1; i <= st.members; ++i) {
        // Walks the weights: r = 60 passes company 0 (35, leaving 25) and company 1 (20, leaving
        // 5), then stops at company 2. Because r < totalWeight, c never runs past the last
        // company.
        int r = rng.below(totalWeight);
        size_t c = 0;
        while (r >= comps[c].weight) {
            r -= comps[c].weight;
            ++c;
        }
        const auto& cds = comps[c].communes;
        // The commune is uniform among the company's communes, and then each locality of that
        // commune is equally likely, the seat included.
        const int commune = cds[size_t(rng.below(int(cds.size())))];
        const auto& locs = st.communeLocalities[size_t(commune)];
        const Locality& l = st.localities[size_t(locs[size_t(rng.below(int(locs.size())))])];
        const CommuneDef& cd = communes()[size_t(l.commune)];
        rejestry::NowyKontrahent k;
        drawMemberIdentity(rng, k, cd);
        drawMemberAddress(rng, k, cd, l, c);
        // The card saves the member and returns its key, which is recorded in creation order and
        // under its company.
        const int id = card.dodaj(k);
        st.memberCompany.emplace_back(id, c);
        st.companyMembers[c].push_back(id);
    }
    execBatchEnd(tr);
    st.sum.members = st.members;
}

// One parcel in a village of the member's company, some leased to a fellow member.
void addParcel(EdycjaDzialki& parcel, DemoState& st, const KontekstKarty& owner, int m, size_t c)
{
    Rng& rng = st.rng;
    // A parcel can lie in any commune of the company, not only in the member's own locality.
    const auto& cds = companies()[c].communes;
    const int commune = cds[size_t(rng.below(int(cds.size())))];
    const auto& locs = st.communeLocalities[size_t(commune)];
    const Locality& l = st.localities[size_t(locs[size_t(rng.below(int(locs.size())))])];
    // 90% of parcels get a powM area and 45% a powD area; if both miss, a powM of 0.05 to 2 ha is
    // forced, so no parcel is left empty. The range 500..60000 spans 0.05 to 6 ha.
    Money pm = rng.chance(90) ? area(rng, 500, 60000) : Money();
    Money pd = rng.chance(45) ? area(rng, 1000, 40000) : Money();
    if (pm.isZero() && pd.isZero())
        pm = area(rng, 500, 20000);
    // Parcel numbers run 1..1450, and 45% get a /1..12 suffix.
    QString nr = QString::number(rng.between(1, 1450));
    if (rng.chance(45))
        nr += QLatin1Char('/') + QString::number(rng.between(1, 12));
    const auto& mates = st.companyMembers[c];
    // A lease needs at least one other member in the company, so the loop below can always end on
    // someone other than the owner.
    const bool leased = mates.size() > 1 && rng.chance(8);
    int lessee = 0;
    if (leased) {
        do
            lessee = mates[size_t(rng.below(int(mates.size())))];
        while (lessee == m);
    }
    const bool leaseEnds = leased && rng.chance(50);
    // A lease with an end runs to the last day of a year 1 to 6 years after lastYear.
    const QDate leaseTo = leaseEnds ? QDate(st.lastYear + rng.between(1, 6), 12, 31) : QDate();
    const bool lesseePays = leased && rng.chance(50);
    const bool active = rng.chance(97);
    // A purchase date, when drawn, falls before lastYear.
    const QDate bought = rng.chance(40) ? rng.date(1975, st.lastYear - 1) : QDate();
    // Opens the parcel window in add mode on the owner's card; any result other than Pokaz is
    // treated as a refusal.
    if (parcel.otworz({TrybEdycji::Dodaj, false}, 0, &owner) != EdycjaDzialki::Otwarcie::Pokaz)
        throw Odmowa(QStringLiteral("Nie można dodać działki."));
    EdycjaDzialki::Wiersz& w = parcel.wiersz();
    w.nrDzialki = nr;
    w.idKody = l.id;
    w.powM = pm;
    w.powD = pd;
    w.aktywna = active ? 1 : 0;
    w.dataZakupu = bought;
    parcel.ustawDzierzawe(leased ? 1 : 0);
    w.idDz = lessee;
    w.platnik = lesseePays ? 1 : 0;
    w.czyKoniecDzier = leaseEnds ? 1 : 0;
    w.dataDzierzawyDo = leaseTo;
    // An empty string means the parcel was saved; any text is the rule's refusal, thrown out of
    // fillDemo as Odmowa.
    const QString refusal = parcel.zapisz();
    if (!refusal.isEmpty())
        throw Odmowa(refusal);
}

// Parcels of each member, each added on the parcel window of the member's card.
void fillParcels(Transaction& tr, DemoState& st)
{
    tr.start();
    // One parcel window serves every parcel of every member.
    EdycjaDzialki parcel(tr);
    int count = 0;
    for (const auto& [m, c] : st.memberCompany) {
        // The card context ties the parcels to the member and to the company key.
        const KontekstKarty owner(tr, m, st.companyId[c], 0, QDate(), QDate(), true);
        // Each member gets 1..4 parcels, and 15% get 1..4 more, so up to 8.
        int parcels = st.rng.between(1, 4);
        if (st.rng.chance(15))
            parcels += st.rng.between(1, 4);
        for (int i = 0; i < parcels; ++i) {
            addParcel(parcel, st, owner, m, c);
            ++count;
        }
    }
    execBatchEnd(tr);
    st.sum.parcels = count;
}

// The UDX registry: the level's in-memory database and the ORVEN database.
void registerUdxDatabases(const ConnectionParams& orvenParams, const ConnectionParams& udxSysParams)
{
    // UDX_SYS is a separate database file, so it gets its own connection.
    Connection udx;
    udx.open(udxSysParams);
    Transaction ut(udx);
    ut.start();
    Query reg(
        ut,
        QStringLiteral(
            "update or insert into def_db (id_def_db, nazwa, aktywna, opis, db_driver_id, db_name, db_user, db_pass, "
            "db_server, db_protocol, db_character_set, uzyta) values (:ID, :N, 1, :OPIS, :DRV, :DB, :U, :PASS, :SRV, :PROT, :CS, 0) "
            "matching (id_def_db)"));
    // Entry 1 is an in-memory SQLite database. Both rows use update or insert by id_def_db, so
    // running this again rewrites them.
    reg.bind(QStringLiteral("ID"), 1)
        .bind(QStringLiteral("N"), QStringLiteral("SQLite"))
        .bind(QStringLiteral("OPIS"), QStringLiteral("Baza lokalna poziomu analizy"))
        .bind(QStringLiteral("DRV"), QStringLiteral("SQLite"))
        .bind(QStringLiteral("DB"), QStringLiteral(":memory:"))
        .bind(QStringLiteral("U"), QString())
        .bind(QStringLiteral("PASS"), QString())
        .bind(QStringLiteral("SRV"), QString())
        .bind(QStringLiteral("PROT"), QString())
        .bind(QStringLiteral("CS"), QStringLiteral("UTF8"))
        .exec();
    // An empty user or protocol falls back to SYSDBA and Local, the same values demoParams uses.
    reg.bind(QStringLiteral("ID"), kDemoOrvenRegistryId)
        .bind(QStringLiteral("N"), QStringLiteral("ORVEN"))
        .bind(QStringLiteral("OPIS"), QStringLiteral("Baza danych ORVEN"))
        .bind(QStringLiteral("DRV"), QStringLiteral("IB"))
        .bind(QStringLiteral("DB"), orvenParams.database)
        .bind(QStringLiteral("U"), orvenParams.userName.isEmpty() ? QStringLiteral("SYSDBA") : orvenParams.userName)
        .bind(QStringLiteral("PASS"), orvenParams.password)
        .bind(QStringLiteral("SRV"), orvenParams.server)
        .bind(QStringLiteral("PROT"), orvenParams.protocol.isEmpty() ? QStringLiteral("Local") : orvenParams.protocol)
        .bind(QStringLiteral("CS"), QStringLiteral("WIN1250"))
        .exec();
    ut.commit();
    udx.close();
}

} // namespace

DemoFiles demoFiles(const QString& dir)
{
    // Every path is made absolute, so the settings file holds full paths.
    const QString abs = QDir(dir).absolutePath();
    DemoFiles f;
    f.dir = abs;
    f.orven = QDir(abs).filePath(QLatin1String(kDemoOrvenFile));
    f.udxSys = QDir(abs).filePath(QLatin1String(kDemoUdxSysFile));
    f.udxWyn = QDir(abs).filePath(QLatin1String(kDemoUdxWynFile));
    f.settings = QDir(abs).filePath(QLatin1String(kDemoSettingsFile));
    return f;
}

ConnectionParams demoParams(const QString& path)
{
    // SYSDBA over the Local protocol with no password, the same values writeDemoSettings records.
    ConnectionParams p;
    p.database = path;
    p.userName = QStringLiteral("SYSDBA");
    p.protocol = QStringLiteral("Local");
    return p;
}

DemoFiles createDemoDatabases(const QString& dir)
{
    const DemoFiles f = demoFiles(dir);
    // Refuses when any of the three database files already exists, so none of them is overwritten;
    // the settings file is not checked.
    for (const QString& path : {f.orven, f.udxSys, f.udxWyn})
        if (QFileInfo::exists(path))
            throw DbError(QStringLiteral("Plik bazy danych już istnieje: ") + path);
    if (!QDir().mkpath(f.dir))
        throw DbError(QStringLiteral("Nie można utworzyć katalogu: ") + f.dir);
    // Demo databases hold no real work: buffered writes make them fast to build.
    createOrvenDatabase(demoParams(f.orven), WriteMode::Buffered);
    createUdxSysDatabase(demoParams(f.udxSys), WriteMode::Buffered);
    createUdxWynDatabase(demoParams(f.udxWyn), WriteMode::Buffered);
    return f;
}

std::pair<int, int> demoInterestDayMonth(const QDate& today)
{
    // Picks the first of four deadlines in this year that is not earlier than today plus 14 days.
    // If that sum lands on the 16th of month 3, day 15 is too early, so 30 of month 6 is returned.
    // Once the 14 days reach the next year, no deadline matches and 31 of month 12 is used.
    const QDate due = today.addDays(14);
    for (const auto& [day, month] : {std::pair {15, 3}, std::pair {30, 6}, std::pair {30, 9}, std::pair {31, 12}})
        if (due.year() == today.year() && due <= QDate(today.year(), month, day))
            return {day, month};
    return {31, 12};
}

DemoSummary fillDemo(const ConnectionParams& orvenParams, const ConnectionParams& udxSysParams,
                     const DemoOptions& options)
{
    DemoState st(options);
    Connection conn;
    conn.open(orvenParams);
    // The rules write the current schema, so an older database is upgraded before any batch runs.
    raiseToProgramVersion(conn);
    Transaction tr(conn);
    // The order matters: companies need the seat localities, members need the companies, and
    // parcels need every company's member list to pick lessees.
    fillTerritory(tr, st);
    fillCompanies(tr, st);
    fillMembers(tr, st);
    fillParcels(tr, st);
    // The ORVEN connection is closed before UDX_SYS is opened and filled.
    conn.close();
    registerUdxDatabases(orvenParams, udxSysParams);
    wypelnijAnalizyDemo(udxSysParams, kDemoOrvenRegistryId);
    return st.sum;
}

void writeDemoSettings(const DemoFiles& files)
{
    IniFile ini(files.settings);
    const QString local = QStringLiteral("Local");
    const QString user = QStringLiteral("SYSDBA");
    // The shared-server switch is set to 1, and all three server sections get the same local
    // SYSDBA settings with an empty server and password.
    ini.writeInteger(QStringLiteral("GLOBALNE"), QStringLiteral("WspolnySerwer"), 1);
    for (const char* section : {"WspolnySerwer", "OrvenSerwer", "UDXSerwer"}) {
        const QString s = QString::fromLatin1(section);
        ini.writeString(s, QStringLiteral("Serwer"), QString());
        ini.writeString(s, QStringLiteral("Protocol"), local);
        ini.writeString(s, QStringLiteral("UserName"), user);
        ini.writeString(s, QStringLiteral("Password"), QString());
    }
    ini.writeString(QStringLiteral("OrvenSerwer"), QStringLiteral("Database_Orven"), files.orven);
    ini.writeString(QStringLiteral("UDXSerwer"), QStringLiteral("Database_SYS"), files.udxSys);
    ini.writeString(QStringLiteral("UDXSerwer"), QStringLiteral("Database_WYN"), files.udxWyn);
    // Tells the program which DEF_DB row in UDX_SYS is the ORVEN database; this is the same key
    // registerUdxDatabases wrote.
    ini.writeInteger(QStringLiteral("GLOBALNE"), QStringLiteral("ID_BAZA_ORVEN_UDX"), kDemoOrvenRegistryId);
    // The program starts as ADMIN with an empty password.
    ini.writeString(QStringLiteral("RUN_APP"), QStringLiteral("Uzytkownik"), QStringLiteral("ADMIN"));
    ini.writeString(QStringLiteral("RUN_APP"), QStringLiteral("Haslo"), QString());
    // The file is saved readable and writable by its owner only.
    ini.save(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace orven::schemat
