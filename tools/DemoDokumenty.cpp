/*
 * Fills the document side of the demo on one connection, in a fixed order. First come the posting
 * templates, then each active company's contributions through the GenerowanieSkladek run, then the
 * other document kinds and the interest and reminder documents. The order matters: the run takes
 * its template from run.szablony(), and the later steps look up templates by kind and read
 * unsettled documents, which exist only after the earlier steps.
 */
#include "tools/DemoDokumenty.h"
#include "tools/DemoDokumentyOkna.h"
#include "tools/DemoOdsetkiWezwania.h"
#include "documents/rules/Dekrety.h"
#include "documents/rules/DokTypy.h"
#include "documents/rules/GenerowanieSkladek.h"
#include "registers/rules/Okresy.h"
#include <algorithm>

using namespace orven::rejestry;

namespace orven::schemat {

namespace {

// `kind` is a document type id; the bracketed tokens in the positions, such as [KTH_NR], are left
// in the text as written.
struct DemoTemplate {
    int kind;
    const char* name;
    QVector<dokumenty::PozycjaDekretu> positions;
};

// UTF-8 conversion keeps the Polish letters of the literals; the first field is always 0.
dokumenty::PozycjaDekretu pos(const char* opis, const char* wn, const char* ma, const char* kwota)
{
    return {0, QString::fromUtf8(opis), QString::fromUtf8(wn), QString::fromUtf8(ma), QString::fromUtf8(kwota)};
}

// The list is built once on first call. Entries of the same kind must stay next to each other,
// because of how addDemoPostingTemplates marks the first template of a kind.
const std::vector<DemoTemplate>& templates()
{
    static const std::vector<DemoTemplate> t = {
        {dokumenty::Upomnienie,
         "Upomnienie - koszty",
         {pos("Koszty upomnienia [DOK_NR_PELNY]", "201-[KTH_NR]", "760", "Koszty upomnienia")}},
        {dokumenty::Skladka,
         "Składki członkowskie",
         {pos("Składka [DOK_NR_PELNY]", "201-[KTH_NR]", "702", "Kwota"),
          pos("Składka do rozliczenia [DOK_TYP]/[DOK_NR]", "", "851", "Kwota do rozliczenia")}},
        {dokumenty::Skladka, "Składki - bez rozrachunków", {pos("Składka [DOK_NR_PELNY]", "200", "702", "Kwota")}},
        {dokumenty::Odsetki, "Odsetki", {pos("Odsetki [DOK_NR_PELNY]", "201-[KTH_NR]", "750", "Odsetki")}},
        {dokumenty::Wezwanie,
         "Wezwanie do zapłaty",
         {pos("Wezwanie [DOK_NR_PELNY]", "201-[KTH_NR]", "201-[KTH_NR]", "Suma kwot")}},
        {dokumenty::Umorzenie, "Umorzenie", {pos("Umorzenie [DOK_NR_PELNY]", "761", "201-[KTH_NR]", "Kwota")}},
        {dokumenty::BoNaleznosc,
         "Bilans otwarcia - należność",
         {pos("BO [DOK_NR_PELNY]", "201-[KTH_NR]", "820", "Kwota")}},
        {dokumenty::BoSplata, "Bilans otwarcia - spłata", {pos("BO [DOK_NR_PELNY]", "820", "201-[KTH_NR]", "Kwota")}},
        {dokumenty::BzNaleznosc,
         "Bilans zamknięcia - należność",
         {pos("BZ [DOK_NR_PELNY]", "820", "201-[KTH_NR]", "Kwota")}},
        {dokumenty::BzSplata, "Bilans zamknięcia - spłata", {pos("BZ [DOK_NR_PELNY]", "201-[KTH_NR]", "820", "Kwota")}},
        {100,
         "Wpłata na rachunek",
         {pos("Wpłata [DOK_NR_PELNY] wyciąg [BANK_RAP_NR]", "131-[RACH_KOD]", "201-[KTH_NR]", "Kwota")}},
        {101,
         "Wypłata z rachunku",
         {pos("Wypłata [DOK_NR_PELNY] wyciąg [BANK_RAP_NR]", "201-[KTH_NR]", "131-[RACH_KOD]", "Kwota")}},
        {102, "Kasa przyjmie", {pos("KP [DOK_NR] raport [KASA_RAP_NR]", "100", "201-[KTH_NR]", "Kwota")}},
        {103, "Kasa wyda", {pos("KW [DOK_NR] raport [KASA_RAP_NR]", "201-[KTH_NR]", "100", "Kwota")}},
    };
    return t;
}

} // namespace

int addDemoPostingTemplates(Connection& c)
{
    Transaction tr(c);
    tr.start();
    int n = 0;
    int lastKind = -1;
    for (const DemoTemplate& t : templates()) {
        // The flag is true only when the kind differs from the previous entry. For the two Skladka
        // entries, "Składki członkowskie" gets true and "Składki - bez rozrachunków" gets false.
        dokumenty::DodajDekret(tr, QString::fromUtf8(t.name), t.kind, t.kind != lastKind, t.positions);
        lastKind = t.kind;
        ++n;
    }
    tr.commit();
    return n;
}

int generateDemoContributions(Connection& c, const QDate& today)
{
    Transaction tr(c);
    tr.start();
    // Companies and their current periods are gathered in one short transaction, committed before
    // the run opens its own units of work.
    Query q(tr, QStringLiteral("SELECT ID_SPOLKI FROM SPOLKI WHERE AKTYWNA = 1 ORDER BY ID_SPOLKI"));
    QVector<int> companies;
    for (const Row& r : q.fetchAll().rows)
        companies.append(r.value(0).toInt());
    QVector<int> periods;
    for (int s : companies)
        periods.append(BiezacyOkresSpolki(tr, s, today));
    tr.commit();

    dokumenty::GenerowanieSkladek run(c);
    const auto szablony = run.szablony();
    int made = 0;
    for (int i = 0; i < companies.size(); ++i) {
        // A period of 0 means no current period for the company, so it is skipped.
        if (periods[i] == 0)
            continue;
        const dokumenty::SpolkaOkresSkladek so = run.wczytaj(companies[i], periods[i]);
        dokumenty::ParametrySkladek p;
        p.idSpolki = companies[i];
        p.idOkres = periods[i];
        p.dzis = today;
        // Charged in the period's first weeks (or today, when the year is younger), with a
        // month to pay: by the middle of the year some members are overdue.
        p.dataDok = qBound(so.dataOd, std::min(today, so.dataOd.addDays(14)), so.dataDo);
        p.dataPlatnosci = p.dataDok.addDays(30);
        p.dataOdsetek = p.dataPlatnosci;
        // The run's first template is used, or 0 when it lists none.
        p.idDekret = szablony.id.isEmpty() ? 0 : szablony.id.front();
        UnitOfWork u(c);
        // On a refusal the unit of work is left uncommitted and the company adds nothing.
        if (!run.sprawdz(u, p).isEmpty())
            continue; // a closed period or a company without rates: nothing to show
        made += run.generuj(u, p).dokumenty;
        u.commit();
    }
    return made;
}

DemoDocumentsSummary fillDemoDocuments(const ConnectionParams& orven, const QDate& today)
{
    Connection c;
    c.open(orven);
    DemoDocumentsSummary s;
    s.templates = addDemoPostingTemplates(c);
    // Contributions must exist before the next two calls, which work on open documents.
    s.contributions = generateDemoContributions(c, today);
    addDemoDocumentsOfEachKind(c, today);
    addDemoInterestAndReminders(c, today);
    return s;
}

} // namespace orven::schemat
