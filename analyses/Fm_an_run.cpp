/*
 * A window listing analysis groups, the active analyses of the chosen group and the active reports
 * of the chosen analysis. The lists are read on the UDX_SYS connection and filtered by IdKth. The
 * three datasets form a chain: a move in the group set reopens the analysis set for that group,
 * and a move in the analysis set refills the description memo and reopens the report set.
 * FormActivate refreshes the read transaction and walks the whole chain from the top. A run, from
 * the context menu or a double-click on the analysis or report grid, creates a fresh engine wired
 * to the program's parameter window and result browser.
 */
#include "analyses/Fm_an_run.h"
#include "window/CzesciWyboru.h"
#include "window/PracaZdarzen.h"
#include "analyses/rules/Dm_analizy.h"
#include "analyses/rules/OpisNiepowodzenia.h"
#include "analyses/Fm_getparamwej.h"
#include "analyses/Fm_wynik.h"
#include "analyses/SilnikAnalizy.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::analizy;
using namespace orven::okna;
using namespace orven::wspolne;

namespace {

// When ID_KTH is -1000, the CASE compares ak.id_kth with itself, so every analysis link whose
// id_kth is not NULL passes. Any other value keeps only analyses linked to that id. Through the
// inner joins, a group appears only when it has at least one such analysis.
const QString kSqlGrupy = QStringLiteral(
    "select\nag.*\nfrom def_an_gr ag\njoin def_an a on (a.id_an_gr = ag.id_an_gr)\njoin def_an_kth ak on (ak.id_an = a.id_an)\n"
    "where (case when :ID_KTH = -1000 then ak.id_kth else :ID_KTH end = ak.id_kth)\ngroup by ag.id_an_gr, ag.grupa\norder by ag.grupa");
// def_an_kth is LEFT JOINed, but the CASE test is false for a NULL ak.id_kth, so an analysis with
// no link still drops out. The GROUP BY folds the duplicate rows an analysis linked several times
// produces when the filter is off.
const QString kSqlAnalizy = QStringLiteral(
    "select\na.id_an, a.nazwa, a.opis, atp.typ\nfrom def_an a\nleft join def_an_typ atp on (atp.id_an_typ = a.id_an_typ)\n"
    "left join def_an_kth ak on (ak.id_an = a.id_an)\nwhere\n(a.id_an_gr = :ID_AN_GR) and\n"
    "(case when :ID_KTH = -1000 then ak.id_kth else :ID_KTH end = ak.id_kth) and\na.aktywna = 1\n"
    "group by a.id_an, a.nazwa, a.opis, atp.typ\norder by a.nazwa");
// Only active reports are read, and with no ORDER BY they come in whatever order the database
// returns them.
const QString kSqlRaporty = QStringLiteral(
    "select\ndar.id_an_raport,\ndar.nazwa_rap\nfrom def_an_raporty dar\nwhere dar.id_an = :ID_AN and dar.aktywny = 1");

// Builds one splitter pane with no margins: a caption, the grid taking all spare height, and an
// optional widget under the grid.
QWidget* naglowek(const QString& tekst, QWidget* siatka, QWidget* pod = nullptr)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(tekst, w));
    l->addWidget(siatka, 1);
    if (pod)
        l->addWidget(pod);
    return w;
}

ui::DbGrid* siatka(QWidget* rodzic, const char* nazwa)
{
    auto* g = new ui::DbGrid(rodzic);
    g->setObjectName(QString::fromLatin1(nazwa));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

} // namespace

Tform_an_run::Tform_an_run(Kontekst& k, QWidget* owner, int idKth) : QWidget(owner), IdKth(idKth), m_k(k)
{
    // Checked before anything is built, so a missing connection throws out of the constructor and
    // the window is never constructed.
    if (!k.udxSys)
        throw DbError(QStringLiteral("Brak połączenia z bazą UDX_SYS."));
    setWindowTitle(QStringLiteral("Analizy UDX"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    // All three datasets run on this one read transaction, set as their session just below.
    m_odczyt = std::make_unique<ReadTransaction>(*k.udxSys);
    m_zdarzenia = new okna::PracaZdarzen(this);
    q_an_gr = new Dataset(this);
    q_an = new Dataset(this);
    q_an_rap = new Dataset(this);
    for (auto [ds, sql] :
         {std::pair {q_an_gr, kSqlGrupy}, std::pair {q_an, kSqlAnalizy}, std::pair {q_an_rap, kSqlRaporty}}) {
        ds->setSession(&m_odczyt->transaction());
        ds->setSql(sql);
    }
    auto* gora = new QWidget(this);
    gora->setFixedHeight(41);
    BitBtn1 = new QPushButton(QStringLiteral("Importuj analizę UDX"), gora);
    BitBtn1->hide();
    DBGrid1 = siatka(this, "DBGrid1");
    DBGrid2 = siatka(this, "DBGrid2");
    DBGrid3 = siatka(this, "DBGrid3");
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setReadOnly(true);
    DBMemo1->setFixedHeight(42);
    auto* podzial = new QSplitter(this);
    podzial->addWidget(naglowek(QStringLiteral("  Grupa analiz"), DBGrid1));
    podzial->addWidget(naglowek(QStringLiteral("  Analizy"), DBGrid2, DBMemo1));
    podzial->addWidget(naglowek(QStringLiteral("  Raporty"), DBGrid3));
    podzial->setSizes({280, 500, 292});
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(gora);
    l->addWidget(podzial, 1);

    auto* run = new QAction(QStringLiteral("Uruchom"), this);
    run->setObjectName(QStringLiteral("ACT_RUN"));
    connect(run, &QAction::triggered, this, [this] { ACT_RUNExecute(); });
    auto* imp = new QAction(QStringLiteral("Importuj analizę UDX"), this);
    imp->setObjectName(QStringLiteral("ACT_Imp_AN"));
    connect(imp, &QAction::triggered, this, [this] { ACT_Imp_ANExecute(); });
    connect(BitBtn1, &QPushButton::clicked, imp, &QAction::trigger);
    // Only the analysis and report grids carry the run action and the double-click run; the group
    // grid has neither.
    for (auto* g : {DBGrid2, DBGrid3}) {
        g->setContextMenuPolicy(Qt::ActionsContextMenu);
        g->addAction(run);
        connect(g, &QAbstractItemView::doubleClicked, this, [this] { ACT_RUNExecute(); });
    }
    // afterScroll drives the chain: a new current group requeries the analyses, and a new current
    // analysis requeries the memo and the reports.
    connect(q_an_gr, &Dataset::afterScroll, this, chroniony([this] { q_an_grAfterOpen(); }));
    connect(q_an, &Dataset::afterScroll, this, chroniony([this] { q_anAfterOpen(); }));
    FormActivate();
    QTimer::singleShot(0, this, [this] { m_swiezo = false; });
}

Tform_an_run::~Tform_an_run() = default;

bool Tform_an_run::event(QEvent* e)
{
    // Also each time a box over the window is closed: quiet, or the box would come back.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && !m_swiezo)
        m_zdarzenia->wykonaj(QStringLiteral("FormActivate"), m_k.udxSys, [this] { FormActivate(); });
    return QWidget::event(e);
}

void Tform_an_run::FormActivate()
{
    // Refreshing the transaction first lets the reopened sets below read current data rather than
    // what the window saw at its last activation.
    m_odczyt->refresh();
    q_an_gr->params().set(QStringLiteral("ID_KTH"), Value(std::int64_t(IdKth)));
    // Grid columns are set only on the first open; later activations refresh the set and leave the
    // grid layout as it is. The same pattern repeats for the analysis and report sets.
    const bool bylo = q_an_gr->isActive();
    q_an_gr->refreshOrOpen();
    if (!bylo) {
        DBGrid1->setDataset(q_an_gr);
        DBGrid1->setColumns({{QStringLiteral("GRUPA"), QStringLiteral("Grupa"), 250, false}});
    }
    // Walks the rest of the chain explicitly, so the analysis and report lists are requeried along
    // with this refresh.
    q_an_grAfterOpen();
}

void Tform_an_run::q_an_grAfterOpen()
{
    q_an->params().set(QStringLiteral("ID_KTH"), Value(std::int64_t(IdKth)));
    // An empty group list binds a typed NULL, and a.id_an_gr = NULL matches nothing, so the
    // analysis list empties instead of keeping the previous group's rows.
    q_an->params().set(QStringLiteral("ID_AN_GR"),
                       q_an_gr->isEmpty() ? Value::null(FieldType::Integer)
                                          : q_an_gr->value(QStringLiteral("ID_AN_GR")));
    const bool bylo = q_an->isActive();
    q_an->refreshOrOpen();
    if (!bylo) {
        DBGrid2->setDataset(q_an);
        DBGrid2->setColumns({{QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 300, false},
                             {QStringLiteral("TYP"), QStringLiteral("Typ"), 120, false},
                             {QStringLiteral("ID_AN"), QStringLiteral("ID_AN"), 60, false}});
    }
    q_anAfterOpen();
}

void Tform_an_run::q_anAfterOpen()
{
    // The memo and the report filter both follow the current analysis. With no analysis the memo
    // clears and the NULL id empties the report list.
    DBMemo1->setPlainText(q_an->isEmpty() ? QString() : q_an->value(QStringLiteral("OPIS")).toString());
    q_an_rap->params().set(QStringLiteral("ID_AN"),
                           q_an->isEmpty() ? Value::null(FieldType::Integer) : q_an->value(QStringLiteral("ID_AN")));
    const bool bylo = q_an_rap->isActive();
    q_an_rap->refreshOrOpen();
    if (!bylo) {
        DBGrid3->setDataset(q_an_rap);
        DBGrid3->setColumns({{QStringLiteral("NAZWA_RAP"), QStringLiteral("Nazwa"), 212, false},
                             {QStringLiteral("ID_AN_RAPORT"), QStringLiteral("ID_AN_RAPORT"), 60, false}});
    }
}

bool Tform_an_run::ACT_RUNExecute()
{
    // An empty list gives id 0, and the run below is still started with that value.
    const int idAn = q_an->isEmpty() ? 0 : q_an->value(QStringLiteral("ID_AN")).toInt();
    const int idRap = q_an_rap->isEmpty() ? 0 : q_an_rap->value(QStringLiteral("ID_AN_RAPORT")).toInt();
    // The program's windows as the engine's seams for this run.
    ObslugaParametrowOkna parametry(m_k);
    PrzegladarkaOkna przegladarka(m_k);
    // Declared after the two seams so it is destroyed before them; the engine is handed raw
    // pointers to both below.
    std::unique_ptr<TDM_An> an;
    try {
        // A new engine for every run, owned by this function. If creating it throws, the error is
        // shown and the run is abandoned.
        an = UtworzSilnik(m_k, this);
    } catch (const std::exception& e) {
        ui::ShowException(QString::fromUtf8(e.what()));
        return false;
    }
    an->ustawObslugeParametrow(&parametry);
    an->ustawPrzegladarkeWyniku(&przegladarka);
    // The log is shared with the engine's other hosts, which know no user of this program: 0.
    if (!an->Uruchom(
            {.idAnalizy = idAn, .idRaportu = idRap, .tryb = TrybUruchomienia::OknoParametrow, .idUzytkownika = 0})) {
        // The engine may already have shown its error; pokazany keeps the same text from appearing
        // twice.
        const OpisNiepowodzenia& opis = an->opisNiepowodzenia();
        if (!opis.pokazany)
            ui::MessageDlg(opis.tekst, opis.szczegoly, ui::DlgType::Error, {ui::Ok});
        return false;
    }
    return true;
}

void Tform_an_run::ACT_Imp_ANExecute() { ui::ShowMessage(QStringLiteral("W opracowaniu")); }
