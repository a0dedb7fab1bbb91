/*
 * Builds the result window: a toolbar, one tab per dataset with a read-only grid and its
 * description, a refresh progress bar, and a bottom panel with scroll buttons and the close
 * button. DodajZakladke creates each page. Its query overload picks the caption and colour
 * expressions, then either fits the columns at once or queues the grid in m_szerokosciPozniej
 * until its tab is shown. Toolbar actions work on aktywnaSiatka, the grid that holds the focus,
 * and do nothing when no grid has it. Timer1 clicks "Odśwież" once per interval while Timer2 moves
 * the bar, and done stops both and records the current page's tag, which PrzegladarkaOkna::pokaz
 * returns as the chosen tab.
 */
#include "analyses/Fm_wynik.h"
#include "common/OdczytPol.h"
#include "common/Odmowa.h"
#include "window/CzesciWyboru.h"
#include "analyses/Fm_wynikfiltr.h"
#include "analyses/rules/WidokWyniku.h"
#include "window/Fm_sort.h"
#include "window/Fm_zlicz.h"
#include "window/KontekstOkien.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QColor>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

using namespace orven;
using namespace orven::analizy;
using namespace orven::okna;
using namespace orven::wspolne;

Tform_wynik::Tform_wynik(Kontekst& k, QWidget* owner) : QDialog(owner), m_k(k)
{
    setObjectName(QStringLiteral("form_wynik"));
    setWindowTitle(QStringLiteral("Wynik analizy"));
    resize(900, 600);
    budujPasekNarzedzi();
    PageControl1 = new QTabWidget(this);
    // Takes the first queued grid whose page has just become current, fits it and removes it from
    // the queue, so each page is measured at most once.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        for (qsizetype i = 0; i < m_szerokosciPozniej.size(); ++i)
            if (m_szerokosciPozniej[i]->parentWidget() == PageControl1->currentWidget()) {
                DopasujKolumny(m_szerokosciPozniej.takeAt(i));
                return;
            }
    });
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    budujPanelPrzewijania();
    budujUklad();
    Timer1 = new QTimer(this);
    // Matches the default "10" typed in e_interwal; SpeedButton7Click sets the interval again from
    // the typed value before starting.
    Timer1->setInterval(10000);
    Timer2 = new QTimer(this);
    polaczAkcje();
    budujOknoZapisu();
}

QPushButton* Tform_wynik::przycisk(const QString& napis, const char* nazwa)
{
    // The buttons take no focus, so a click leaves the focus in the grid; aktywnaSiatka finds the
    // grid through the focus, and a focused button would make every toolbar action find none.
    // Without autoDefault, Enter does not press them.
    auto* b = new QPushButton(napis, this);
    b->setObjectName(QString::fromLatin1(nazwa));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void Tform_wynik::budujPasekNarzedzi()
{
    SpeedButton1 = przycisk(QStringLiteral("Kopiuj"), "SpeedButton1");
    SpeedButton2 = przycisk(QStringLiteral("Sortuj"), "SpeedButton2");
    SpeedButton3 = przycisk(QStringLiteral("Zlicz"), "SpeedButton3");
    SpeedButton4 = przycisk(QStringLiteral("Zapisz"), "SpeedButton4");
    SpeedButton5 = przycisk(QStringLiteral("Odśwież"), "SpeedButton5");
    SpeedButton6 = przycisk(QStringLiteral("Filtruj"), "SpeedButton6");
    cbx_pomin_nagl_csv = new QCheckBox(QStringLiteral("Pomiń nagłówek w pliku CSV"), this);
    // The caption is built from the same "10" that e_interwal starts with.
    SpeedButton7 = przycisk(OdswiezanieAuto::napisWlacz(QStringLiteral("10")), "SpeedButton7");
    e_interwal = new QLineEdit(QStringLiteral("10"), this);
    e_interwal->setObjectName(QStringLiteral("e_interwal"));
    // Every key stays as typed: an interval that is no whole number is refused when it is started.
    e_interwal->setMaximumWidth(50);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* gora = new QHBoxLayout(Panel2);
    gora->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w :
         {static_cast<QWidget*>(SpeedButton1), static_cast<QWidget*>(SpeedButton2), static_cast<QWidget*>(SpeedButton3),
          static_cast<QWidget*>(SpeedButton4), static_cast<QWidget*>(SpeedButton5), static_cast<QWidget*>(SpeedButton6),
          static_cast<QWidget*>(cbx_pomin_nagl_csv), static_cast<QWidget*>(SpeedButton7),
          static_cast<QWidget*>(e_interwal)})
        gora->addWidget(w);
    gora->addStretch();
}

void Tform_wynik::budujPanelPrzewijania()
{
    sp_up = przycisk(QStringLiteral("Up"), "sp_up");
    sp_dn = przycisk(QStringLiteral("Dn"), "sp_dn");
    sp_l = przycisk(QStringLiteral("<-"), "sp_l");
    sp_r = przycisk(QStringLiteral("->"), "sp_r");
    sp_auto = przycisk(QStringLiteral("A on"), "sp_auto");
    BitBtn1 = przycisk(QStringLiteral("Zamknij"), "BitBtn1");
    // In the normal layout only BitBtn1 is visible; UstawKolektor shows these.
    for (auto* b : {sp_up, sp_dn, sp_l, sp_r, sp_auto})
        b->hide();
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The buttons are moved into Panel1 so that the hand placement in ulozPanel1 is relative to
    // the panel.
    for (auto* b : {sp_up, sp_dn, sp_l, sp_r, sp_auto, BitBtn1})
        b->setParent(Panel1);
    auto* dol = new QHBoxLayout(Panel1);
    dol->setContentsMargins(0, 0, 0, 0);
    for (auto* b : {sp_up, sp_dn, sp_l, sp_r, sp_auto})
        dol->addWidget(b);
    dol->addStretch();
    dol->addWidget(BitBtn1);
}

void Tform_wynik::budujUklad()
{
    StatusBar1 = new QLabel(this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Panel2);
    l->addWidget(PageControl1, 1);
    l->addWidget(ProgressBar1);
    l->addWidget(Panel1);
    // Through this filter a resize of Panel1 places the buttons again in the collector layout.
    Panel1->installEventFilter(this);
    l->addWidget(StatusBar1);
}

void Tform_wynik::polaczAkcje()
{
    connect(SpeedButton1, &QPushButton::clicked, this, chroniony([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QPushButton::clicked, this, chroniony([this] { SpeedButton2Click(); }));
    connect(SpeedButton3, &QPushButton::clicked, this, chroniony([this] { SpeedButton3Click(); }));
    connect(SpeedButton4, &QPushButton::clicked, this, chroniony([this] { SpeedButton4Click(); }));
    connect(SpeedButton5, &QPushButton::clicked, this, chroniony([this] {
                // A zero counter makes Timer2Timer start the bar again at 1 on its next tick;
                // odswiez is empty when no engine has set it, and then only the counter is reset.
                LicznikPostepu = 0;
                if (odswiez)
                    odswiez();
            }));
    connect(SpeedButton6, &QPushButton::clicked, this, chroniony([this] { SpeedButton6Click(); }));
    connect(SpeedButton7, &QPushButton::clicked, this, chroniony([this] { SpeedButton7Click(); }));
    // The collector button toggles the same refresh, so both captions always change together.
    connect(sp_auto, &QPushButton::clicked, this, chroniony([this] { SpeedButton7Click(); }));
    // Each automatic refresh is a simulated click and runs the same handler as a manual one.
    connect(Timer1, &QTimer::timeout, SpeedButton5, &QPushButton::click);
    connect(Timer2, &QTimer::timeout, this, &Tform_wynik::Timer2Timer);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // Moves the dataset cursor of the focused grid; the button takes no focus, so the grid keeps
    // it between clicks.
    connect(sp_up, &QPushButton::clicked, this, [this] {
        if (auto* g = aktywnaSiatka())
            g->dataset()->prior();
    });
    connect(sp_dn, &QPushButton::clicked, this, [this] {
        if (auto* g = aktywnaSiatka())
            g->dataset()->next();
    });
    connect(sp_l, &QPushButton::clicked, this, &Tform_wynik::sp_lClick);
    connect(sp_r, &QPushButton::clicked, this, &Tform_wynik::sp_rClick);
}

void Tform_wynik::budujOknoZapisu()
{
    SaveDialog1 = new QFileDialog(this, QStringLiteral("Zapisz tabelę do pliku CSV"));
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setNameFilters({QStringLiteral("Pliki CSV (*.csv)"), QStringLiteral("Plik TXT (*.txt)")});
    // A name typed without an extension gets the chosen filter's.
    SaveDialog1->setDefaultSuffix(QStringLiteral("csv"));
    // Example: with "Plik TXT (*.txt)" chosen, a typed name "raport" is saved as "raport.txt".
    connect(SaveDialog1, &QFileDialog::filterSelected, SaveDialog1, [this](const QString& filtr) {
        SaveDialog1->setDefaultSuffix(filtr.contains(QLatin1String("*.txt")) ? QStringLiteral("txt")
                                                                             : QStringLiteral("csv"));
    });
    // An empty result means cancelled, and SpeedButton4Click then writes nothing.
    wybierzPlik = [this] {
        if (ui::execModal(SaveDialog1) != QDialog::Accepted)
            return QString();
        return SaveDialog1->selectedFiles().value(0);
    };
}

Tform_wynik::~Tform_wynik() = default;

ui::DbGrid* Tform_wynik::DodajZakladke(const WynikDoPokazania& wynik, int indeks)
{
    auto& z = *wynik.zapytania.at(size_t(indeks));
    const bool kolory = z.CZY_WARUNEK_KOLORU;
    // NAZWA_WYS is the caption only for the first page and only when it is not empty; otherwise
    // NAZWA_Q is used. The colour expressions are passed only when CZY_WARUNEK_KOLORU is set.
    ui::DbGrid* g
        = DodajZakladke(z.dane.get(), siatki.isEmpty() && !z.NAZWA_WYS.isEmpty() ? z.NAZWA_WYS : z.NAZWA_Q, z.OPIS,
                        indeks, kolory ? z.WARUNEK_KOLORU : QString(), kolory ? z.WARUNEK_KOLORU_CZ : QString());
    // A page behind the first is fitted as it is first shown: measuring every text of a
    // large result costs, and the clerk sees the first page first.
    if (z.AUTO_SZER_KOL && PageControl1->currentWidget() == g->parentWidget())
        DopasujKolumny(g);
    else if (z.AUTO_SZER_KOL)
        m_szerokosciPozniej << g;
    return g;
}

namespace {
// A copy of the font that shares nothing with it: a plain copy shares the loaded font
// data, which two threads must not fill at once. The style name set and put back
// detaches the copy and leaves its request as it was.
QFont osobnaKopia(const QFont& f)
{
    QFont kopia = f;
    const QString styl = f.styleName();
    kopia.setStyleName(styl + QLatin1Char('-'));
    kopia.setStyleName(styl);
    return kopia;
}
} // namespace

void Tform_wynik::DopasujKolumny(ui::DbGrid* g)
{
    QVector<KolumnaWyniku> kolumny;
    for (const auto& c : g->columns())
        kolumny << KolumnaWyniku {c.field, c.title};
    // A font caches what it has loaded in the thread that uses it: each worker measures
    // with its own copy of the grid's font, the same font.
    QVector<std::function<int(const QString&)>> mierniki;
    // At least one measurer is made even when the reported thread count is below 1; the shared_ptr
    // keeps each metrics object alive as long as any copy of its function.
    for (int i = 0; i < std::max(1, QThread::idealThreadCount()); ++i) {
        auto fm = std::make_shared<const QFontMetrics>(osobnaKopia(g->font()));
        mierniki << [fm](const QString& t) { return fm->horizontalAdvance(t); };
    }
    // Widths are computed from the dataset's texts for each column, in the grid's column order.
    const QVector<int> w = SzerokosciKolumn(*g->dataset(), kolumny, mierniki);
    for (int i = 0; i < w.size(); ++i)
        g->setColumnWidth(i, w[i]);
}

void Tform_wynik::przesunKolumne(int krok)
{
    ui::DbGrid* g = aktywnaSiatka();
    if (!g || !g->model())
        return;
    const QModelIndex biezacy = g->currentIndex();
    // With no current cell the dataset's record number is used, clamped so that -1 (no record)
    // becomes row 0.
    const int wiersz = biezacy.isValid() ? biezacy.row() : std::max(0, g->dataset()->recNo());
    const int kolumna = KolumnaObok(g->selectedColumn(), krok, g->model()->columnCount());
    g->setCurrentIndex(g->model()->index(wiersz, kolumna));
}

void Tform_wynik::sp_lClick() { przesunKolumne(-1); }
void Tform_wynik::sp_rClick() { przesunKolumne(1); }

void Tform_wynik::UstawKolektor(int R, int G, int B, int H)
{
    // The grid font and button height are kept for pages added later and for every later placement
    // of the buttons.
    m_kolektor = true;
    m_czcionkaSiatki = G;
    m_wysokoscPrzycisku = H;
    Panel2->hide();
    QFont f = font();
    f.setPointSize(R);
    setFont(f);
    for (auto* b : {sp_up, sp_dn, sp_l, sp_r, sp_auto, BitBtn1}) {
        QFont fb = b->font();
        fb.setPointSize(B);
        b->setFont(fb);
        b->show();
    }
    // The buttons are placed by hand from here on (the panel's resize places them).
    delete Panel1->layout();
    // Example: H = 60 gives a 70-pixel panel, 5 pixels above and below a button.
    Panel1->setFixedHeight(H + 10);
    for (ui::DbGrid* g : siatki)
        naKolektor(g);
    ulozPanel1();
    // Maximising resizes Panel1, and the event filter then places the buttons again at the full
    // width.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void Tform_wynik::naKolektor(ui::DbGrid* g)
{
    QFont f = g->font();
    f.setPointSize(m_czcionkaSiatki);
    g->setFont(f);
    g->horizontalHeader()->setFont(f);
    // The description boxes are hidden so that in this layout the grid takes the whole page.
    if (QWidget* strona = g->parentWidget())
        for (auto* memo : strona->findChildren<QPlainTextEdit*>())
            memo->hide();
}

void Tform_wynik::ulozPanel1()
{
    const QFontMetrics fm(font());
    // The layout is computed from the panel width, the button height and the text widths in the
    // window's font, which UstawKolektor set to size R.
    const UkladKolektora u = PoliczUkladKolektora(Panel1->width(), m_wysokoscPrzycisku,
                                                  [&fm](const QString& t) { return fm.horizontalAdvance(t); });
    sp_up->setGeometry(u.up);
    sp_dn->setGeometry(u.dn);
    sp_l->setGeometry(u.lewo);
    sp_r->setGeometry(u.prawo);
    sp_auto->setGeometry(u.autoOdsw);
    BitBtn1->setGeometry(u.zamknij);
}

ui::DbGrid* Tform_wynik::DodajZakladke(Dataset* dane, const QString& tytul, const QString& opis, int indeks,
                                       const QString& warunekTla, const QString& warunekCzcionki)
{
    const int n = int(siatki.size());
    auto* strona = new QWidget;
    // The first page is named TabSheet1/DBGrid1/Memo1, later ones STR_n/DBG_n/memo_n, where n
    // counts the pages already added. The tag on the page is read by done as WybranaZakladka.
    strona->setObjectName(n == 0 ? QStringLiteral("TabSheet1") : QStringLiteral("STR_") + QString::number(n));
    strona->setProperty("tag", indeks);
    auto* g = new ui::DbGrid(strona);
    g->setObjectName(n == 0 ? QStringLiteral("DBGrid1") : QStringLiteral("DBG_") + QString::number(n));
    g->setProperty("tag", indeks);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    g->setDataset(dane);
    QVector<ui::DbGrid::Column> kolumny;
    for (const auto& f : dane->fields())
        kolumny << ui::DbGrid::Column {f.name, f.displayLabel.isEmpty() ? f.name : f.displayLabel, 100, false};
    g->setColumns(kolumny);
    auto* memo = new QPlainTextEdit(opis, strona);
    memo->setObjectName(n == 0 ? QStringLiteral("Memo1") : QStringLiteral("memo_") + QString::number(n));
    memo->setReadOnly(true);
    memo->setFixedHeight(40);
    auto* l = new QVBoxLayout(strona);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(g, 1);
    l->addWidget(memo);
    // Only the first page is captioned with tytul; later pages show their object name, e.g.
    // "STR_1".
    PageControl1->addTab(strona, n == 0 ? tytul : strona->objectName());
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu copies the display text of the grid's current cell.
    connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& p) {
        QMenu m(this);
        m.addAction(QStringLiteral("Kopiuj wartość"), this, [g] {
            const QModelIndex i = g->currentIndex();
            if (i.isValid())
                QApplication::clipboard()->setText(g->model()->data(i, Qt::DisplayRole).toString());
        });
        m.exec(g->viewport()->mapToGlobal(p));
    });
    // A double click closes the dialog as accepted through done, which records the current page's
    // tag; this is the row choice.
    connect(g, &QAbstractItemView::doubleClicked, this, [this] { done(QDialog::Accepted); });
    // A click starts a new incremental search.
    connect(g, &QAbstractItemView::clicked, this, [this] {
        SzukanyTekst.clear();
        StatusBar1->clear();
    });
    connect(g, &ui::DbGrid::titleClicked, this, [this, g](int k) { tytulKlikniety(g, k); });
    g->installEventFilter(this);
    siatki << g;
    // Pages added after UstawKolektor get the collector font here; pages that already existed get
    // it in UstawKolektor's loop.
    if (m_kolektor)
        naKolektor(g);
    // Colours need both expressions; with either one empty the grid keeps its default colours.
    if (!warunekTla.isEmpty() && !warunekCzcionki.isEmpty())
        koloruj(g, std::make_unique<RegulaKoloru>(warunekTla, warunekCzcionki, dane->fields()));
    return g;
}

void Tform_wynik::koloruj(ui::DbGrid* g, std::unique_ptr<RegulaKoloru> r)
{
    RegulaKoloru* regula = r.get();
    // m_reguly owns the rule for the window's lifetime because the style callback keeps only the
    // raw pointer.
    m_reguly.push_back(std::move(r));
    auto zglos = [this, regula] {
        // Reported once: the rule is off from now on and cells keep their default colours.
        const QString tekst = QStringLiteral("Błąd warunku koloru: ") + regula->blad();
        // The message is deferred to the event loop so that it is not shown from inside a style
        // callback.
        QTimer::singleShot(0, this, [tekst] { ui::ShowMessage(tekst); });
    };
    // A rule that is already inactive, e.g. because an expression failed, is reported at once and
    // no callback is installed.
    if (!regula->aktywna()) {
        zglos();
        return;
    }
    Dataset* ds = g->dataset();
    g->datasetModel()->cellStyle = [ds, regula, zglos](int wiersz, int, int rola) -> QVariant {
        if (rola != Qt::BackgroundRole && rola != Qt::ForegroundRole)
            return {};
        if (!regula->aktywna() || wiersz < 0 || wiersz >= ds->rowCount())
            return {};
        const auto k = regula->kolory(ds->rowAt(wiersz));
        // Evaluating a row can switch the rule off; this report then fires only once, because
        // every later call returns at the check above.
        if (!regula->aktywna()) {
            zglos();
            return {};
        }
        if (!k)
            return {};
        int r, gg, b;
        // The background or the font colour is chosen by the role and split into red, green and
        // blue.
        rozlozKolor(rola == Qt::BackgroundRole ? k->tlo : k->czcionka, r, gg, b);
        return QBrush(QColor(r, gg, b));
    };
}

ui::DbGrid* Tform_wynik::aktywnaSiatka() const
{
    // A focus widget inside a grid also counts, through isAncestorOf.
    QWidget* f = QApplication::focusWidget();
    for (auto* g : siatki)
        if (f == g || (f && g->isAncestorOf(f)))
            return g;
    return nullptr;
}

static QVector<KolumnaWyniku> kolumnySiatki(ui::DbGrid* g)
{
    QVector<KolumnaWyniku> k;
    for (const auto& c : g->columns())
        k << KolumnaWyniku {c.field, c.title};
    return k;
}

void Tform_wynik::SpeedButton1Click()
{
    auto* g = aktywnaSiatka();
    if (!g)
        return;
    // Only the grid's columns are copied, with their titles and in the grid's order.
    QApplication::clipboard()->setText(tekstSchowka(*g->dataset(), kolumnySiatki(g)));
}

void Tform_wynik::SpeedButton2Click()
{
    auto* g = aktywnaSiatka();
    if (!g)
        return;
    Tform_sort s(this);
    s.WczytajZKluczem(g->dataset(), g, QString());
    ui::execModal(&s);
}

void Tform_wynik::SpeedButton3Click()
{
    Tform_zlicz z(m_k, this);
    // The counting window opens only when Przygotuj returns true.
    if (z.Przygotuj(this))
        ui::execModal(&z);
}

void Tform_wynik::SpeedButton4Click()
{
    auto* g = aktywnaSiatka();
    if (!g)
        return;
    const QString plik = wybierzPlik ? wybierzPlik() : QString();
    if (plik.isEmpty())
        return;
    // The header line is left out when "Pomiń nagłówek w pliku CSV" is checked.
    const QByteArray bajty = plikCsv(linieCsv(*g->dataset(), kolumnySiatki(g), cbx_pomin_nagl_csv->isChecked()));
    QFile f(plik);
    // A short write counts as a failure too; the DbError carries the path and the file's error
    // text.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bajty) != bajty.size())
        throw DbError(QStringLiteral("Nie można zapisać pliku ") + plik + QStringLiteral(": ") + f.errorString());
}

void Tform_wynik::SpeedButton6Click()
{
    auto* g = aktywnaSiatka();
    if (!g)
        return;
    Dataset* ds = g->dataset();
    Tform_wynik_filtr okno(m_k, this);
    okno.Przygotuj(ds, g->columnField(std::max(0, g->selectedColumn())));
    const int wynik = ui::execModal(&okno);
    // The old filter is switched off whatever the answer; a cancel or "Wyłącz filtr" leaves the
    // dataset unfiltered and clears the grid's Filter property.
    ds->setFiltered(false);
    if (wynik != QDialog::Accepted) {
        g->setProperty("Filter", QString());
        return;
    }
    try {
        // The condition is built again from the dialog's field and text; if that throws, the
        // message is shown and the dataset stays unfiltered.
        ds->setRecordFilter(FiltrPola {okno.cbx_field->currentText(), okno.e_filter->text()}.warunek(*ds));
        g->setProperty("Filter", okno.Filtr);
        ds->setFiltered(true);
    } catch (const std::exception& e) {
        ui::ShowMessage(QString::fromUtf8(e.what()));
    }
}

void Tform_wynik::SpeedButton7Click()
{
    // A second press stops both timers, empties the bar and restores both captions.
    if (Timer1->isActive()) {
        Timer1->stop();
        Timer2->stop();
        ProgressBar1->setValue(0);
        SpeedButton7->setText(OdswiezanieAuto::napisWlacz(e_interwal->text()));
        sp_auto->setText(QStringLiteral("A on"));
        return;
    }
    // Text that is no whole number is refused with Odmowa; zero or a negative number does nothing.
    const auto n = OdswiezanieAuto::interwal(e_interwal->text());
    if (!n)
        throw Odmowa(QStringLiteral("'") + wspolne::cytatWpisu(e_interwal->text())
                     + QStringLiteral("' nie jest prawidłową wartością całkowitą"));
    if (*n <= 0)
        return;
    Timer1->setInterval(OdswiezanieAuto::milisekundy(*n));
    SpeedButton7->setText(OdswiezanieAuto::napisWylacz());
    sp_auto->setText(QStringLiteral("A off"));
    // Timer2 moves the bar one step every 100 ms until it reaches the maximum for this interval.
    Timer2->setInterval(100);
    LicznikPostepu = 0;
    ProgressBar1->setMinimum(0);
    ProgressBar1->setMaximum(OdswiezanieAuto::maksimumPaska(*n));
    ProgressBar1->setValue(1);
    Timer2->start();
    Timer1->start();
}

void Tform_wynik::Timer2Timer()
{
    // After a refresh the counter is 0 and the bar starts again at 1; otherwise it grows by one
    // until it stops at its maximum.
    if (LicznikPostepu == 0)
        ProgressBar1->setValue(1);
    else if (ProgressBar1->value() < ProgressBar1->maximum())
        ProgressBar1->setValue(ProgressBar1->value() + 1);
    ++LicznikPostepu;
}

void Tform_wynik::done(int r)
{
    // Stopping the timers keeps a refresh from firing after the window has closed.
    Timer1->stop();
    Timer2->stop();
    if (QWidget* s = PageControl1->currentWidget())
        WybranaZakladka = s->property("tag").toInt();
    QDialog::done(r);
}

void Tform_wynik::tytulKlikniety(ui::DbGrid* g, int kolumna)
{
    Dataset* ds = g->dataset();
    const QString pole = g->columnField(kolumna);
    // Sorting toggles. Example: the first click on KWOTA sets "KWOTA:A;", the next sets
    // "KWOTA:D;", and the third sets ascending again, because ":D" does not contain ":A".
    const bool malejaco = ds->indexFieldNames().contains(pole + QStringLiteral(":A"));
    ds->setIndexFieldNames(pole + (malejaco ? QStringLiteral(":D;") : QStringLiteral(":A;")));
    // Every title is reset to its label and normal weight; only the clicked column is then bold,
    // with "(*)" added when it sorts descending.
    for (int i = 0; i < g->columns().size(); ++i) {
        const int f = ds->fieldIndex(g->columnField(i));
        const auto& d = ds->fields()[f];
        g->setColumnTitle(i, d.displayLabel.isEmpty() ? d.name : d.displayLabel);
        g->setColumnTitleBold(i, false);
    }
    if (malejaco)
        g->setColumnTitle(kolumna, g->columns()[kolumna].title + QStringLiteral("(*)"));
    g->setColumnTitleBold(kolumna, true);
}

bool Tform_wynik::eventFilter(QObject* o, QEvent* e)
{
    // The resize goes on to the base filter; nothing is consumed here.
    if (o == Panel1 && e->type() == QEvent::Resize && m_kolektor)
        ulozPanel1();
    auto* g = qobject_cast<ui::DbGrid*>(o);
    if (g && e->type() == QEvent::FocusIn) {
        SzukanyTekst.clear();
        StatusBar1->clear();
    } else if (g && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Insert shows how many rows are selected; selectedRows counts only rows whose every
        // column is selected.
        if (k->key() == Qt::Key_Insert) {
            ui::ShowMessage(QString::number(g->selectionModel() ? g->selectionModel()->selectedRows().size() : 0));
            return true;
        }
        const QString t = k->text();
        // A printable key extends the search text. Example: "K" then "o" looks for the first row
        // whose text in the selected column starts with "Ko", ignoring case. The key is consumed
        // even when no row matches; any other key ends the search.
        if (!t.isEmpty() && t.at(0).isPrint()) {
            SzukanyTekst += t;
            StatusBar1->setText(SzukanyTekst);
            Dataset* ds = g->dataset();
            const int pole = ds->fieldIndex(g->columnField(std::max(0, g->selectedColumn())));
            // An unknown field (index -1) skips the search.
            for (int w = 0; pole >= 0 && w < ds->rowCount(); ++w)
                if (tekstPola(*ds, w, pole).startsWith(SzukanyTekst, Qt::CaseInsensitive)) {
                    ds->moveTo(w);
                    break;
                }
            return true;
        }
        SzukanyTekst.clear();
        StatusBar1->clear();
    }
    return QDialog::eventFilter(o, e);
}

namespace orven::analizy {

bool PrzegladarkaOkna::pokaz(const WynikDoPokazania& wynik, int& wybranaZakladka)
{
    // The window lives only for this call.
    Tform_wynik okno(m_k, nullptr);
    if (!m_opcje.NapisPrzycisku.isEmpty())
        okno.BitBtn1->setText(m_opcje.NapisPrzycisku);
    // The main query is added first, so it is page 0 and the current page, captioned with
    // NAZWA_WYS and fitted at once.
    okno.DodajZakladke(wynik, wynik.glowny);
    if (m_opcje.kolektor())
        okno.UstawKolektor(m_opcje.RozmiarCzcionki, m_opcje.RozmiarCzcionkiSiatki, m_opcje.RozmiarCzcionkiPrzycisku,
                           m_opcje.WysokoscPrzycisku);
    for (int s : wynik.strony)
        okno.DodajZakladke(wynik, s);
    // The lambda holds references to wynik and the window, which live only during this call; done
    // stops the timers before they are gone.
    okno.odswiez = [&wynik, &okno] {
        wynik.odswiez();
        okno.LicznikPostepu = 0;
    };
    if (ui::execModal(&okno) == QDialog::Accepted) {
        // The chosen tab is the tag of the page that was current when the window was accepted.
        wybranaZakladka = okno.WybranaZakladka;
        return true;
    }
    return false;
}

} // namespace orven::analizy
