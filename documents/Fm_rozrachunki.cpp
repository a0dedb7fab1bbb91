/*
 * Browses settlements: for the chosen company and period it lists the members, and for the chosen
 * member it shows that member's unsettled documents with their sums, and the settled documents
 * with the documents that settled them. Each scroll drives the next step in a chain: company, then
 * period, then members, then the member's lists. Wstrzymanie mutes the afterScroll handlers while
 * a list is reopened and positioned, and the step that follows is then called once by hand. The
 * lists read in the read session. Settling writes in `trs`, the view's own unit of work, which is
 * committed after each settle, before a refresh, and when the view closes.
 */
#include "Fm_rozrachunki.h"
#include "platform/ui/ColumnsWidth.h"
#include "Fm_pokazrozliczenia.h"
#include "Fm_rozliczenia.h"
#include "Fm_wplaty.h"
#include "PokazDokumentu.h"
#include "window/KontekstOkien.h"
#include "documents/rules/Rozliczanie.h"
#include "documents/rules/Rozrachunki.h"
#include "platform/data/DisplayText.h"
#include "platform/data/DbError.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "window/SortowanieTytulem.h"
#include "window/UslugiPodsystemow.h"
#include "registers/rules/Okresy.h"
#include "window/KluczWiersza.h"
#include "window/CzesciWyboru.h"
#include "window/SzukanieWSiatkach.h"
#include "window/UslugiOkien.h"
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::rejestry;
using namespace orven::okna;
using namespace orven::wspolne;

// Q_INIT_RESOURCE has to be called from the global namespace, so it sits in a free function. The
// constructor calls it before budujWydruk loads the report from the ":/reports" resource path.
static void initRozrachunkiReports() { Q_INIT_RESOURCE(reports); }

namespace {

// Holds the after-scroll cascades while a list is re-read and positioned.
class Wstrzymanie {
public:
    // Keeps the flag's earlier value so that nested guards undo in order. The outer guard's `true`
    // survives an inner guard's exit.
    explicit Wstrzymanie(bool& flaga) : m_flaga(flaga), m_bylo(flaga) { m_flaga = true; }
    ~Wstrzymanie() { m_flaga = m_bylo; }

private:
    bool& m_flaga;
    bool m_bylo;
};

// Each label gets an object name, so it can be found by name like the other widgets. An empty text
// is for value labels that are filled in later.
QLabel* etykieta(QWidget* w, const char* nazwa, const QString& tekst = {})
{
    auto* l = new QLabel(tekst, w);
    l->setObjectName(QString::fromLatin1(nazwa));
    return l;
}

// Turns a row value into money display text with the currency suffix. pokazSumy passes a zero
// Money when the sums list is empty.
QString kwota(const Value& v) { return v.toMoney().toDisplay() + QStringLiteral(" zł"); }

} // namespace

namespace {

// The current unsettled document settled against the member's opposite documents,
// in the view's transaction (the view commits afterwards).
void rozliczBiezacy(Tform_rozrachunki& widok)
{
    // Reads the current unsettled row again in the view's write transaction. An empty result means
    // the document is gone, and then nothing opens.
    const auto zrodlo = dokumenty::WczytajDokumentRozliczany(*widok.trs, idWiersza(widok.q_roz, "ID_DOK"));
    if (!zrodlo)
        return;
    // The settle window works in `widok.trs` and never commits. AC_RozliczExecute commits after
    // this function returns.
    Tform_pozycje_roz okno(widok.kontekst(), &widok);
    okno.ustawTransakcje(widok.trs);
    okno.OtworzPozycje(zrodlo->idDok, zrodlo->idKontrah, zrodlo->idSpolki, zrodlo->czyNaleznosc);
    // The open amount is set after the counter-documents are opened and before the source is read,
    // in the order the window's members are filled.
    okno.KwotaDoRozliczenia = zrodlo->kwotaDoRozl;
    okno.OtworzDokument(zrodlo->idDok);
    okno.Pokaz();
}

} // namespace

// A replaceable hook that starts as rozliczBiezacy. AC_RozliczExecute does nothing when it is
// empty.
std::function<void(Tform_rozrachunki&)> Tform_rozrachunki::oknoRozliczenia = rozliczBiezacy;

// The build steps run in a fixed order. The datasets come before the grids bound to them. The
// actions come before the layout, which uses AC_ListaOkresow. The layout comes before the
// cascades, which connect to cbx_nierozliczeni and PageControl1. Opening comes last, once
// everything is wired.
Tform_rozrachunki::Tform_rozrachunki(Kontekst& k, QWidget* owner) : ListWindow(k, owner)
{
    initRozrachunkiReports();
    setObjectName(QStringLiteral("form_rozrachunki"));
    setWindowTitle(QStringLiteral("Rozrachunki"));
    // Writes go through a UnitOfWork of its own on the shared connection. `trs` is its
    // transaction, and the settle step and the destructor commit it.
    m_conn = &k.polaczenie();
    m_praca = std::make_unique<UnitOfWork>(*m_conn);
    trs = &m_praca->transaction();
    budujZbiory();
    budujSiatki();
    polaczSiatki();
    budujAkcje();
    budujUklad();
    budujWydruk();
    polaczKaskady();
    otworzNaStart();
    resize(1100, 750);
    // The saved grid layouts are loaded only after every grid exists and has its columns.
    okna::wczytajUkladSiatek(kontekst(), this);
}

void Tform_rozrachunki::budujZbiory()
{
    // Every list here reads in the read session, not in `trs`. What a settle writes shows in the
    // lists only after the commit that follows it.
    SqlSession* lista = &transakcjaOdczytu().transaction();

    auto zbior = [this](const char* nazwa, const QString& sql, SqlSession* s) {
        auto* d = new Dataset(this);
        d->setObjectName(QString::fromLatin1(nazwa));
        d->setSql(sql);
        d->setSession(s);
        return d;
    };
    // The base window's own list and grid are reused as the unsettled documents. ID_DOK is the key
    // that refresh and search keep the row by.
    q_roz = m_lista;
    q_roz->setObjectName(QStringLiteral("q_roz"));
    q_roz->setSql(dokumenty::SqlRozNierozliczone());
    q_roz->setDisplayFormat({"KWOTA", "NAL", "SPL", "KWOTA_DO_ROZL"}, kMoneyMask);
    q_roz->setSession(lista);
    ustawPoleKlucza(QStringLiteral("ID_DOK"));
    q_spolki = zbior("q_spolki", dokumenty::SqlRozSpolki(), lista);
    q_kth = zbior("q_kth", dokumenty::SqlRozKontrahenci(false), lista);
    q_roz_sum = zbior("q_roz_sum", dokumenty::SqlRozSumy(), lista);
    q_okr = zbior("q_okr", dokumenty::SqlRozOkresy(), lista);
    q_rozliczone = zbior("q_rozliczone", dokumenty::SqlRozRozliczone(), lista);
    q_rozliczone_poz = zbior("q_rozliczone_poz", dokumenty::SqlRozRozliczonePoz(), lista);
    q_nierozl_wplaty = zbior("q_nierozl_wplaty", dokumenty::SqlNierozliczoneWplaty(), lista);
    q_kth->setDisplayFormat({"NAL", "SPL"}, kMoneyMask);
    q_rozliczone->setDisplayFormat({"SUM_NAL", "SUM_SP", "KWOTA_DOK_NAL", "KWOTA_DOK_SP"}, kMoneyMask);
    q_rozliczone_poz->setDisplayFormat({"KWOTA", "KWOTA_1", "KOSZTY_UPOMNIENIA", "ODSETKI", "KWOTA_DO_ROZL"},
                                       QStringLiteral("# ### ### ##0.00"));
}

void Tform_rozrachunki::budujSiatki()
{
    auto siatka = [this](const char* nazwa, Dataset* ds) {
        auto* g = new ui::DbGrid(this);
        g->setObjectName(QString::fromLatin1(nazwa));
        g->setDataset(ds);
        return g;
    };
    // DBGrid_roz is the same widget as the base grid DBGrid1. It keeps the base window's key
    // handling, which is why eventFilter hands it straight on.
    DBGrid_roz = DBGrid1;
    DBGrid_spolki = siatka("DBGrid_spolki", q_spolki);
    DBGrid_spolki->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid_spolki->setColumns({{"NAZWA1", QStringLiteral("Nazwa"), 250, false},
                               {"GMINA_ZARZ", QStringLiteral("Gmina zarządzana"), 160, false}});
    DBGrid_kth = siatka("DBGrid_kth", q_kth);
    DBGrid_kth->setColumns({{"ID_KONTRAH", QStringLiteral("Nr"), 50, false},
                            {"NAZWISKO_IMIE", QStringLiteral("Nazwisko imię"), 170, false},
                            {"NAL", QStringLiteral("Należności"), 80, false},
                            {"SPL", QStringLiteral("Spłaty"), 80, false}});
    ui::showColumnsWhole(DBGrid_kth);
    ustawKolumnySiatki({{"OKRES", QStringLiteral("Okres"), 50, false},
                        {"S_ROZ", QStringLiteral("Rozliczony"), 70, false},
                        {"SDATA_DOK", QStringLiteral("Data dokumentu"), 80, false},
                        {"SDATA_PLATNOSCI", QStringLiteral("Data płatności"), 80, false},
                        {"KWOTA", QStringLiteral("Kwota dok."), 80, false},
                        {"NR_PELNY", QStringLiteral("Nr dokumentu"), 90, false},
                        {"DNI_PO_TERMINIE", QStringLiteral("Dni po terminie"), 60, false},
                        {"NAL", QStringLiteral("Pozostało należności"), 90, false},
                        {"SPL", QStringLiteral("Spłata"), 80, false},
                        {"KOD", QStringLiteral("Kod dok."), 50, false},
                        {"DOTYCZY", QStringLiteral("Dotyczy"), 90, false}});
    DBGrid_rozliczone = siatka("DBGrid_rozliczone", q_rozliczone);
    DBGrid_rozliczone->setColumns({{"NR_PELNY", QStringLiteral("Pełny nr dokumentu"), 100, false},
                                   {"S_DATA_DOK", QStringLiteral("Data dokumentu"), 80, false},
                                   {"KOD", QStringLiteral("Typ dok."), 50, false},
                                   {"NR_DOK", QStringLiteral("Nr dokumentu"), 80, false},
                                   {"KWOTA_DOK_NAL", QStringLiteral("Kwota dokumentu Należności"), 110, false},
                                   {"SUM_NAL", QStringLiteral("Suma rozliczonych należności"), 110, false},
                                   {"KWOTA_DOK_SP", QStringLiteral("Kwota dokumentu Spłat"), 110, false},
                                   {"SUM_SP", QStringLiteral("Suma rozliczonych spłat"), 110, false},
                                   {"DOTYCZY", QStringLiteral("Dotyczy"), 90, false}});
    DBGrid_rozliczone_poz = siatka("DBGrid_rozliczone_poz", q_rozliczone_poz);
    DBGrid_rozliczone_poz->setColumns({{"SDATA_ROZ", QStringLiteral("Data rozliczenia"), 80, false},
                                       {"KWOTA", QStringLiteral("Kwota rozliczenia"), 90, true},
                                       {"SDATA_DOK", QStringLiteral("Data dokumentu"), 80, false},
                                       {"DOK_NR", QStringLiteral("Nr dokumentu"), 90, false},
                                       {"KWOTA_1", QStringLiteral("Kwota dok."), 80, false},
                                       {"KOSZTY_UPOMNIENIA", QStringLiteral("Koszty up. dok."), 80, false},
                                       {"ODSETKI", QStringLiteral("Odsetki dok."), 80, false},
                                       {"KWOTA_DO_ROZL", QStringLiteral("Kwota do rozliczenia"), 90, false},
                                       {"KOD_SP", QStringLiteral("Spółka"), 60, false},
                                       {"KOD", QStringLiteral("Kod dok."), 50, false}});
}

// Read-only grids; the view's own grids sort by title and tell which one is active.
void Tform_rozrachunki::polaczSiatki()
{
    m_siatki = {DBGrid_spolki, DBGrid_kth, DBGrid_roz, DBGrid_rozliczone, DBGrid_rozliczone_poz};
    for (ui::DbGrid* g : m_siatki) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The base window already serves DBGrid_roz. The other grids get focus, mouse and key
        // filtering here for the active-grid and type-to-search logic in eventFilter, and sort by
        // clicking a title.
        if (g != DBGrid_roz) {
            g->installEventFilter(this);
            g->viewport()->installEventFilter(this);
            connect(g, &ui::DbGrid::titleClicked, this, [this, g](int c) { chronione([&] { sortujTytulem(g, c); }); });
        }
    }
    for (ui::DbGrid* g : {DBGrid_roz, DBGrid_rozliczone, DBGrid_rozliczone_poz})
        okna::KolorujTypDokumentu(g);
    // AktywnaSiatka decides which list "show document", "sort" and "settle" act on. It starts on
    // the unsettled list, which is the first page.
    AktywnaSiatka = DBGrid_roz;
}

// The list's own keys, then the view's.
void Tform_rozrachunki::budujAkcje()
{
    // AC_PokazDok is the base window's AC_Pokaz under a new name and text. Its handler is
    // replaced, so the base show action runs this view's logic.
    AC_PokazDok = AC_Pokaz;
    AC_PokazDok->setObjectName(QStringLiteral("AC_PokazDok"));
    AC_PokazDok->setText(QStringLiteral("Pokaż dokument"));
    zastapAkcje(AC_PokazDok, [this] { AC_PokazDokExecute(); });
    zastapAkcje(AC_Sortuj, [this] { AC_SortujExecute(); });
    // Documents are not added, edited or deleted from this view. Those base actions leave the tool
    // bar and are disabled, so their keys do nothing either.
    for (QAction* a : {AC_Pokaz, AC_Dodaj, AC_Popraw, AC_Usun})
        m_pasekNarzedzi->removeAction(a);
    for (QAction* a : {AC_Dodaj, AC_Popraw, AC_Usun})
        a->setEnabled(false);
    AC_Odswiez->setToolTip(QStringLiteral("Odśwież dane"));
    AC_Rozlicz = dodajAkcje(QStringLiteral("AC_Rozlicz"), QStringLiteral("Rozlicz dokument"), Qt::Key_F10,
                            [this] { AC_RozliczExecute(); });
    AC_PokazRoz = dodajAkcje(QStringLiteral("AC_PokazRoz"), QStringLiteral("Pokaż rozliczenia"),
                             QKeySequence(Qt::SHIFT | Qt::Key_F10), [this] { AC_PokazRozExecute(); });
    m_pasekNarzedzi->removeAction(AC_PokazRoz);
    AC_PokazWplaty = dodajAkcje(QStringLiteral("AC_PokazWplaty"), QStringLiteral("Pokaż wpłaty"), {},
                                [this] { AC_PokazWplatyExecute(); });
    AC_PokazNierozliczWplaty
        = dodajAkcje(QStringLiteral("AC_PokazNierozliczWplaty"), QStringLiteral("Pokaż nierozliczone wpłaty"), {},
                     [this] { AC_PokazNierozliczWplatyExecute(); });
    AC_ListaOkresow = dodajAkcje(QStringLiteral("AC_ListaOkresow"), QStringLiteral("..."), {},
                                 [this] { AC_ListaOkresowExecute(); });
    AC_ListaOkresow->setToolTip(QStringLiteral("Zmień okres"));
    m_pasekNarzedzi->removeAction(AC_ListaOkresow);
    // The tool bar in the view's order: "Sortuj", "Odśwież", then the view's own.
    m_pasekNarzedzi->removeAction(AC_Odswiez);
    // Moves "Odśwież" to just before the first of the view's own actions.
    m_pasekNarzedzi->insertAction(AC_Rozlicz, AC_Odswiez);

    pm_roz = new QMenu(this);
    pm_roz->setObjectName(QStringLiteral("pm_roz"));
    pm_roz->addActions({AC_PokazDok, AC_PokazRoz, AC_Rozlicz});
    DBGrid_roz->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid_roz, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pm_roz->popup(DBGrid_roz->viewport()->mapToGlobal(p)); });
    for (ui::DbGrid* g : {DBGrid_roz, DBGrid_rozliczone}) {
        // A double click sets the active grid first, so the show action opens the row that was
        // clicked in this grid even if no focus event has moved AktywnaSiatka.
        connect(g, &QAbstractItemView::doubleClicked, this, [this, g] {
            AktywnaSiatka = g;
            AC_PokazDok->trigger();
        });
    }
}

// Companies on top; members at the left, the two pages at the right.
void Tform_rozrachunki::budujUklad()
{
    // The members panel is built before the pages. budujStroneNierozliczonych must run before
    // budujStroneRozliczonych because the latter copies l_saldo's bold font, which budujSumy
    // creates.
    QWidget* kontrahenci = budujKontrahentow();
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(budujStroneNierozliczonych(), QStringLiteral("Dokumenty nierozliczone"));
    PageControl1->addTab(budujStroneRozliczonych(), QStringLiteral("Dokumenty rozliczone"));

    auto* dol = new QSplitter(Qt::Horizontal, this);
    dol->addWidget(kontrahenci);
    dol->addWidget(PageControl1);
    dol->setStretchFactor(1, 3);
    auto* calosc = new QSplitter(Qt::Vertical, this);
    auto* gora = new QWidget(calosc);
    auto* lg = new QVBoxLayout(gora);
    lg->setContentsMargins(0, 0, 0, 0);
    lg->addWidget(etykieta(gora, "l_spolki", QStringLiteral("Spółki wodne")));
    lg->addWidget(DBGrid_spolki, 1);
    calosc->addWidget(gora);
    calosc->addWidget(dol);
    calosc->setStretchFactor(1, 4);
    // Index 1 puts the splitter just after the window's first layout item. This assumes the base
    // window's layout is a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, calosc, 1);
}

QWidget* Tform_rozrachunki::budujKontrahentow()
{
    auto* kontrahenci = new QWidget(this);
    auto* lk = new QVBoxLayout(kontrahenci);
    lk->setContentsMargins(0, 0, 0, 0);
    lk->addWidget(etykieta(kontrahenci, "l_kontrahenci", QStringLiteral("Kontrahenci")));
    cbx_nierozliczeni = new QCheckBox(QStringLiteral("Tylko nierozliczeni"), kontrahenci);
    cbx_nierozliczeni->setObjectName(QStringLiteral("cbx_nierozliczeni"));
    cbx_nierozliczeni->setChecked(true);
    lk->addWidget(cbx_nierozliczeni);
    lk->addWidget(DBGrid_kth, 1);
    return kontrahenci;
}

QWidget* Tform_rozrachunki::budujStroneNierozliczonych()
{
    auto* s1 = new QWidget(PageControl1);
    auto* l1 = new QVBoxLayout(s1);
    l1->addWidget(etykieta(s1, "l_nierozliczone", QStringLiteral("Rozrachunki nierozliczone")));
    // The base grid is taken out of the window layout and re-parented into the first page, so it
    // appears only there.
    layout()->removeWidget(DBGrid_roz);
    DBGrid_roz->setParent(s1);
    l1->addWidget(DBGrid_roz, 1);
    l1->addWidget(budujSumy(s1));
    return s1;
}

QWidget* Tform_rozrachunki::budujSumy(QWidget* strona)
{
    auto* sumy = new QWidget(strona);
    sumy->setObjectName(QStringLiteral("p_sumy"));
    auto* ls = new QGridLayout(sumy);
    ls->addWidget(etykieta(sumy, "l_h_nal", QStringLiteral("Należności")), 0, 1);
    ls->addWidget(etykieta(sumy, "l_h_spl", QStringLiteral("Spłaty")), 0, 2);
    ls->addWidget(etykieta(sumy, "l_ogolem", QStringLiteral("Nierozliczone ogółem")), 1, 0);
    ls->addWidget(etykieta(sumy, "l_w_okresie", QStringLiteral("Ogółem w okresie")), 2, 0);
    l_nal = etykieta(sumy, "l_nal");
    l_spl = etykieta(sumy, "l_spl");
    l_nal_all = etykieta(sumy, "l_nal_all");
    l_spl_all = etykieta(sumy, "l_spl_all");
    l_saldo = etykieta(sumy, "l_saldo");
    l_abs_saldo = etykieta(sumy, "l_abs_saldo");
    l_okres = etykieta(sumy, "l_okres");
    l_z_zamk_r = etykieta(sumy, "l_z_zamk_r");
    for (QLabel* l : {l_nal, l_spl, l_nal_all, l_spl_all, l_abs_saldo})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The balance, its absolute value and the period-closed label are bold. l_okres_rozl later
    // copies this font from l_saldo.
    QFont gruba = l_saldo->font();
    gruba.setBold(true);
    l_saldo->setFont(gruba);
    l_abs_saldo->setFont(gruba);
    l_z_zamk_r->setFont(gruba);
    ls->addWidget(l_nal, 1, 1);
    ls->addWidget(l_spl, 1, 2);
    ls->addWidget(l_nal_all, 2, 1);
    ls->addWidget(l_spl_all, 2, 2);
    ls->addWidget(l_saldo, 3, 0);
    ls->addWidget(l_abs_saldo, 3, 1);
    ls->addWidget(l_okres, 0, 3);
    ls->addWidget(l_z_zamk_r, 1, 3);
    // An empty stretching column after the four used ones keeps the values packed to the left.
    ls->setColumnStretch(4, 1);
    return sumy;
}

QWidget* Tform_rozrachunki::budujStroneRozliczonych()
{
    auto* s2 = new QWidget(PageControl1);
    auto* l2 = new QVBoxLayout(s2);
    l2->addWidget(etykieta(s2, "l_rozliczone", QStringLiteral("Rozrachunki rozliczone")));
    auto* okres = new QHBoxLayout;
    l_szamk = etykieta(s2, "l_szamk");
    l_okres_rozl = etykieta(s2, "l_okres_rozl");
    l_okres_rozl->setFont(l_saldo->font()); // bold, as the balance
    auto* przycisk = new QToolButton(s2);
    przycisk->setObjectName(QStringLiteral("sp_okres"));
    przycisk->setDefaultAction(AC_ListaOkresow);
    okres->addWidget(l_szamk);
    okres->addWidget(l_okres_rozl);
    okres->addWidget(przycisk);
    okres->addStretch(1);
    l2->addLayout(okres);
    auto* podzial = new QSplitter(Qt::Vertical, s2);
    podzial->addWidget(DBGrid_rozliczone);
    auto* dolne = new QWidget(podzial);
    auto* ld = new QVBoxLayout(dolne);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->addWidget(etykieta(dolne, "l_rozliczajace", QStringLiteral(" Dokumenty rozliczające")));
    ld->addWidget(DBGrid_rozliczone_poz, 1);
    podzial->addWidget(dolne);
    l2->addWidget(podzial, 1);
    return s2;
}

void Tform_rozrachunki::budujWydruk()
{
    // The report is bound to q_nierozl_wplaty and q_spolki under the dataset names its layout
    // uses. AC_PokazNierozliczWplatyExecute opens and closes the list around each run.
    frxRep_nierozl_wplaty = new wydruk::Report(this);
    frxRep_nierozl_wplaty->setObjectName(QStringLiteral("frxRep_nierozl_wplaty"));
    frxRep_nierozl_wplaty->loadFromFile(QStringLiteral(":/reports/frxRep_nierozl_wplaty.orep"));
    frxRep_nierozl_wplaty->bindDataset(QStringLiteral("frxDB_q_nierozl_wplaty"), q_nierozl_wplaty);
    frxRep_nierozl_wplaty->bindDataset(QStringLiteral("frxDB_q_spolki"), q_spolki);
}

// Company -> period -> members -> the member's lists.
void Tform_rozrachunki::polaczKaskady()
{
    // Each handler is skipped while a Wstrzymanie guard holds m_wstrzymaj. Code that reopens or
    // locates a list under a guard then calls the next step itself, so each step runs once.
    connect(q_spolki, &Dataset::afterScroll, this, [this] {
        if (!m_wstrzymaj)
            zmianaSpolki();
    });
    connect(q_okr, &Dataset::afterScroll, this, [this] {
        if (!m_wstrzymaj)
            zmianaOkresu();
    });
    connect(q_kth, &Dataset::afterScroll, this, [this] {
        if (!m_wstrzymaj)
            zmianaKontrahenta();
    });
    connect(q_rozliczone, &Dataset::afterScroll, this, [this] {
        if (!m_wstrzymaj)
            otworzRozliczonePoz();
    });
    // The settled list reloads its settling documents both when its cursor moves and when its data
    // changes, so the lower grid follows the upper row either way.
    connect(q_rozliczone, &Dataset::dataChanged, this, [this] {
        if (!m_wstrzymaj)
            otworzRozliczonePoz();
    });
    connect(cbx_nierozliczeni, &QCheckBox::clicked, this, [this] { chronione([&] { cbx_nierozliczeniClick(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int s) { chronione([&] { zmianaStrony(s); }); });
}

// The companies, the first page, the company's current period.
void Tform_rozrachunki::otworzNaStart()
{
    {
        // The company, period and page are set with the cascades muted. Otherwise opening q_spolki
        // would call zmianaSpolki before q_okr has its company.
        Wstrzymanie w(m_wstrzymaj);
        q_spolki->open();
        PageControl1->setCurrentIndex(0);
        q_okr->params().set(QStringLiteral("ID_SPOLKI"), idWiersza(q_spolki, "ID_SPOLKI"));
        q_okr->open();
        // BiezacyOkres gives 0 when the company has no current period. The cursor then stays on
        // the first period, or on none.
        const int biezacy = BiezacyOkres(*q_okr);
        if (biezacy)
            q_okr->locate(QStringLiteral("ID_OKRES"), Value(biezacy));
    }
    // Cleared by hand as well, so the cascade below runs whatever value the flag held before the
    // constructor set it.
    m_wstrzymaj = false;
    // One pass of the chain from the period down: labels, members, and then the member's lists and
    // sums.
    zmianaOkresu();
}

Tform_rozrachunki::~Tform_rozrachunki()
{
    // Closing the lists could fire afterScroll. The flag keeps the cascades from running on a
    // half-destroyed view.
    m_wstrzymaj = true;
    okna::zapiszUkladSiatek(kontekst(), this);
    for (Dataset* d : {q_nierozl_wplaty, q_rozliczone_poz, q_rozliczone, q_roz_sum, q_kth, q_okr, q_spolki})
        d->close();
    // Whatever a settlement left behind was committed after it; nothing else is pending.
    try {
        // Commits only a unit of work that is open with an active transaction. Any error is
        // swallowed, because a destructor must not throw.
        if (m_praca->open() && trs->active())
            m_praca->commit();
    } catch (const std::exception&) {
    }
}

void Tform_rozrachunki::showEvent(QShowEvent* e)
{
    ListWindow::showEvent(e);
    // The last argument tells the helper whether the companies list is in browse state when the
    // view is shown.
    okna::ustawFormatke(kontekst(), this, q_spolki->state() == Dataset::State::Browse);
}

void Tform_rozrachunki::zmianaSpolki()
{
    // Until q_okr is opened by otworzNaStart there is no period to keep, so a company change does
    // nothing.
    if (!q_okr->isActive())
        return;
    // The old period's name and id are taken before reopening, so the view can try to stay on the
    // same period and name the old one in the notice.
    const QString staraNazwa = q_okr->isEmpty() ? QString() : q_okr->value(QStringLiteral("NAZWA")).toString();
    const int stary = idWiersza(q_okr, "ID_OKRES");
    bool jest = false;
    {
        Wstrzymanie w(m_wstrzymaj);
        q_okr->params().set(QStringLiteral("ID_SPOLKI"), idWiersza(q_spolki, "ID_SPOLKI"));
        q_okr->open();
        // Stays on the same period id if the new company has it. An id of 0 never locates.
        jest = stary && q_okr->locate(QStringLiteral("ID_OKRES"), Value(stary));
    }
    // The notice appears only when a period was chosen, the new company lacks it, and the cursor
    // moved to another period. It stays silent when the new company has no periods at all.
    if (!jest && stary && !q_okr->isEmpty()) {
        ui::MessageDlg(QStringLiteral("Uwaga !!!\n\nNastąpiła zmiana okresu z ") + staraNazwa + QStringLiteral(" na ")
                           + q_okr->value(QStringLiteral("NAZWA")).toString() + QStringLiteral("."),
                       ui::DlgType::Information, {ui::Ok});
    }
    zmianaOkresu();
}

void Tform_rozrachunki::zmianaOkresu()
{
    // -1 means no period. Later steps pass IdOkres as a parameter, and pokazDokument turns it into
    // 0.
    IdOkres = q_okr->isActive() && !q_okr->isEmpty() ? idWiersza(q_okr, "ID_OKRES") : -1;
    const bool jest = IdOkres > 0;
    // ZAMKNIETY equal to 1 colours the closed-year label dark red. Any other value, or no period,
    // colours it green.
    const bool zamkniety = jest && q_okr->value(QStringLiteral("ZAMKNIETY")).toInt64() == 1;
    l_okres->setText(jest ? q_okr->value(QStringLiteral("NAZWA")).toString() : QString());
    l_z_zamk_r->setText(jest ? q_okr->value(QStringLiteral("Z_ZAMK_R")).toString() : QString());
    QPalette p = l_z_zamk_r->palette();
    p.setColor(QPalette::WindowText, zamkniety ? QColor(128, 0, 0) : QColor(0, 128, 0));
    l_z_zamk_r->setPalette(p);
    // The settled page shows the same period name as the sums panel.
    l_okres_rozl->setText(l_okres->text());
    l_szamk->setText(jest ? q_okr->value(QStringLiteral("SZAMK")).toString() : QString());
    odswiezKontrahentow();
}

void Tform_rozrachunki::odswiezKontrahentow()
{
    const int kontrahent = idWiersza(q_kth, "ID_KONTRAH");
    {
        Wstrzymanie w(m_wstrzymaj);
        // The SQL is rebuilt on each call, with an argument that is the opposite of "Tylko
        // nierozliczeni". Ticking or clearing the box switches which members are listed.
        q_kth->setSql(dokumenty::SqlRozKontrahenci(!cbx_nierozliczeni->isChecked()));
        q_kth->params().set(QStringLiteral("ID_SPOLKI"), idWiersza(q_spolki, "ID_SPOLKI"));
        q_kth->refreshOrOpen();
        // After the reload the cursor returns to the member shown before, if that member is still
        // listed. Otherwise it stays where the reload left it.
        if (kontrahent)
            q_kth->locate(QStringLiteral("ID_KONTRAH"), Value(kontrahent));
    }
    // Called explicitly because the guard has muted q_kth's afterScroll during the reload.
    zmianaKontrahenta();
}

void Tform_rozrachunki::zmianaKontrahenta()
{
    const int kontrahent = idWiersza(q_kth, "ID_KONTRAH");
    const int spolka = idWiersza(q_spolki, "ID_SPOLKI");
    q_roz->params().set(QStringLiteral("ID_KONTRAH"), kontrahent);
    q_roz->params().set(QStringLiteral("ID_SPOLKI"), spolka);
    // DZIS is passed as a typed null date when Dzis is not valid, so the parameter still has a
    // date type.
    q_roz->params().set(QStringLiteral("DZIS"), Dzis.isValid() ? Value(Dzis) : Value::null(FieldType::Date));
    q_roz->open();
    otworzRozliczone();
    q_roz_sum->params().set(QStringLiteral("ID_KONTRAH"), kontrahent);
    q_roz_sum->params().set(QStringLiteral("ID_SPOLKI"), spolka);
    // The sums take the period too. With no period they get -1.
    q_roz_sum->params().set(QStringLiteral("ID_OKRES"), IdOkres);
    q_roz_sum->open();
    pokazSumy();
}

void Tform_rozrachunki::otworzRozliczone()
{
    {
        // The settled list is reopened with its afterScroll muted. Its settling documents are then
        // loaded once below, for the row it ends on.
        Wstrzymanie w(m_wstrzymaj);
        q_rozliczone->params().set(QStringLiteral("ID_OKRES"), IdOkres);
        q_rozliczone->params().set(QStringLiteral("ID_SPOLKA"), idWiersza(q_spolki, "ID_SPOLKI"));
        q_rozliczone->params().set(QStringLiteral("ID_KONTRAH"), idWiersza(q_kth, "ID_KONTRAH"));
        q_rozliczone->refreshOrOpen();
    }
    otworzRozliczonePoz();
}

void Tform_rozrachunki::otworzRozliczonePoz()
{
    // The settling documents are keyed by the current settled row's ID_DOK and CZY_NALEZNOSCI. The
    // parameter is named CZY_NALEZNOSCI, with the plural ending.
    q_rozliczone_poz->params().set(QStringLiteral("ID_DOK"), idWiersza(q_rozliczone, "ID_DOK"));
    q_rozliczone_poz->params().set(QStringLiteral("CZY_NALEZNOSCI"), idWiersza(q_rozliczone, "CZY_NALEZNOSCI"));
    q_rozliczone_poz->refreshOrOpen();
}

void Tform_rozrachunki::pokazSumy()
{
    const bool jest = q_roz_sum->isActive() && !q_roz_sum->isEmpty();
    // With no sums row every figure shows as zero money instead of failing on an empty list.
    auto wartosc = [&](const char* pole) { return jest ? q_roz_sum->value(QLatin1String(pole)) : Value(Money()); };
    l_nal->setText(kwota(wartosc("NAL")));
    l_spl->setText(kwota(wartosc("SPL")));
    l_nal_all->setText(kwota(wartosc("NAL_ALL")));
    l_spl_all->setText(kwota(wartosc("SPL_ALL")));
    l_abs_saldo->setText(kwota(wartosc("ABS_SALDO")));
    // The balance's kind chooses the label text. "Do zapłaty" is red and other kinds green, and
    // for Brak both balance labels are hidden.
    const dokumenty::RodzajSalda rodzaj = dokumenty::Saldo(wartosc("SALDO").toMoney());
    l_saldo->setText(dokumenty::EtykietaSalda(rodzaj));
    const QColor kolor = rodzaj == dokumenty::RodzajSalda::DoZaplaty ? QColor(Qt::red) : QColor(0, 128, 0);
    for (QLabel* l : {l_saldo, l_abs_saldo}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, kolor);
        l->setPalette(p);
        l->setVisible(rodzaj != dokumenty::RodzajSalda::Brak);
    }
}

void Tform_rozrachunki::zmianaStrony(int strona)
{
    // Page 0 re-reads the unsettled list in place and stays on the same document. Page 1 reopens
    // the settled list for the current period and member. Either way the page's grid becomes the
    // active one for the actions.
    if (strona == 0) {
        const int dok = idWiersza(q_roz, "ID_DOK");
        q_roz->refresh();
        if (dok)
            q_roz->locate(QStringLiteral("ID_DOK"), Value(dok));
        AktywnaSiatka = DBGrid_roz;
    } else {
        const int dok = idWiersza(q_rozliczone, "ID_DOK");
        otworzRozliczone();
        if (dok)
            q_rozliczone->locate(QStringLiteral("ID_DOK"), Value(dok));
        AktywnaSiatka = DBGrid_rozliczone;
    }
}

// The checkbox only changes which members are listed. The rest of the chain runs from
// odswiezKontrahentow.
void Tform_rozrachunki::cbx_nierozliczeniClick() { odswiezKontrahentow(); }

void Tform_rozrachunki::przedOdswiezeniem()
{
    // The current row of each list is noted before the commit and the reloads, so each list can
    // return to it afterwards.
    const int spolka = idWiersza(q_spolki, "ID_SPOLKI");
    const int kontrahent = idWiersza(q_kth, "ID_KONTRAH");
    const int rozliczony = idWiersza(q_rozliczone, "ID_DOK");
    const int splata = idWiersza(q_rozliczone_poz, "ID_SPLATA");
    // What the settle or cash-document window left uncommitted becomes permanent here. One
    // the server took holds nothing any more (the action that met the loss told it): it is
    // ended, or the window would never read its lists again.
    if (trs->lost())
        trs->rollback();
    else if (trs->active())
        m_praca->commitAndContinue();
    // The guard lasts to the end of the function. Every list below is repositioned without
    // cascades, and the settling documents are reloaded explicitly once.
    Wstrzymanie w(m_wstrzymaj);
    q_spolki->refresh();
    if (spolka)
        q_spolki->locate(QStringLiteral("ID_SPOLKI"), Value(spolka));
    q_kth->refresh();
    if (kontrahent)
        q_kth->locate(QStringLiteral("ID_KONTRAH"), Value(kontrahent));
    // The member's lists follow the member the refresh stands on (the list itself is
    // re-read by the caller, keeping its document).
    q_roz->params().set(QStringLiteral("ID_KONTRAH"), idWiersza(q_kth, "ID_KONTRAH"));
    q_roz->params().set(QStringLiteral("ID_SPOLKI"), idWiersza(q_spolki, "ID_SPOLKI"));
    q_roz_sum->params().set(QStringLiteral("ID_KONTRAH"), idWiersza(q_kth, "ID_KONTRAH"));
    q_roz_sum->params().set(QStringLiteral("ID_SPOLKI"), idWiersza(q_spolki, "ID_SPOLKI"));
    q_roz_sum->refreshOrOpen();
    pokazSumy();
    q_rozliczone->params().set(QStringLiteral("ID_KONTRAH"), idWiersza(q_kth, "ID_KONTRAH"));
    q_rozliczone->params().set(QStringLiteral("ID_SPOLKA"), idWiersza(q_spolki, "ID_SPOLKI"));
    q_rozliczone->refreshOrOpen();
    if (rozliczony)
        q_rozliczone->locate(QStringLiteral("ID_DOK"), Value(rozliczony));
    otworzRozliczonePoz();
    if (splata)
        q_rozliczone_poz->locate(QStringLiteral("ID_SPLATA"), Value(splata));
}

void Tform_rozrachunki::pokazDokument(Dataset* lista, const QString& poleTypu)
{
    const int idDok = idWiersza(lista, "ID_DOK");
    // An empty list gives an id below 1, and then nothing opens.
    if (idDok < 1)
        return;
    dokumenty::DokumentDoPokazania d;
    d.idDok = idDok;
    d.idDokTyp = int(lista->value(poleTypu).toInt64());
    // A view with no period, IdOkres -1, passes 0 to the document window.
    d.idOkres = IdOkres > 0 ? IdOkres : 0;
    d.idSpolki = idWiersza(q_spolki, "ID_SPOLKI");
    if (q_okr->isActive() && !q_okr->isEmpty()) {
        d.okresOd = q_okr->value(QStringLiteral("DATA_OD")).toDate();
        d.okresDo = q_okr->value(QStringLiteral("DATA_DO")).toDate();
    }
    const QDate dataDok = lista->value(QStringLiteral("DATA_DOK")).toDate();
    // The default interest date is built from the document's year, or the current year when
    // DATA_DOK is empty, together with the company's DATA_ODS_DZ and DATA_ODS_MC.
    const int rok = dataDok.isValid() ? dataDok.year() : QDate::currentDate().year();
    d.dataOdsetekOd
        = dokumenty::DomyslnaDataOdsetek(rok, idWiersza(q_spolki, "DATA_ODS_DZ"), idWiersza(q_spolki, "DATA_ODS_MC"));
    dokumenty::PokazDokument(kontekst(), this, d);
}

void Tform_rozrachunki::AC_PokazDokExecute()
{
    // Only the unsettled and settled grids open a document. Both read the type from ID_DOK_TYP,
    // and the other grids do nothing.
    if (AktywnaSiatka == DBGrid_roz)
        pokazDokument(q_roz, QStringLiteral("ID_DOK_TYP"));
    else if (AktywnaSiatka == DBGrid_rozliczone)
        pokazDokument(q_rozliczone, QStringLiteral("ID_DOK_TYP"));
}

void Tform_rozrachunki::AC_SortujExecute()
{
    // The sort window is a hook of ListWindow. Without one, or with no active grid, the action is
    // ignored.
    if (AktywnaSiatka && ListWindow::oknoSortowania)
        ListWindow::oknoSortowania(this, AktywnaSiatka->dataset(), AktywnaSiatka);
}

void Tform_rozrachunki::AC_RozliczExecute()
{
    // Only the unsettled grid settles; with the focus elsewhere the key does nothing.
    if (AktywnaSiatka != DBGrid_roz || idWiersza(q_roz, "ID_DOK") < 1 || !oknoRozliczenia)
        return;
    const int dok = idWiersza(q_roz, "ID_DOK");
    // The settle window writes in `trs`, so the transaction is started before the window opens.
    trs->ensureActive();
    oknoRozliczenia(*this);
    // Runs after the window closes, whether or not a pair was settled, and writes in the same
    // transaction as the window.
    dokumenty::UstawRozliczenie(*trs, dok);
    // The window's writes and this step are committed together. The unit of work then continues
    // for the next settle.
    m_praca->commitAndContinue();
    q_roz->refresh();
    q_roz->locate(QStringLiteral("ID_DOK"), Value(dok));
    // The settled document may have left the unsettled list, so the other lists and sums are
    // brought up to date too.
    odswiez();
}

void Tform_rozrachunki::AC_PokazRozExecute() { Tform_pokaz_roz::Pokaz(kontekst(), this, idWiersza(q_roz, "ID_DOK")); }

bool Tform_rozrachunki::wybierzOkres(int idOkres)
{
    // Locates the period with q_okr's afterScroll muted. A hit then runs zmianaOkresu once. False
    // means the company's list has no such period and nothing changes.
    bool jest = false;
    {
        Wstrzymanie w(m_wstrzymaj);
        jest = q_okr->locate(QStringLiteral("ID_OKRES"), Value(idOkres));
    }
    if (!jest)
        return false;
    zmianaOkresu();
    return true;
}

void Tform_rozrachunki::AC_ListaOkresowExecute()
{
    // The chooser starts on the current period. Cancelling returns nothing, and the view stays as
    // it is.
    if (const std::optional<WybranyOkres> o = okna::wybierzOkres(this, kontekst(), IdOkres))
        wybierzOkres(o->idOkres);
}

void Tform_rozrachunki::AC_PokazWplatyExecute()
{
    // The payments window reads in the view's read session. Its two lists are opened here for the
    // current member and company before it is shown.
    std::unique_ptr<Tform_wplaty> okno(new Tform_wplaty(kontekst(), this, &transakcjaOdczytu().transaction()));
    for (Dataset* d : {okno->q_wplaty, okno->q_dane_pom}) {
        d->params().set(QStringLiteral("ID_KONTRAH"), idWiersza(q_kth, "ID_KONTRAH"));
        d->params().set(QStringLiteral("ID_SPOLKI"), idWiersza(q_spolki, "ID_SPOLKI"));
        d->open();
    }
    okno->ustawNaglowek(q_kth);
    ui::execModal(okno.get());
    okno->q_wplaty->close();
}

void Tform_rozrachunki::AC_PokazNierozliczWplatyExecute(bool przygotujTylko)
{
    q_nierozl_wplaty->params().set(QStringLiteral("ID_SPOLKI"), idWiersza(q_spolki, "ID_SPOLKI"));
    q_nierozl_wplaty->open();
    // Closes the list when the function leaves, after preparing or showing the report, and also
    // when either call throws.
    struct Zamknij {
        Dataset* d;
        ~Zamknij() { d->close(); }
    } zamknij {q_nierozl_wplaty};
    // With przygotujTylko set, the report is only prepared and not shown.
    if (przygotujTylko)
        frxRep_nierozl_wplaty->prepare();
    else
        frxRep_nierozl_wplaty->showReport(this);
}

void Tform_rozrachunki::szukajW(ui::DbGrid* siatka, const QString& tekst)
{
    // Typed characters add to the search text, which the status label shows. A grid's column is
    // searched for the whole text so far.
    SzukanyTekst += tekst;
    m_tekstStanu->setText(SzukanyTekst);
    szukajWKolumnie(*siatka, SzukanyTekst);
}

bool Tform_rozrachunki::eventFilter(QObject* watched, QEvent* event)
{
    for (ui::DbGrid* g : m_siatki) {
        // Focus on any of the grids makes it the active one. Entering or leaving a grid starts a
        // new search.
        if (watched == g && event->type() == QEvent::FocusIn) {
            AktywnaSiatka = g;
            wyczyscSzukanie();
        } else if (watched == g && event->type() == QEvent::FocusOut) {
            wyczyscSzukanie();
        }
    }
    // The unsettled grid is DBGrid1, and the base window's filter handles its keys and search.
    if (watched == DBGrid_roz)
        return ListWindow::eventFilter(watched, event);
    for (ui::DbGrid* g : m_siatki) {
        if (g == DBGrid_roz)
            continue;
        // A click in another grid's viewport starts a new search. The event still goes on to the
        // base filter.
        if (watched == g->viewport() && event->type() == QEvent::MouseButtonPress) {
            wyczyscSzukanie();
        } else if (watched == g && event->type() == QEvent::KeyPress) {
            const auto* ke = static_cast<QKeyEvent*>(event);
            // A key that ends the search clears the text and is consumed. A moving key clears the
            // text and then goes to the grid to move. A printable character is added to the search
            // and consumed. Other keys fall through.
            switch (rodzajKlawisza(*ke)) {
            case KlawiszSzukania::Konczy: wyczyscSzukanie(); return true;
            case KlawiszSzukania::Ruch: wyczyscSzukanie(); return false;
            case KlawiszSzukania::Znak: szukajW(g, ke->text()); return true;
            case KlawiszSzukania::Inny: break;
            }
        }
    }
    // Events this filter does not consume, and those of grids it does not watch, go on to the base
    // window.
    return ListWindow::eventFilter(watched, event);
}
