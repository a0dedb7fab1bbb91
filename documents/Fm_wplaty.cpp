/*
 * Builds the read-only payments dialog: three datasets on the caller's session, two grids and a
 * printout bound to the same datasets, so the report prints the rows the grids show. The caller
 * opens q_wplaty and q_dane_pom. Each scroll or data change of q_wplaty reopens q_roz for the
 * current payment's ID_DOK, so the lower grid follows the upper one. The destructor saves the
 * grids' layout and closes the datasets.
 */
#include "Fm_wplaty.h"
#include "window/KontekstOkien.h"
#include "documents/rules/Rozrachunki.h"
#include "platform/data/DisplayText.h"
#include "platform/report/Report.h"
#include "window/DbControls.h"
#include "window/UslugiOkien.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

// Q_INIT_RESOURCE has to be used at global namespace scope, so it sits in this free function
// instead of inside the constructor.
static void initWplatyReports() { Q_INIT_RESOURCE(reports); }

Tform_wplaty::Tform_wplaty(Kontekst& k, QWidget* owner, SqlSession* sesja) : QDialog(owner), m_k(k)
{
    // Must run before loadFromFile below, which reads the report layout from this resource.
    initWplatyReports();
    setObjectName(QStringLiteral("form_wplaty"));
    setWindowTitle(QStringLiteral("Wpłaty kontrahenta"));
    // Each dataset is a child of the dialog and gets its name, the caller's session and its SQL;
    // none is opened here.
    auto zbior = [this, sesja](const char* nazwa, const QString& sql) {
        auto* d = new Dataset(this);
        d->setObjectName(QString::fromLatin1(nazwa));
        d->setSession(sesja);
        d->setSql(sql);
        return d;
    };
    q_wplaty = zbior("q_wplaty", dokumenty::SqlWplaty());
    q_roz = zbior("q_roz", dokumenty::SqlWplatyRozliczenia());
    q_dane_pom = zbior("q_dane_pom", dokumenty::SqlDanePomocnicze());
    q_wplaty->setDisplayFormat({"KWOTA", "KWOTA_DO_ROZL"}, QStringLiteral("# ### ##0.00zł"));
    q_roz->setDisplayFormat({"KWOTA", "KWOTA_DOK", "KWOTA_DO_ROZL"}, QStringLiteral("# ### ##0.00zł"));
    // Both signals reopen q_roz, so it follows q_wplaty when the current row moves and when the
    // payments' data change.
    connect(q_wplaty, &Dataset::afterScroll, this, &Tform_wplaty::otworzRozliczenia);
    connect(q_wplaty, &Dataset::dataChanged, this, &Tform_wplaty::otworzRozliczenia);

    m_naglowek = new QWidget(this);
    new QHBoxLayout(m_naglowek);

    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(q_wplaty);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setColumns({{"ROZLICZENIA", QStringLiteral("Stan rozlicz."), 80, false},
                         {"OKRES", QStringLiteral("Okres"), 60, false},
                         {"KOD", QStringLiteral("Typ dok."), 50, false},
                         {"NR_DOK", QStringLiteral("Nr dok."), 80, false},
                         {"S_DATA_DOK", QStringLiteral("Data dok."), 80, false},
                         {"KWOTA", QStringLiteral("Wpłacona kwota"), 100, false},
                         {"KWOTA_DO_ROZL", QStringLiteral("Pozostało do rozlicz."), 110, false},
                         {"DOTYCZY", QStringLiteral("Dotyczy"), 100, false}});
    okna::KolorujTypDokumentu(DBGrid1);
    DBGrid2 = new ui::DbGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataset(q_roz);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setColumns({{"ROZLICZENIA", QStringLiteral("Stan rozlicz."), 80, false},
                         {"SDATA_ROZ", QStringLiteral("Data rozlicz."), 80, false},
                         {"KWOTA", QStringLiteral("Kwota rozliczona"), 100, false},
                         {"KOD", QStringLiteral("Typ dok."), 50, false},
                         {"DOK_NR", QStringLiteral("Nr dok."), 80, false},
                         {"SDATA_DOK", QStringLiteral("Data dok."), 80, false},
                         {"KWOTA_DOK", QStringLiteral("Kwota dokumentu"), 100, false},
                         {"KWOTA_DO_ROZL", QStringLiteral("Pozostało do rozliczenia"), 120, false},
                         {"DOTYCZY", QStringLiteral("Dotyczy"), 100, false}});
    okna::KolorujTypDokumentu(DBGrid2);

    BitBtn1 = new QPushButton(QStringLiteral("Drukuj"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    // The layout comes from the embedded resource. Each dataset is bound under a frxDB_ name;
    // changing one of these names breaks the report's link to that dataset.
    frxRep_wplaty = new wydruk::Report(this);
    frxRep_wplaty->setObjectName(QStringLiteral("frxRep_wplaty"));
    frxRep_wplaty->loadFromFile(QStringLiteral(":/reports/frxRep_wplaty.orep"));
    frxRep_wplaty->bindDataset(QStringLiteral("frxDB_q_wplaty"), q_wplaty);
    frxRep_wplaty->bindDataset(QStringLiteral("frxDB_q_roz"), q_roz);
    frxRep_wplaty->bindDataset(QStringLiteral("frxDB_q_dane_pom"), q_dane_pom);

    // Payments above, settlements below. The splitter gets the stretch, so the header and the
    // button keep their natural height.
    auto* siatki = new QSplitter(Qt::Vertical, this);
    siatki->addWidget(DBGrid1);
    siatki->addWidget(DBGrid2);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_naglowek);
    lay->addWidget(siatki, 1);
    lay->addWidget(BitBtn1, 0, Qt::AlignRight);
    resize(900, 600);
    // Runs last, once both grids exist. The destructor saves the layout again with
    // zapiszUkladSiatek.
    okna::wczytajUkladSiatek(m_k, this);
}

Tform_wplaty::~Tform_wplaty()
{
    // The destructor body runs before QObject deletes the child grids, so they still exist while
    // their layout is saved.
    okna::zapiszUkladSiatek(m_k, this);
    // otworzRozliczenia returns early on an inactive q_wplaty, so closing q_wplaty here does not
    // reopen q_roz.
    for (Dataset* d : {q_roz, q_wplaty, q_dane_pom})
        d->close();
}

// Adds a new pair of fields on every call, because the header layout is never cleared. Both fields
// are bound to the caller's dataset, so they follow that dataset's current row.
void Tform_wplaty::ustawNaglowek(Dataset* kontrahenci)
{
    auto* lay = m_naglowek->layout();
    m_nazwisko = new DbEdit(kontrahenci, QStringLiteral("NAZWISKO_IMIE"), m_naglowek);
    m_nazwisko->setObjectName(QStringLiteral("l_nazwisko_imie"));
    m_nazwisko->setReadOnly(true);
    QFont f = m_nazwisko->font();
    f.setBold(true);
    m_nazwisko->setFont(f);
    m_numer = new DbEdit(kontrahenci, QStringLiteral("ID_KONTRAH"), m_naglowek);
    m_numer->setObjectName(QStringLiteral("l_id_kontrah"));
    m_numer->setReadOnly(true);
    m_numer->setMaximumWidth(90);
    lay->addWidget(m_nazwisko);
    lay->addWidget(m_numer);
}

void Tform_wplaty::otworzRozliczenia()
{
    // The signals can fire before the caller has opened q_wplaty; q_roz then stays closed.
    if (!q_wplaty->isActive())
        return;
    // With no payments, ID_DOK is set to 0 instead of being read from a row that does not exist.
    q_roz->params().set(QStringLiteral("ID_DOK"),
                        q_wplaty->isEmpty() ? Value(0) : Value(q_wplaty->value(QStringLiteral("ID_DOK")).toInt64()));
    q_roz->open();
}

void Tform_wplaty::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs on every show, after the base class has handled the event.
    okna::ustawFormatke(m_k, this, true);
}

void Tform_wplaty::BitBtn1Click(bool przygotujTylko)
{
    // prepare() builds the report without opening the preview; showReport below opens the preview.
    if (przygotujTylko) {
        frxRep_wplaty->prepare();
        return;
    }
    frxRep_wplaty->showReport(this);
}
