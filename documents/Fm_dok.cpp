/*
 * Shows the register of contribution documents and runs the actions on them. The company selects
 * its periods and payers. The document list's parameters come from the company, period, date
 * range, state and kind boxes and the chosen payer. All lists read on the window's read
 * transaction, while edits, deletion, printing and generation work in units or windows of their
 * own. m_tworzenie, m_wstrzymaj and m_biegnie decide when a scroll or box click rereads the list
 * or a close is allowed. The constructor's steps must keep their order: queries, widgets, actions,
 * connections, then the first reads.
 */
#include "Fm_dok.h"
#include "common/OdczytPol.h"
#include "Fm_dok_edit.h"
#include "Fm_lista_typ_dok.h"
#include "Fm_param_gen_skl.h"
#include "Fm_pokaz_dekret.h"
#include "Fm_pokazrozliczenia.h"
#include "documents/DM_Raporty.h"
#include "documents/DrukDokumentow.h"
#include "registers/rules/AdresCzlonka.h"
#include "window/EditWindow.h"
#include "window/Fm_zlicz.h"
#include "window/CzesciWyboru.h"
#include "window/RejestrOkien.h"
#include "window/UslugiOkien.h"
#include "window/KluczWiersza.h"
#include "window/KontekstOkien.h"
#include "documents/rules/GenerowanieSkladek.h"
#include "documents/rules/ZapisGenerowanych.h"
#include "documents/rules/OkresZamkniety.h"
#include "platform/data/DisplayText.h"
#include "platform/data/UnitOfWork.h"
#include "platform/ui/Messages.h"
#include "window/UslugiPodsystemow.h"
#include "registers/rules/Okresy.h"
#include "window/BledyBazy.h"
#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

using namespace orven;
using namespace orven::okna;
using namespace orven::rejestry;
using namespace orven::wspolne;

// Hook that opens the document window, by default the register's own. While it is empty, Pokaż,
// Dodaj and Popraw are disabled and their handlers return.
std::function<void(Tform_dok&, TrybEdycji, const Value&, const Tform_dok_edit::Otwarcie&)> Tform_dok::oknoDokumentu
    = otworzDokumentRejestru;

namespace {

// The wording of a database error this window's handlers show.
QString opisBledu(const DbError& e) { return okna::opisBleduBazy(e, nullptr); }

// The order matters: cbx_typy is built in this order, and filtr maps box i to the i-th kind flag,
// so SKL goes to typSkl and BZ_S to typBzS.
const char* const kTypy[] = {"SKL", "ODS", "WEZW", "UP", "UM", "BO_N", "BO_S", "BZ_N", "BZ_S"};

// ONLY_ACT set to 1 keeps only active companies; any other value lists them all. The left join
// keeps a company even when it has no managed commune.
QString sqlSpolki()
{
    return QStringLiteral("SELECT S.ID_SPOLKI, S.NAZWA1, G.GMINA AS GMINA_ZARZ, S.DATA_ODS_DZ, S.DATA_ODS_MC "
                          "FROM SPOLKI S LEFT JOIN REJ_GMIN G ON G.ID_GMINA = S.ID_GMINA_ZARZ "
                          "WHERE (:ONLY_ACT <> 1 OR S.AKTYWNA = 1) ORDER BY S.NAZWA1");
}

QString sqlOkresy()
{
    // The inner join keeps only the periods for which the company has a SPOLKI_OKR row, so a
    // period chosen elsewhere may be missing here. SZAMK is the label shown for the period's
    // state.
    return QStringLiteral(
        "SELECT O.ID_OKRES, O.NAZWA, O.DATA_OD, O.DATA_DO, O.DATA_PLATNOSCI, SO.ZAMKNIETY, "
        "TRIM(CASE WHEN SO.ZAMKNIETY = 1 THEN 'Okres zamknięty' ELSE 'Okres' END) AS SZAMK, "
        "SO.KOSZTY_UPOMNIENIA "
        "FROM DOK_OKRES O JOIN SPOLKI_OKR SO ON SO.ID_OKRES = O.ID_OKRES AND SO.ID_SPOLKI = :ID_SPOLKI "
        "ORDER BY O.DATA_OD");
}

QString sqlPlatnicy()
{
    // A parcel's payer is the lessee when PLATNIK_DZIERZAWCA is 1 and the owner otherwise.
    // COALESCE stops a missing first or last name from nulling the whole name, and ORDER BY 2
    // sorts by that name.
    return QStringLiteral(
               "SELECT K.ID_KONTRAH, COALESCE(K.NAZWISKO, '') || ' ' || COALESCE(K.IMIE, '') AS NAZWISKO_IMIE, K.IMIE_OJCA, ")
        + rejestry::sql("K", "M")
        + QStringLiteral(
               " AS ADRES "
               // The company's payers gathered once from its parcels, then joined to the members:
               // an EXISTS over the CASE would read the parcels again for every member.
               "FROM (SELECT DISTINCT CASE WHEN D.PLATNIK_DZIERZAWCA = 1 THEN D.ID_KONTRAH_DZ ELSE D.ID_KONTRAH_WL END "
               "  AS ID_PLATNIKA FROM DZIALKI D WHERE D.ID_SPOLKI = :ID_SPOLKI) P "
               "JOIN KONTRAH K ON K.ID_KONTRAH = P.ID_PLATNIKA "
               "LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = K.ID_KODY "
               "ORDER BY 2");
}

QCheckBox* pudelko(QWidget* w, const QString& tekst, const QString& nazwa, bool stan)
{
    auto* c = new QCheckBox(tekst, w);
    c->setObjectName(nazwa);
    c->setChecked(stan);
    return c;
}

} // namespace

Tform_dok::Tform_dok(Kontekst& k, QWidget* owner) : ListWindow(k, owner)
{
    setObjectName(QStringLiteral("form_dok"));
    setWindowTitle(QStringLiteral("Dokumenty składek"));
    m_conn = &k.polaczenie();

    utworzZapytania();
    budujUklad();
    ustawKolumnyListy();
    utworzAkcje();
    polaczDrukIGenerowanie();
    budujLicznikIMenu();
    polaczZdarzenia();
    otworzListy();
}

void Tform_dok::utworzZapytania()
{
    q_dok = m_lista;
    q_dok->setObjectName(QStringLiteral("q_dok"));
    // The lists only read: the document window, the deletion and the runs write in
    // units of their own.
    SqlSession* odczyt = &transakcjaOdczytu().transaction();
    // The documents, companies, periods and payers all use this one read session.
    q_dok->setSession(odczyt);
    // The engine gives the documents in the list's order: the first screen of a large
    // company comes at once and the rest arrives while the register is shown.
    q_dok->setSql(dokumenty::SqlListyDokumentow());
    // The document list starts indexed by member name; title-click sorting is wired only for the
    // companies and payers grids.
    q_dok->setIndexFieldNames(QStringLiteral("NAZWISKO_IMIE"));
    // The four money columns are displayed with kMoneyMask.
    q_dok->setDisplayFormat({"KWOTA", "ODSETKI", "KOSZTY_UPOMNIENIA", "KWOTA_DO_ROZL"}, kMoneyMask);
    ustawPoleKlucza(QStringLiteral("ID_DOK"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid2"));

    auto zbior = [this](const char* nazwa, const QString& sql, SqlSession* s) {
        auto* d = new Dataset(this);
        d->setObjectName(QString::fromLatin1(nazwa));
        d->setSession(s);
        d->setSql(sql);
        return d;
    };
    q_spolki = zbior("q_spolki", sqlSpolki(), odczyt);
    q_okr = zbior("q_okr", sqlOkresy(), odczyt);
    q_kth = zbior("q_kth", sqlPlatnicy(), odczyt);
}

void Tform_dok::budujUklad()
{
    // Companies on top, the period and the boxes, then members and documents.
    auto* lay = static_cast<QVBoxLayout*>(layout());
    lay->removeWidget(DBGrid1);
    auto* pion = new QSplitter(Qt::Vertical, this);
    // The company panel is the splitter's first pane and the rest is its second; a 1 to 4 stretch
    // gives the documents most of the height.
    budujPanelSpolek(pion);
    auto* dolny = new QWidget(pion);
    auto* dLay = new QVBoxLayout(dolny);
    dLay->setContentsMargins(0, 0, 0, 0);
    budujWierszOkresu(dolny, dLay);
    budujPudelka(dolny, dLay);
    budujListy(dolny, dLay);
    budujPostep(dolny, dLay);
    pion->addWidget(dolny);
    pion->setStretchFactor(0, 1);
    pion->setStretchFactor(1, 4);
    lay->insertWidget(1, pion, 1);
}

void Tform_dok::budujPanelSpolek(QSplitter* pion)
{
    auto* spolki = new QWidget(pion);
    auto* spLay = new QVBoxLayout(spolki);
    spLay->setContentsMargins(0, 0, 0, 0);
    cbx_only_act = pudelko(spolki, QStringLiteral("Pokaż tylko aktywne"), QStringLiteral("cbx_only_act"), true);
    spLay->addWidget(cbx_only_act);
    DBGrid_spolki = new ui::DbGrid(spolki);
    DBGrid_spolki->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid_spolki->setDataset(q_spolki);
    DBGrid_spolki->setColumns({{"NAZWA1", QStringLiteral("Nazwa"), 250, false},
                               {"GMINA_ZARZ", QStringLiteral("Gmina zarządzana"), 150, false}});
    spLay->addWidget(DBGrid_spolki, 1);
    pion->addWidget(spolki);
}

void Tform_dok::budujWierszOkresu(QWidget* dolny, QVBoxLayout* dLay)
{
    // Period, its state and the date range.
    auto* okr = new QHBoxLayout;
    l_zamk = new QLabel(dolny);
    l_zamk->setObjectName(QStringLiteral("l_zamk"));
    okr->addWidget(l_zamk);
    e_okres = new QLineEdit(dolny);
    e_okres->setObjectName(QStringLiteral("e_okres"));
    e_okres->setReadOnly(true);
    e_okres->setMaximumWidth(120);
    okr->addWidget(e_okres);
    // The period's two actions have their buttons on this panel, not on the tool bar.
    auto naPanelu = [&](QAction* a) {
        // Each of the two actions gets this tool tip and moves from the tool bar to a button in
        // this row.
        a->setToolTip(QStringLiteral("Zmień okres"));
        m_pasekNarzedzi->removeAction(a);
        auto* b = new QToolButton(dolny);
        b->setDefaultAction(a);
        okr->addWidget(b);
    };
    AC_Okr = dodajAkcje(QStringLiteral("AC_Okr"), QStringLiteral("..."), {}, [this] { AC_OkrExecute(); });
    naPanelu(AC_Okr);
    e_data_od = new QDateEdit(dolny);
    e_data_od->setObjectName(QStringLiteral("e_data_od"));
    e_data_do = new QDateEdit(dolny);
    e_data_do->setObjectName(QStringLiteral("e_data_do"));
    // Both date edits use the calendar popup and the ISO format, for example 2024-03-01.
    for (QDateEdit* e : {e_data_od, e_data_do}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        okr->addWidget(e);
    }
    // OK just reads the list again with the dates as they are now entered.
    AC_DataOk = dodajAkcje(QStringLiteral("AC_DataOk"), QStringLiteral("OK"), {}, [this] { AC_DataOkExecute(); });
    naPanelu(AC_DataOk);
    okr->addStretch(1);
    dLay->addLayout(okr);
}

void Tform_dok::budujPudelka(QWidget* dolny, QVBoxLayout* dLay)
{
    // The state and kind boxes, each group with its clear and tick buttons.
    auto* pudla = new QHBoxLayout;
    cbx_stan_nierozliczony
        = pudelko(dolny, QStringLiteral("Nierozliczone"), QStringLiteral("cbx_stan_nierozliczony"), true);
    cbx_stan_czesciowo = pudelko(dolny, QStringLiteral("Częściowo"), QStringLiteral("cbx_stan_czesciowo"), true);
    cbx_stan_rozliczony = pudelko(dolny, QStringLiteral("Rozliczone"), QStringLiteral("cbx_stan_rozliczony"), true);
    const QVector<QCheckBox*> stany {cbx_stan_nierozliczony, cbx_stan_czesciowo, cbx_stan_rozliczony};
    // Nine kind boxes, all ticked, named from kTypy in lower case, for example cbx_typ_bo_n.
    for (const char* t : kTypy)
        cbx_typy << pudelko(dolny, QLatin1String(t), QStringLiteral("cbx_typ_") + QString::fromLatin1(t).toLower(),
                            true);
    // Boxes fill columns of three: box i goes to row i % 3 and column i / 3. The nine kinds
    // therefore make three columns, with UP, the fourth, at the top of the second.
    auto grupa = [this, dolny, pudla](const QVector<QCheckBox*>& boxes, const char* nazwa) {
        auto* g = new QGridLayout;
        for (int i = 0; i < boxes.size(); ++i)
            g->addWidget(boxes[i], i % 3, i / 3);
        auto* przyc = new QVBoxLayout;
        auto* wyczysc = new QToolButton(dolny);
        wyczysc->setObjectName(QStringLiteral("b_wyczysc_") + QLatin1String(nazwa));
        wyczysc->setText(QStringLiteral("-"));
        auto* zaznacz = new QToolButton(dolny);
        zaznacz->setObjectName(QStringLiteral("b_zaznacz_") + QLatin1String(nazwa));
        zaznacz->setText(QStringLiteral("+"));
        // The - and + buttons set every box of their own group and then read the list once.
        connect(wyczysc, &QToolButton::clicked, this, [this, boxes] { ustawPudelka(boxes, false); });
        connect(zaznacz, &QToolButton::clicked, this, [this, boxes] { ustawPudelka(boxes, true); });
        przyc->addWidget(wyczysc);
        przyc->addWidget(zaznacz);
        pudla->addLayout(g);
        pudla->addLayout(przyc);
    };
    grupa(stany, "stany");
    grupa(cbx_typy, "typy");
    auto* kth = new QVBoxLayout;
    // When ticked, the list covers every member and the payers panel stays hidden.
    cbx_czy_all_kth
        = pudelko(dolny, QStringLiteral("Pokaż dla wszystkich kontrahentów"), QStringLiteral("cbx_czy_all_kth"), true);
    cbx_kth_spoza = pudelko(dolny, QStringLiteral("Pokaż dok. dla kth. spoza gminy zarządzanej"),
                            QStringLiteral("cbx_kth_spoza"), false);
    kth->addWidget(cbx_czy_all_kth);
    kth->addWidget(cbx_kth_spoza);
    pudla->addLayout(kth);
    pudla->addStretch(1);
    dLay->addLayout(pudla);
}

void Tform_dok::budujListy(QWidget* dolny, QVBoxLayout* dLay)
{
    auto* poziom = new QSplitter(Qt::Horizontal, dolny);
    p_kth = new QWidget(poziom);
    p_kth->setObjectName(QStringLiteral("p_kth"));
    auto* kLay = new QVBoxLayout(p_kth);
    kLay->setContentsMargins(0, 0, 0, 0);
    DBGrid3 = new ui::DbGrid(p_kth);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setDataset(q_kth);
    DBGrid3->setColumns({{"ID_KONTRAH", QStringLiteral("Nr kth."), 60, false},
                         {"NAZWISKO_IMIE", QStringLiteral("Nazwisko Imię"), 180, false},
                         {"IMIE_OJCA", QStringLiteral("Imię ojca"), 80, false},
                         {"ADRES", QStringLiteral("Adres zamieszkania"), 200, false}});
    kLay->addWidget(DBGrid3);
    // Hidden at start to match the ticked "all members" box; its handler shows the panel when the
    // box is cleared.
    p_kth->setVisible(false);
    poziom->addWidget(p_kth);
    DBGrid1->setParent(poziom);
    poziom->addWidget(DBGrid1);
    // The document grid gets three times the stretch of the payers panel.
    poziom->setStretchFactor(1, 3);
    dLay->addWidget(poziom, 1);
}

void Tform_dok::budujPostep(QWidget* dolny, QVBoxLayout* dLay)
{
    auto* postep = new QHBoxLayout;
    ProgressBar1 = new QProgressBar(dolny);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    b_przerwij = new QPushButton(QStringLiteral("Przerwij"), dolny);
    b_przerwij->setObjectName(QStringLiteral("b_przerwij"));
    // Przerwij only raises m_przerwij. The bar and the button start hidden.
    connect(b_przerwij, &QPushButton::clicked, this, [this] { m_przerwij = true; });
    postep->addWidget(ProgressBar1, 1);
    postep->addWidget(b_przerwij);
    ProgressBar1->setVisible(false);
    b_przerwij->setVisible(false);
    dLay->addLayout(postep);
}

void Tform_dok::ustawKolumnyListy()
{
    ustawKolumnySiatki({{"NR_PELNY", QStringLiteral("Nr dokumentu"), 110, false},
                        {"KOD", QStringLiteral("Kod dok."), 50, false},
                        {"NR_DOK_L", QStringLiteral("Nr dok."), 50, false},
                        {"DSATA_DOK", QStringLiteral("Data dokumentu"), 80, false},
                        {"NAZWISKO_IMIE", QStringLiteral("Nazwa kontrahenta"), 180, true},
                        {"ADRES", QStringLiteral("Adres kontrahenta"), 180, false},
                        {"GMINA_ZARZ", QStringLiteral("Gmina kth."), 100, false},
                        {"KWOTA", QStringLiteral("Kwota"), 90, false},
                        {"ODSETKI", QStringLiteral("Odsetki"), 80, false},
                        {"KOSZTY_UPOMNIENIA", QStringLiteral("Koszty upomnienia"), 80, false},
                        {"KWOTA_DO_ROZL", QStringLiteral("Kwota do rozliczeń"), 90, false},
                        {"ROZ", QStringLiteral("Rozliczony"), 70, false},
                        {"DOTYCZY", QStringLiteral("Dotyczy"), 100, false},
                        {"OPIS", QStringLiteral("Opis dokumentu"), 200, false}});
}

void Tform_dok::utworzAkcje()
{
    // Actions: the list's own, then the register's.
    zastapAkcje(AC_Pokaz, [this] { AC_PokazExecute(); });
    zastapAkcje(AC_Dodaj, [this] { AC_DodajExecute(); });
    zastapAkcje(AC_Popraw, [this] { AC_PoprawExecute(); });
    zastapAkcje(AC_Usun, [this] { AC_UsunExecute(); });
    zastapAkcje(AC_Sortuj, [this] { AC_SortujExecute(); });
    AC_DrukujDOk = dodajAkcje(QStringLiteral("AC_DrukujDOk"), QStringLiteral("Drukuj dokument"), Qt::Key_F9, [this] {
        // Prints the current document, found by its key.
        drukuj([this](dokumenty::DrukDokumentow& d) { d.drukujDokument(idWiersza(q_dok, "ID_DOK")); });
    });
    // The tool bar button shows the shorter "Drukuj", while the action keeps its full text in the
    // menu.
    if (QWidget* b = m_pasekNarzedzi->widgetForAction(AC_DrukujDOk))
        if (auto* tb = qobject_cast<QToolButton*>(b))
            tb->setText(QStringLiteral("Drukuj"));
    AC_DrukujAll = new QAction(QStringLiteral("Dokumenty"), this);
    AC_DrukujAll->setObjectName(QStringLiteral("AC_DrukujAll"));
    AC_DRK_Koperty = new QAction(QStringLiteral("Koperty"), this);
    AC_DRK_Koperty->setObjectName(QStringLiteral("AC_DRK_Koperty"));
    AC_DRK_PotwOdb = new QAction(QStringLiteral("Potwierdzenie odbioru"), this);
    AC_DRK_PotwOdb->setObjectName(QStringLiteral("AC_DRK_PotwOdb"));
    AC_Zliczanie = dodajAkcjeObliczen(this, QKeySequence(Qt::CTRL | Qt::Key_L));
    AC_Zliczanie->setObjectName(QStringLiteral("AC_Zliczanie"));
    const AkcjeFiltru filtry = dodajAkcjeFiltru(this);
    AC_Filtr = filtry.AC_Filtr;
    AC_Filtr->setToolTip(QStringLiteral("Ustaw filtr"));
    AC_FiltrLista = filtry.AC_FiltrLista;
    przelacznikFiltru = filtry.przelacznik;
    AC_PokazRozliczenia = dodajAkcje(QStringLiteral("AC_PokazRozliczenia"), QStringLiteral("Pokaż rozliczenia"),
                                     QKeySequence(Qt::SHIFT | Qt::Key_F10),
                                     [this] { Tform_pokaz_roz::Pokaz(kontekst(), this, idWiersza(q_dok, "ID_DOK")); });
    AC_PokazDekret = dodajAkcje(
        QStringLiteral("AC_PokazDekret"), QStringLiteral("Pokaż dekret"), QKeySequence(Qt::SHIFT | Qt::Key_F7), [this] {
            // A row without a real document key shows nothing. The posting view reads on the
            // window's read transaction.
            const int id = idWiersza(q_dok, "ID_DOK");
            if (id < 1)
                return;
            std::unique_ptr<Tform_pokaz_dekret> p(
                new Tform_pokaz_dekret(kontekst(), this, id, transakcjaOdczytu().transaction()));
            ui::execModal(p.get());
        });
    AC_Dekretuj = new QAction(QStringLiteral("Dekretuj"), this);
    AC_Dekretuj->setObjectName(QStringLiteral("AC_Dekretuj"));
    // The shortcut acts only while focus is within this window.
    AC_Dekretuj->setShortcut(Qt::Key_F7);
    AC_Dekretuj->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    AC_RozepnijSplaty = dodajAkcje(QStringLiteral("AC_RozepnijSplaty"), QStringLiteral("Rozepnij spłaty dokumentu"), {},
                                   [this] { AC_RozepnijSplatyExecute(); });
    // The unpinning of payments stays off the tool bar and is reached from the grid's menu.
    m_pasekNarzedzi->removeAction(AC_RozepnijSplaty);
    AC_Gen_Skl
        = dodajAkcje(QStringLiteral("AC_Gen_Skl"), QStringLiteral("Składki"), {}, [this] { AC_Gen_SklExecute(); });
    AC_Gen_Skl->setToolTip(QStringLiteral("Genrtuj składki dla działek"));
    AC_Gen_Wezwania = new QAction(QStringLiteral("Wezwania"), this);
    AC_Gen_Wezwania->setObjectName(QStringLiteral("AC_Gen_Wezwania"));
    AC_Gen_Wezwania->setToolTip(QStringLiteral("Generuj wezwania"));
    AC_Gen_Upomnienia = new QAction(QStringLiteral("Upomnienia"), this);
    AC_Gen_Upomnienia->setObjectName(QStringLiteral("AC_Gen_Upomnienia"));
    AC_Gen_Odsetki = new QAction(QStringLiteral("Odsetki"), this);
    AC_Gen_Odsetki->setObjectName(QStringLiteral("AC_Gen_Odsetki"));
    AC_Gen_Odsetki->setToolTip(QStringLiteral("Generuj odsetki"));
    // Składki leaves the tool bar and joins the other runs in the Generuj menu, which pops up at
    // the mouse.
    m_pasekNarzedzi->removeAction(AC_Gen_Skl);
    pm_generuj = new QMenu(this);
    pm_generuj->setObjectName(QStringLiteral("pm_generuj"));
    pm_generuj->addActions({AC_Gen_Skl, AC_Gen_Wezwania, AC_Gen_Upomnienia, AC_Gen_Odsetki});
    AC_Generuj = dodajAkcje(QStringLiteral("AC_Generuj"), QStringLiteral("Generuj"), {},
                            [this] { pm_generuj->popup(QCursor::pos()); });
}

void Tform_dok::polaczDrukIGenerowanie()
{
    // Entries whose windows come later stay present and disabled. The serial prints go
    // through every listed document: none is left still to come.
    connect(AC_DrukujAll, &QAction::triggered, this, [this] {
        drukuj([this](dokumenty::DrukDokumentow& d) {
            q_dok->fetchRest();
            QVector<int> lista;
            // The field index is looked up once, and each row's ID_DOK is then read by position
            // over the fully fetched list.
            const int pole = q_dok->fieldIndex(QStringLiteral("ID_DOK"));
            for (int i = 0; i < q_dok->rowCount(); ++i)
                lista << q_dok->valueAt(i, pole).toInt();
            d.drukujDokumenty(lista);
        });
    });
    connect(AC_DRK_Koperty, &QAction::triggered, this, [this] {
        drukuj([this](dokumenty::DrukDokumentow& d) {
            q_dok->fetchRest();
            // Envelopes are printed for the whole list, for the current company.
            d.drukujKoperty(*q_dok, idWiersza(q_spolki, "ID_SPOLKI"));
        });
    });
    connect(AC_DRK_PotwOdb, &QAction::triggered, this, [this] {
        drukuj([this](dokumenty::DrukDokumentow& d) {
            q_dok->fetchRest();
            d.drukujPotwierdzeniaOdbioru(*q_dok);
        });
    });
    AC_Dekretuj->setEnabled(false);
    polaczGenerowanie();
    // These three depend on the hook; Usuń does not.
    for (QAction* a : {AC_Pokaz, AC_Dodaj, AC_Popraw})
        a->setEnabled(bool(oknoDokumentu));
}

void Tform_dok::budujLicznikIMenu()
{
    // The row counter at the right of the tool bar.
    auto* odstep = new QWidget(m_pasekNarzedzi);
    // The expanding spacer pushes the counter to the right end of the bar.
    odstep->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pasekNarzedzi->addWidget(odstep);
    l_licznik = new QLabel(m_pasekNarzedzi);
    l_licznik->setObjectName(QStringLiteral("l_licznik"));
    l_licznik->setContentsMargins(0, 0, 12, 0); // clear of the window's edge
    m_pasekNarzedzi->addWidget(l_licznik);

    // The document grid's menu, in its order.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({AC_Pokaz, AC_Dodaj, AC_Popraw, AC_Usun});
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(AC_Gen_Odsetki);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(AC_DrukujDOk);
    QMenu* seryjne = PopupMenu1->addMenu(QStringLiteral("Wydruki seryjne"));
    seryjne->addActions({AC_DRK_Koperty, AC_DRK_PotwOdb, AC_DrukujAll});
    PopupMenu1->addAction(AC_PokazRozliczenia);
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({AC_PokazDekret, AC_Dekretuj});
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(AC_RozepnijSplaty);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens at the click, mapped from the grid viewport's coordinates to the screen.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    okna::KolorujTypDokumentu(DBGrid1);
}

void Tform_dok::polaczZdarzenia()
{
    // All state and kind boxes and the box for members outside the commune reread the list on
    // click, unless m_wstrzymaj holds it back.
    const QVector<QCheckBox*> stany {cbx_stan_nierozliczony, cbx_stan_czesciowo, cbx_stan_rozliczony};
    // Boxes re-read the list; the member list follows the company, the list the member.
    for (QCheckBox* c : stany + cbx_typy + QVector<QCheckBox*> {cbx_kth_spoza})
        connect(c, &QCheckBox::clicked, this, [this] {
            chronione(
                [this] {
                    if (!m_wstrzymaj)
                        otworzDokumenty();
                },
                opisBledu);
        });
    connect(cbx_czy_all_kth, &QCheckBox::clicked, this, [this] {
        chronione(
            [this] {
                // The current document's member is read before the panel changes, so the payers
                // list can then be positioned on that member.
                const int kontrah = idWiersza(q_dok, "ID_KONTRAH");
                const bool widoczny = panelPlatnikow();
                p_kth->setVisible(widoczny);
                // The payers are read when the panel shows and their list is not yet open.
                if (widoczny && !q_kth->isActive())
                    otworzPlatnikow();
                if (widoczny && kontrah) {
                    // A failed search must not leave the document list held back.
                    const QScopedValueRollback wstrzymaj(m_wstrzymaj, true);
                    q_kth->locate(QStringLiteral("ID_KONTRAH"), Value(kontrah));
                }
                // The list is read once after the panel is set, whichever way the box went.
                otworzDokumenty();
            },
            opisBledu);
    });
    connect(cbx_only_act, &QCheckBox::clicked, this, [this] {
        chronione(
            [this] {
                q_spolki->close();
                // ONLY_ACT follows the box, and zmianaSpolki then runs for whichever company is
                // current after the reopen.
                q_spolki->params().set(QStringLiteral("ONLY_ACT"), cbx_only_act->isChecked() ? 1 : 0);
                q_spolki->open();
                zmianaSpolki();
            },
            opisBledu);
    });
    connect(q_spolki, &Dataset::afterScroll, this, [this] {
        chronione(
            [this] {
                // Ignored while the constructor reads the first lists and while the window moves
                // the cursor itself, as przedOdswiezeniem does.
                if (!m_tworzenie && !m_wstrzymaj)
                    zmianaSpolki();
            },
            opisBledu);
    });
    connect(q_kth, &Dataset::afterScroll, this, [this] {
        chronione(
            [this] {
                // A payer scroll rereads the documents only when the list is limited to the chosen
                // payer.
                if (!m_tworzenie && !m_wstrzymaj && !cbx_czy_all_kth->isChecked())
                    otworzDokumenty();
            },
            opisBledu);
    });
    // The counter follows cursor moves, data changes and each batch of fetched rows.
    connect(q_dok, &Dataset::afterScroll, this, [this] { pokazLicznik(); });
    connect(q_dok, &Dataset::dataChanged, this, [this] { pokazLicznik(); });
    connect(q_dok, &Dataset::rowsAppended, this, [this] { pokazLicznik(); });
    connect(DBGrid_spolki, &ui::DbGrid::titleClicked, this,
            [this](int c) { chronione([&] { sortujTytulem(DBGrid_spolki, c); }, opisBledu); });
    connect(DBGrid3, &ui::DbGrid::titleClicked, this,
            [this](int c) { chronione([&] { sortujTytulem(DBGrid3, c); }, opisBledu); });
}

void Tform_dok::otworzListy()
{
    // Creation: the first company, its current period, the list.
    q_spolki->params().set(QStringLiteral("ONLY_ACT"), 1);
    q_spolki->open();
    // Reads the periods of the first company. When BiezacyOkres gives 0, no period is located.
    q_okr->params().set(QStringLiteral("ID_SPOLKI"), idWiersza(q_spolki, "ID_SPOLKI"));
    q_okr->open();
    IdOkres = BiezacyOkres(*q_okr);
    if (IdOkres)
        q_okr->locate(QStringLiteral("ID_OKRES"), Value(IdOkres));
    if (!q_okr->isEmpty())
        ustawDaty(q_okr->value(QStringLiteral("DATA_OD")).toDate(), q_okr->value(QStringLiteral("DATA_DO")).toDate());
    pokazOkres();
    otworzDokumenty();
    if (panelPlatnikow())
        otworzPlatnikow();
    // From here on the scroll handlers act.
    m_tworzenie = false;
    pokazLicznik();
    // Applied last, so saved widths land on grids whose columns are already set.
    okna::wczytajUkladSiatek(kontekst(), this);
}

Tform_dok::~Tform_dok()
{
    // The grid layout is saved before the datasets close.
    okna::zapiszUkladSiatek(kontekst(), this);
    for (Dataset* d : {q_dok, q_okr, q_kth, q_spolki})
        d->close();
}

void Tform_dok::showEvent(QShowEvent* e)
{
    ListWindow::showEvent(e);
    okna::ustawFormatke(kontekst(), this, true);
}

void Tform_dok::closeEvent(QCloseEvent* e)
{
    // The run keeps the window's lists and bar: it is stopped with "Przerwij", not by closing.
    if (m_biegnie) {
        e->ignore();
        return;
    }
    ListWindow::closeEvent(e);
}

dokumenty::FiltrRejestru Tform_dok::filtr() const
{
    dokumenty::FiltrRejestru f;
    f.nierozliczone = cbx_stan_nierozliczony->isChecked();
    f.czesciowo = cbx_stan_czesciowo->isChecked();
    f.rozliczone = cbx_stan_rozliczony->isChecked();
    // The flags follow kTypy's order, and cbx_typy holds nine boxes, one per flag.
    bool* typy[] = {&f.typSkl, &f.typOds, &f.typWezw, &f.typUp, &f.typUm, &f.typBoN, &f.typBoS, &f.typBzN, &f.typBzS};
    for (int i = 0; i < cbx_typy.size(); ++i)
        *typy[i] = cbx_typy[i]->isChecked();
    f.wszyscyKth = cbx_czy_all_kth->isChecked();
    f.idKontrah = idWiersza(q_kth, "ID_KONTRAH");
    f.spoza = cbx_kth_spoza->isChecked();
    return f;
}

void Tform_dok::otworzDokumenty()
{
    // The whole parameter set is rebuilt from the widgets on each read, so nothing from an earlier
    // company or period survives.
    q_dok->params() = dokumenty::ParametryListyDokumentow(idWiersza(q_spolki, "ID_SPOLKI"), IdOkres, e_data_od->date(),
                                                          e_data_do->date(), filtr());
    q_dok->refreshOrOpen();
    pokazLicznik();
}

bool Tform_dok::okresZamkniety()
{
    // With no period row the answer is false; otherwise the database is asked about the current
    // company and period.
    return q_okr->isActive() && !q_okr->isEmpty()
        && dokumenty::OkresZamkniety(transakcjaOdczytu().transaction(), idWiersza(q_spolki, "ID_SPOLKI"),
                                     idWiersza(q_okr, "ID_OKRES"));
}

void Tform_dok::ustawDaty(const QDate& od, const QDate& do_)
{
    // Widened first, so that dates outside the old range can be set.
    for (QDateEdit* e : {e_data_od, e_data_do})
        e->setDateRange(std::min(e->minimumDate(), od), std::max(e->maximumDate(), do_));
    e_data_od->setDate(od);
    e_data_do->setDate(do_);
    // Example: the range 2023-01-01..2023-12-31 and a new period 2024-01-01..2024-12-31. Widening
    // gives 2023-01-01..2024-12-31, both dates are set, then the range narrows to 2024 alone, so
    // the edits cannot go outside the period.
    for (QDateEdit* e : {e_data_od, e_data_do})
        e->setDateRange(od, do_);
}

void Tform_dok::pokazOkres()
{
    const bool jest = q_okr->isActive() && !q_okr->isEmpty();
    // Both texts are blanked when the company has no period.
    e_okres->setText(jest ? q_okr->value(QStringLiteral("NAZWA")).toString() : QString());
    l_zamk->setText(jest ? q_okr->value(QStringLiteral("SZAMK")).toString() : QString());
}

void Tform_dok::pokazLicznik()
{
    // Guards against calls made before the label exists.
    if (!l_licznik)
        return;
    const int n = q_dok->isActive() ? q_dok->rowCount() : 0;
    // Example: 25 rows with the cursor on the fifth shows "5/25"; an empty or closed list shows
    // "0/0".
    l_licznik->setText(QStringLiteral("%1/%2").arg(n ? q_dok->recNo() + 1 : 0).arg(n));
}

void Tform_dok::zmianaSpolki()
{
    const int spolka = idWiersza(q_spolki, "ID_SPOLKI");
    // Periods are reloaded only once they are open; otworzListy opens them itself during creation.
    if (q_okr->isActive()) {
        const QString staraNazwa = q_okr->isEmpty() ? QString() : q_okr->value(QStringLiteral("NAZWA")).toString();
        const int staryOkres = IdOkres;
        q_okr->close();
        q_okr->params().set(QStringLiteral("ID_SPOLKI"), spolka);
        q_okr->open();
        // Example: with period 7 current, a company that also has period 7 keeps it without a
        // message. A company without it moves to its first period, and when that period differs
        // the clerk is told the old and new names.
        if (!(staryOkres && q_okr->locate(QStringLiteral("ID_OKRES"), Value(staryOkres)))) {
            q_okr->first();
            IdOkres = idWiersza(q_okr, "ID_OKRES");
            if (IdOkres && IdOkres != staryOkres)
                ui::MessageDlg(
                    dokumenty::KomunikatZmianyOkresu(staraNazwa, q_okr->value(QStringLiteral("NAZWA")).toString()),
                    ui::DlgType::Information, {ui::Ok});
        }
        if (!q_okr->isEmpty())
            ustawDaty(q_okr->value(QStringLiteral("DATA_OD")).toDate(),
                      q_okr->value(QStringLiteral("DATA_DO")).toDate());
        pokazOkres();
    }
    // The member list first, so that the list is read once for the new company; a hidden
    // one is read for it when shown.
    if (panelPlatnikow())
        otworzPlatnikow();
    else
        q_kth->close();
    otworzDokumenty();
}

// The payers panel is shown exactly when "all members" is unticked.
bool Tform_dok::panelPlatnikow() const { return !cbx_czy_all_kth->isChecked(); }

void Tform_dok::otworzPlatnikow()
{
    // Its first row is not a choice of the clerk's: the list is not read again for it.
    const QScopedValueRollback wstrzymaj(m_wstrzymaj, true);
    q_kth->close();
    q_kth->params().set(QStringLiteral("ID_SPOLKI"), idWiersza(q_spolki, "ID_SPOLKI"));
    q_kth->open();
}

void Tform_dok::ustawPudelka(const QVector<QCheckBox*>& grupa, bool stan)
{
    chronione(
        [&] {
            // The flag is held while the boxes change, then the list is read once for the whole
            // group.
            m_wstrzymaj = true;
            for (QCheckBox* c : grupa)
                c->setChecked(stan);
            m_wstrzymaj = false;
            otworzDokumenty();
            DBGrid1->setFocus();
        },
        opisBledu);
}

void Tform_dok::przedOdswiezeniem()
{
    const int spolka = idWiersza(q_spolki, "ID_SPOLKI");
    // The flag is held while the companies are reread and the cursor returned, so the scroll does
    // not run zmianaSpolki. The list parameters are set here without reading.
    m_wstrzymaj = true;
    q_spolki->refresh();
    if (spolka)
        q_spolki->locate(QStringLiteral("ID_SPOLKI"), Value(spolka));
    m_wstrzymaj = false;
    q_dok->params() = dokumenty::ParametryListyDokumentow(idWiersza(q_spolki, "ID_SPOLKI"), IdOkres, e_data_od->date(),
                                                          e_data_do->date(), filtr());
}

void Tform_dok::AC_OkrExecute()
{
    const std::optional<WybranyOkres> o = okna::wybierzOkres(this, kontekst(), idWiersza(q_okr, "ID_OKRES"));
    if (!o)
        return;
    // A period the company has no rates row for is not taken: the previous one stays.
    if (!q_okr->locate(QStringLiteral("ID_OKRES"), Value(o->idOkres))) {
        // The previous period is located again so the cursor and IdOkres agree.
        q_okr->locate(QStringLiteral("ID_OKRES"), Value(IdOkres));
        return;
    }
    IdOkres = o->idOkres;
    ustawDaty(q_okr->value(QStringLiteral("DATA_OD")).toDate(), q_okr->value(QStringLiteral("DATA_DO")).toDate());
    pokazOkres();
    otworzDokumenty();
}

void Tform_dok::AC_DataOkExecute() { otworzDokumenty(); }

void Tform_dok::sortujTytulem(ui::DbGrid* siatka, int kolumna)
{
    Dataset* d = siatka->dataset();
    const QString pole = siatka->columnField(kolumna);
    if (!d || !d->isActive() || pole.isEmpty())
        return;
    // Toggles the order. A column not already ascending gets ":A;" and an ascending one gets
    // ":D;". For example, a first click on NAZWA1 gives "NAZWA1:A;" and a second gives
    // "NAZWA1:D;".
    const bool rosnaco = !d->indexFieldNames().contains(pole + QStringLiteral(":A"));
    d->setIndexFieldNames(pole + (rosnaco ? QStringLiteral(":A;") : QStringLiteral(":D;")));
    // Every title goes back to its field label in plain weight before the chosen one is marked.
    for (int c = 0; c < siatka->columns().size(); ++c) {
        const int i = d->fieldIndex(siatka->columnField(c));
        siatka->setColumnTitle(c, i >= 0 ? d->fields()[i].displayLabel : siatka->columnField(c));
        siatka->setColumnTitleBold(c, false);
    }
    // A descending column gets "(*)" after its title, and the sorted column is set bold.
    if (!rosnaco)
        siatka->setColumnTitle(kolumna, siatka->columns()[kolumna].title + QStringLiteral("(*)"));
    siatka->setColumnTitleBold(kolumna, true);
}

void Tform_dok::AC_SortujExecute()
{
    if (!oknoSortowania)
        return;
    QWidget* f = focusWidget();
    // The sort dialog acts on the grid that has focus: the companies grid, or the documents by
    // default. The payers grid gets no dialog.
    if (f && (f == DBGrid_spolki || DBGrid_spolki->isAncestorOf(f)))
        oknoSortowania(this, q_spolki, DBGrid_spolki);
    else if (f && (f == DBGrid3 || DBGrid3->isAncestorOf(f)))
        return;
    else
        oknoSortowania(this, q_dok, DBGrid1);
    pokazLicznik();
}

void Tform_dok::drukuj(const std::function<void(dokumenty::DrukDokumentow&)>& co)
{
    TDM_Raporty* raporty = kontekst().raportyDruku();
    // Nothing prints without the report module or with an empty list.
    if (!raporty || q_dok->rowCount() == 0)
        return;
    const int id = idWiersza(q_dok, "ID_DOK");
    try {
        // Each print runs in a unit of its own, committed only if the whole print succeeds. Any
        // exception is shown as a message and the window carries on.
        UnitOfWork druku(*m_conn);
        dokumenty::DrukDokumentow druk(kontekst(), *raporty, druku.transaction(), this);
        co(druk);
        druku.commit();
    } catch (const std::exception& e) {
        ui::ShowMessage(QString::fromUtf8(e.what()));
    }
    // The document that was current before printing is found again, since a print may move the
    // list's cursor.
    if (id > 0)
        q_dok->locate(QStringLiteral("ID_DOK"), Value(id));
}

void Tform_dok::AC_PokazExecute()
{
    if (!oknoDokumentu || idWiersza(q_dok, "ID_DOK") < 1)
        return;
    oknoDokumentu(*this, TrybEdycji::Pokaz, idWiersza(q_dok, "ID_DOK"), {});
    // The list is read again after the document window closes.
    odswiez();
}

void Tform_dok::AC_PoprawExecute()
{
    if (!oknoDokumentu)
        return;
    // A closed period refuses the change before the key is checked.
    if (okresZamkniety()) {
        ui::ShowMessage(dokumenty::komunikatOkresu::kModyfikacja);
        return;
    }
    const int id = idWiersza(q_dok, "ID_DOK");
    if (id < 1)
        return;
    oknoDokumentu(*this, TrybEdycji::Popraw, id, {});
    odswiez();
    // Returns to the changed document after the reread.
    q_dok->locate(QStringLiteral("ID_DOK"), Value(id));
}

void Tform_dok::AC_DodajExecute()
{
    if (!oknoDokumentu)
        return;
    if (okresZamkniety()) {
        ui::ShowMessage(dokumenty::komunikatOkresu::kWprowadzanie);
        return;
    }
    std::unique_ptr<Tform_lista_typ_dok> p(new Tform_lista_typ_dok(kontekst(), this));
    // Only the document types of group 1 are offered.
    p->IdDokGrupy = 1;
    ui::execModal(p.get());
    if (!p->Wybrano)
        return;
    // The chosen type goes in the opening data and the key is null.
    oknoDokumentu(*this, TrybEdycji::Dodaj, Value(), {.idDokTyp = p->IdDokTyp});
    odswiez();
}

void Tform_dok::AC_UsunExecute()
{
    const int id = idWiersza(q_dok, "ID_DOK");
    if (id < 1)
        return;
    const QString nr = q_dok->value(QStringLiteral("NR_PELNY")).toString();
    if (ui::MessageBox(dokumenty::PytanieUsuniecia(nr), QStringLiteral("Pytanie"),
                       ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION)
        != ui::IDYES)
        return;
    // The next row's key is taken before deleting, so the cursor can land there after the reread.
    q_dok->next();
    const int nastepny = idWiersza(q_dok, "ID_DOK");
    // Committed at once in a transaction of its own: nothing later brings it back.
    const int wynik = dokumenty::UsunDokument(*m_conn, id);
    // A positive result is a refusal: the cursor goes back to the document, the reason is shown,
    // and the list is not read again.
    if (wynik > 0) {
        q_dok->locate(QStringLiteral("ID_DOK"), Value(id));
        ui::MessageBox(dokumenty::KomunikatUsuniecia(wynik, nr), QStringLiteral("Informacja"),
                       ui::MB_OK | ui::MB_ICONINFORMATION);
        return;
    }
    // After a deletion the list is read again, and the following document, if there was one,
    // becomes current.
    q_dok->refresh();
    if (nastepny)
        q_dok->locate(QStringLiteral("ID_DOK"), Value(nastepny));
    pokazLicznik();
}

void Tform_dok::AC_RozepnijSplatyExecute()
{
    if (okresZamkniety()) {
        ui::ShowMessage(dokumenty::komunikatOkresu::kModyfikacja);
        return;
    }
    const int id = idWiersza(q_dok, "ID_DOK");
    if (id < 1 || !oknoDokumentu)
        return;
    try {
        // The document window's own unpinning, so both ways in take back the same;
        // it commits it on its own transaction.
        oknoDokumentu(*this, TrybEdycji::Pokaz, id, {.rozepnijSplaty = true});
        // The list is read again so the unpinned payments show, then the cursor goes back to the
        // document.
        q_dok->refresh();
        q_dok->locate(QStringLiteral("ID_DOK"), Value(id));
    } catch (const std::exception& e) {
        // A database error shows its own text; any other exception shows what().
        const auto* db = dynamic_cast<const DbError*>(&e);
        ui::MessageDlg(QStringLiteral("Błąd !!!\n\n") + (db ? db->text() : QString::fromUtf8(e.what())),
                       ui::DlgType::Error, {ui::Ok});
    }
}

// The runs ask no permission of their own: "Generowanie dokumentów" gates nothing,
// and the register is already behind "Dokumenty".
void Tform_dok::AC_Gen_SklExecute()
{
    // The run needs both a company and a period.
    if (q_spolki->isEmpty() || q_okr->isEmpty())
        return;
    const QString spolka = q_spolki->value(QStringLiteral("NAZWA1")).toString();
    const QString okres = q_okr->value(QStringLiteral("NAZWA")).toString();
    if (ui::MessageDlg(
            QStringLiteral("Czy wygenerować dokumenty składek dla wszystkich nierozliczonych działek?.\n\nSpółka: ")
                + spolka + QStringLiteral("\nOkres: ") + okres,
            ui::DlgType::Confirmation, {ui::Yes, ui::No})
        != ui::Yes)
        return;
    // Checked after the confirmation, so the message can name the closed period.
    if (okresZamkniety()) {
        ui::MessageDlg(QStringLiteral("Okres: ") + okres
                           + QStringLiteral(" jest ZAMKNIĘTY.\n\nGenerowanie składek zablokowane."),
                       ui::DlgType::Information, {ui::Ok});
        return;
    }
    dokumenty::GenerowanieSkladek gen(*m_conn);
    std::unique_ptr<Tform_param_gen_skl> d(new Tform_param_gen_skl(kontekst(), this));
    // The template names fill the dialog's list, and the first is preselected when there are any.
    const auto szablony = gen.szablony();
    d->IdDekretow = szablony.id;
    d->cbx_dekret->addItems(szablony.nazwy);
    if (d->cbx_dekret->count())
        d->cbx_dekret->setCurrentIndex(0);

    const QDate od = q_okr->value(QStringLiteral("DATA_OD")).toDate();
    const int dz = q_spolki->value(QStringLiteral("DATA_ODS_DZ")).toInt();
    const int mc = q_spolki->value(QStringLiteral("DATA_ODS_MC")).toInt();
    // The interest date is derived from the period's year and the company's day and month. When no
    // date results, the run stops with an error naming them. The same date also prefills the
    // payment date.
    const std::optional<QDate> ods = dokumenty::DataOdsetekSpolki(od.year(), dz, mc);
    if (!ods) {
        ui::MessageDlg(dokumenty::KomunikatZlejDatyOdsetek(spolka, od.year(), dz, mc), ui::DlgType::Error, {ui::Ok});
        return;
    }
    // The document date starts as today.
    d->e_data_dok->setText(Tform_param_gen_skl::tekstDaty(QDate::currentDate()));
    d->e_data_ods->setText(Tform_param_gen_skl::tekstDaty(*ods));
    d->e_data_plat->setText(Tform_param_gen_skl::tekstDaty(*ods));
    if (ui::execModal(d.get()) != QDialog::Accepted)
        return;

    dokumenty::ParametrySkladek p;
    p.idSpolki = q_spolki->value(QStringLiteral("ID_SPOLKI")).toInt();
    p.idOkres = q_okr->value(QStringLiteral("ID_OKRES")).toInt();
    const std::tuple<QLineEdit*, QDate*, const char*> daty[]
        = {{d->e_data_dok, &p.dataDok, "Datę utworzonych dokumentów"},
           {d->e_data_plat, &p.dataPlatnosci, "Datę płatności dokumentów"},
           {d->e_data_ods, &p.dataOdsetek, "Datę naliczania odsetek"}};
    // Each date is read back from its text after the dialog. The first one that fails stops the
    // run with its label in the message, so no run starts with a bad date.
    for (const auto& [pole, cel, etykieta] : daty) {
        const OdczytDaty v = odczytajDate(pole->text(), QString::fromUtf8(etykieta), true);
        if (!v) {
            ui::MessageDlg(dokumenty::OdmowaPrzerwania(v.blad, QStringLiteral("składek")), ui::DlgType::Error,
                           {ui::Ok});
            return;
        }
        *cel = v.data;
    }
    p.idDekret = d->wybranyDekret();

    // The run, which refuses first in its own unit: the window's actions wait; the bar
    // shows the members walked.
    dokumenty::GenerowanieSkladek::Wynik w;
    // The lambda runs the generation in generuj's unit and returns whether it was stopped. The
    // closing message with the document count appears only when generuj returns true.
    const bool doKonca = generuj(QStringLiteral("składek"), [&](UnitOfWork& u, const auto& postep) {
        w = gen.generuj(u, p, postep);
        return w.przerwano;
    });
    if (doKonca)
        ui::MessageDlg(dokumenty::GenerowanieSkladek::komunikatKonca(w.dokumenty), ui::DlgType::Information, {ui::Ok});
}
