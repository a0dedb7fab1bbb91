/*
 * Builds a filter for a list from up to 20 condition rows, each made of a field, a condition, a
 * value and flags, plus the connector to the next row and bracket counts. The rows' controls are
 * created on demand in the scroll box's contents widget and live in the Wiersze array. Used rows
 * are always the leading ones, because rows are only added at the first free slot and only freed
 * all at once. Picking a stored name reloads the rows from FiltryZapisane. "OK" resolves field
 * names, builds the filter texts, stores them when "Zapisz do bazy" is ticked, and shows the
 * result in e_filtr.
 */
#include "window/Fm_filtr.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Messages.h"
#include "window/CzesciWyboru.h"
#include <QAction>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

namespace {

// Property carrying a control's number: a row's controls carry row + 1, and the "add condition"
// actions carry 0 for "lub" and 1 for "i".
const char* kTag = "tag";

// Gives 0 both for a null object and for one without the property, so 0 never names a row.
int tagOf(const QObject* o) { return o ? o->property(kTag).toInt() : 0; }

} // namespace

Tform_filtr::Tform_filtr(Kontekst& k, QWidget* owner, Dataset* zapytanie, ui::DbGrid* kolumny,
                         const QString& nazwaFormy, const QString& nazwaSiatki)
    : QDialog(owner)
{
    build();
    // Every slot starts free: its pointers are null, so wUzyciu() is false.
    for (WierszWarunku& w : Wiersze)
        w = WierszWarunku {};
    Zapytanie = zapytanie;
    Kolumny = kolumny;
    NazwaFormy = nazwaFormy;
    NazwaSiatki = nazwaSiatki;
    IdFiltru = 0;
    // Without an ORVEN connection the name list stays empty and a store only reports an error.
    m_conn = k.orven;
    WersjaProgramu
        = k.ustawienia.wersjaProgramu.isEmpty() ? QCoreApplication::applicationVersion() : k.ustawienia.wersjaProgramu;
    // Comes after Zapytanie and Kolumny are set and after build(), because the row fills its field
    // list from etykietyKolumn() and is placed in m_tlo.
    utworzWiersz(0); // row 0 leaves the scroll range as it is
    FormCreate();
}

Tform_filtr::~Tform_filtr() = default;

void Tform_filtr::build()
{
    setObjectName(QStringLiteral("form_filtr"));
    setWindowTitle(QStringLiteral("form_filtr"));
    resize(776, 388);

    QWidget* top = budujNaglowek();
    QWidget* bar = budujPasekWarunkow();
    budujPrzewijanie();
    QWidget* line = budujPodglad();
    QWidget* bottom = budujPrzyciski();

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(top);
    lay->addWidget(bar);
    // Only the scroll box takes the spare height (stretch 1); the other bars keep their own sizes.
    lay->addWidget(ScrollBox1, 1);
    lay->addWidget(line);
    lay->addWidget(bottom);
}

QWidget* Tform_filtr::budujNaglowek()
{
    auto* top = new QWidget(this);
    auto* topLay = new QHBoxLayout(top);
    topLay->addWidget(new QLabel(QStringLiteral("Nazwa filtru"), top));
    cbx_filtry = new QComboBox(top);
    cbx_filtry->setObjectName(QStringLiteral("cbx_filtry"));
    cbx_filtry->setEditable(true);
    cbx_filtry->setCompleter(nullptr);
    // NoInsert keeps the combo's items index-for-index with IdentyfikatoryFiltrow, which
    // cbx_filtrySelect relies on; a typed name would otherwise become an item without an id.
    cbx_filtry->setInsertPolicy(QComboBox::NoInsert);
    // Typing a name and pressing Enter must not load the filter of that name: only a pick does.
    cbx_filtry->setDuplicatesEnabled(true);
    cbx_filtry->setMinimumWidth(380);
    topLay->addWidget(cbx_filtry, 1);
    cbx_zapisz = new QCheckBox(QStringLiteral("Zapisz do bazy"), top);
    cbx_zapisz->setObjectName(QStringLiteral("cbx_zapisz"));
    topLay->addWidget(cbx_zapisz);
    // activated fires only on a user's pick, so the setCurrentIndex calls in FormCreate load
    // nothing.
    connect(cbx_filtry, qOverload<int>(&QComboBox::activated), this, [this](int i) { cbx_filtrySelect(i); });
    return top;
}

QWidget* Tform_filtr::budujPasekWarunkow()
{
    auto* bar = new QWidget(this);
    auto* barLay = new QVBoxLayout(bar);
    barLay->setContentsMargins(3, 0, 3, 0);
    auto* buttons = new QHBoxLayout;
    // Each action also gets a tool button; its tag tells the shared "add condition" handler which
    // connector to write.
    auto addAction = [&](QAction*& a, const char* name, const QString& caption, int tag, auto handler) {
        a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setProperty(kTag, tag);
        connect(a, &QAction::triggered, this, handler);
        auto* b = new QToolButton(bar);
        b->setDefaultAction(a);
        b->setFocusPolicy(Qt::NoFocus); // the focus stays on the row last used
        buttons->addWidget(b);
    };
    // Both "add condition" actions call the same handler with themselves as the sender; only their
    // tags (0 and 1) differ.
    addAction(AC_DodajWarunek_LUB, "AC_DodajWarunek_LUB", QStringLiteral("Dodaj poziom warunku (lub)"), 0,
              [this] { AC_DodajWarunek_LUBExecute(AC_DodajWarunek_LUB); });
    addAction(AC_DodajWarunek_I, "AC_DodajWarunek_I", QStringLiteral("Dodaj poziom warunku (i)"), 1,
              [this] { AC_DodajWarunek_LUBExecute(AC_DodajWarunek_I); });
    addAction(AC_DodajNawiasOtw, "AC_DodajNawiasOtw", QStringLiteral("Dodaj ("), 0,
              [this] { AC_DodajNawiasOtwExecute(); });
    addAction(AC_DodajNawiasZam, "AC_DodajNawiasZam", QStringLiteral("Dodaj )"), 0,
              [this] { AC_DodajNawiasZamExecute(); });
    addAction(AC_UsunNazwiasOtw, "AC_UsunNazwiasOtw", QStringLiteral("Usuń ("), 0,
              [this] { AC_UsunNazwiasOtwExecute(); });
    addAction(AC_UsunNazwiasZam, "AC_UsunNazwiasZam", QStringLiteral("Usuń )"), 0,
              [this] { AC_UsunNazwiasZamExecute(); });
    buttons->addStretch(1);
    barLay->addLayout(buttons);
    auto* headings = new QWidget(bar);
    headings->setFixedHeight(16);
    // Headings are placed at the same left edges as the row controls in utworzWiersz (3, 239, 359)
    // so they line up with the columns.
    auto heading = [&](const QString& t, int left) {
        auto* l = new QLabel(t, headings);
        l->move(left, 0);
    };
    heading(QStringLiteral("Pele tabeli"), 3);
    heading(QStringLiteral("Warunek"), 239);
    heading(QStringLiteral("Wartość"), 359);
    barLay->addWidget(headings);
    return bar;
}

void Tform_filtr::budujPrzewijanie()
{
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // With the contents not resized by the scroll box, the height that ustawZakres gives m_tlo is
    // what scrolls.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tlo = new QWidget;
    m_tlo->resize(760, 60);
    // The scroll area takes ownership of m_tlo, which was created without a parent.
    ScrollBox1->setWidget(m_tlo);
}

QWidget* Tform_filtr::budujPodglad()
{
    auto* line = new QWidget(this);
    auto* lineLay = new QHBoxLayout(line);
    Button1 = new QPushButton(QStringLiteral("Pokaż filtr"), line);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    e_filtr = new QLineEdit(line);
    e_filtr->setObjectName(QStringLiteral("e_filtr"));
    // The filter text stays hidden until "Pokaż filtr" or "OK" fills it.
    e_filtr->setVisible(false);
    lineLay->addWidget(Button1);
    lineLay->addWidget(e_filtr, 1);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    return line;
}

QWidget* Tform_filtr::budujPrzyciski()
{
    auto* bottom = new QWidget(this);
    auto* bottomLay = new QHBoxLayout(bottom);
    bottomLay->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), bottom);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("Anuluj"), bottom);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    bottomLay->addWidget(BitBtn1);
    bottomLay->addWidget(BitBtn2);
    // The window closes with OK whatever happens while the filter is built and stored.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        chronione([this] { BitBtn1Click(); });
        done(QDialog::Accepted);
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    return bottom;
}

QStringList Tform_filtr::etykietyKolumn() const
{
    QStringList out;
    if (!Kolumny)
        return out;
    for (const auto& c : Kolumny->columns()) {
        const int i = Zapytanie ? Zapytanie->fieldIndex(c.field) : -1;
        // A column whose field is missing from the query, or every column when there is no query,
        // is captioned by its grid title. With no grid the list is empty, so each row's field list
        // is empty too.
        out << (i >= 0 ? Zapytanie->fields()[i].displayLabel : c.title);
    }
    return out;
}

void Tform_filtr::ustawZakres(int n)
{
    // Example: n = 2 gives a range of 122, while the contents become 2*47+47 = 141 tall, enough
    // for row 2's labels, which end at 97+28+13 = 138.
    ZakresPrzewijania = n * kWysokoscWiersza + 28;
    // The contents also cover the last row's labels below the range.
    m_tlo->resize(m_tlo->width(), std::max(ZakresPrzewijania, n * kWysokoscWiersza + 3 + 44));
}

void Tform_filtr::utworzWiersz(int n)
{
    WierszWarunku& w = Wiersze[n];
    // Placed in the scroll box's contents, so its scroll position needs no correction.
    const int top = n * kWysokoscWiersza + 3;
    // Tags start at 1 so that 0 (no property) never points at row 0.
    const int tag = n + 1;
    auto place = [&](QWidget* c, const QString& name, int left, int t, int width, int height) {
        // Row 2's controls are named cbx_pole_2, cbx_warunek_2 and so on.
        c->setObjectName(name + QString::number(n));
        c->setProperty(kTag, tag);
        // A caption wider in this face than the laid-out width widens its box.
        if (qobject_cast<QAbstractButton*>(c))
            width = std::max(width, c->sizeHint().width());
        c->setGeometry(left, t, width, height);
    };
    w.Pole = new QComboBox(m_tlo);
    place(w.Pole, QStringLiteral("cbx_pole_"), 3, top, 230, 21);
    w.Pole->addItems(etykietyKolumn());
    // No field is chosen at first; such a row is skipped by name resolution and by the store.
    w.Pole->setCurrentIndex(-1);
    w.Warunek = new QComboBox(m_tlo);
    place(w.Warunek, QStringLiteral("cbx_warunek_"), 239, top, 114, 21);
    w.Warunek->addItems(warunkiFiltru());
    w.Warunek->setCurrentIndex(0);
    QComboBox* warunek = w.Warunek;
    // The combo's pointer is captured so the handler finds its row through the combo's tag.
    connect(warunek, qOverload<int>(&QComboBox::activated), this, [this, warunek] { cbx_warunek_1Select(warunek); });
    w.Wartosc = new QLineEdit(m_tlo);
    place(w.Wartosc, QStringLiteral("e_wartosc_"), 359, top, 326, 21);
    w.Zapytaj = new QCheckBox(QStringLiteral("Zapytaj"), m_tlo);
    place(w.Zapytaj, QStringLiteral("chb_zapytaj_"), 691, top + 2, 59, 17);
    w.EtykietaLacznika = new QLabel(m_tlo);
    place(w.EtykietaLacznika, QStringLiteral("l_oper_"), 3, top + 28, 59, 13);
    w.EtykietaNawiasow = new QLabel(QStringLiteral("[warunek%1]").arg(n + 1), m_tlo);
    place(w.EtykietaNawiasow, QStringLiteral("l_nawias_"), 239, top + 28, 59, 13);
    w.WSrodku = new QCheckBox(QStringLiteral("W środku"), m_tlo);
    place(w.WSrodku, QStringLiteral("chb_w_srodku_"), 611, top + 26, 80, 17);
    // Kept out of the show loop below, so it stays hidden until "Maska" is chosen.
    w.WSrodku->setVisible(false);
    // Children added to a widget that is already shown stay hidden until shown explicitly, which
    // matters for rows added while the dialog is open.
    for (QWidget* c : {static_cast<QWidget*>(w.Pole), static_cast<QWidget*>(w.Warunek),
                       static_cast<QWidget*>(w.Wartosc), static_cast<QWidget*>(w.Zapytaj),
                       static_cast<QWidget*>(w.EtykietaLacznika), static_cast<QWidget*>(w.EtykietaNawiasow)})
        c->show();
}

void Tform_filtr::zwolnijWiersze()
{
    // delete on a null pointer does nothing, so free rows pass through unharmed; the reset clears
    // the connector, the bracket counts and the resolved field name.
    for (WierszWarunku& w : Wiersze) {
        delete w.Pole;
        delete w.Warunek;
        delete w.Wartosc;
        delete w.Zapytaj;
        delete w.EtykietaLacznika;
        delete w.EtykietaNawiasow;
        delete w.WSrodku;
        w = WierszWarunku {};
    }
}

void Tform_filtr::FormCreate()
{
    cbx_filtry->clear();
    cbx_filtry->setEditText(QString());
    IdentyfikatoryFiltrow.clear();
    if (!m_conn)
        return;
    // Item i of the combo and entry i of IdentyfikatoryFiltrow describe the same stored filter.
    for (const NazwaFiltru& f : FiltryZapisane(*m_conn).listaNazw(NazwaFormy, NazwaSiatki)) {
        cbx_filtry->addItem(f.nazwa);
        IdentyfikatoryFiltrow << f.id;
    }
    // Ends with nothing picked and an empty name, so a new filter starts unnamed.
    cbx_filtry->setCurrentIndex(-1);
    cbx_filtry->setEditText(QString());
}

void Tform_filtr::cbx_filtrySelect(int index)
{
    if (index < 0 || index >= IdentyfikatoryFiltrow.size() || !m_conn)
        return;
    // The id is kept even if the load below fails, and zapisz later passes it to the store.
    IdFiltru = IdentyfikatoryFiltrow[index];
    QVector<PozycjaFiltru> poz;
    try {
        poz = FiltryZapisane(*m_conn).pozycje(IdFiltru);
    } catch (const DbError& e) {
        // On a failed read the current rows are kept untouched.
        pokazBladBazy(e, e.text());
        return;
    }
    zwolnijWiersze();
    if (poz.isEmpty()) {
        // A stored filter without positions leaves a single blank row.
        utworzWiersz(0);
        return;
    }
    // The builder never stores more than 20 conditions; further ones are not loaded.
    const int n = std::min<int>(poz.size(), kWierszy);
    for (int r = 0; r < n; ++r) {
        const PozycjaFiltru& p = poz[r];
        utworzWiersz(r);
        WierszWarunku& w = Wiersze[r];
        int chosen = -1;
        for (int i = 0; i < w.Pole->count(); ++i)
            if (w.Pole->itemText(i) == p.nazwaPola)
                chosen = i; // the last equal caption
        w.Pole->setCurrentIndex(chosen);
        // A stored condition number outside the list leaves nothing chosen; wierszFiltru and
        // zapisz read that as condition 0.
        w.Warunek->setCurrentIndex(p.idWarunku >= 0 && p.idWarunku < w.Warunek->count() ? p.idWarunku : -1);
        w.Wartosc->setText(p.wartosc);
        w.Zapytaj->setChecked(p.zapytaj);
        // Any stored connector other than 1 or 2 is read as none.
        w.Lacznik = p.lacznik == 1 || p.lacznik == 2 ? p.lacznik : 0;
        w.EtykietaLacznika->setText(w.Lacznik == 2       ? QStringLiteral("i")
                                        : w.Lacznik == 1 ? QStringLiteral("lub")
                                                         : QString());
        w.NawiasyOtw = p.nawiasyOtw;
        w.NawiasyZam = p.nawiasyZam;
        w.EtykietaNawiasow->setText(etykietaNawiasow(r + 1, p.nawiasyOtw, p.nawiasyZam, false));
        w.WSrodku->setChecked(p.wSrodku);
        w.WSrodku->setVisible(w.Warunek->currentText() == QLatin1String("Maska"));
        // Called for each row loaded, so the range ends up sized for the last one.
        ustawZakres(r);
    }
    // Shows the picked name, which zapisz passes as the filter's name.
    cbx_filtry->setEditText(cbx_filtry->itemText(index));
}

void Tform_filtr::cbx_warunek_1Select(QObject* sender)
{
    auto* combo = qobject_cast<QComboBox*>(sender);
    if (!combo)
        return;
    // A tag of 3, for example, points at row 2.
    const int n = tagOf(combo) - 1;
    if (n < 0 || n >= kWierszy || !Wiersze[n].WSrodku)
        return;
    Wiersze[n].WSrodku->setVisible(combo->currentText() == QLatin1String("Maska"));
}

void Tform_filtr::AC_DodajWarunek_LUBExecute(QAction* sender)
{
    int n = -1;
    // Used rows are contiguous from row 0, so the first free slot comes right after the last used
    // row.
    for (int i = 0; i < kWierszy; ++i)
        if (!Wiersze[i].wUzyciu()) {
            n = i;
            break;
        }
    if (n < 0) {
        ui::ShowMessage(
            QStringLiteral("Ilość zdefiniowanych warunków osiągnęła maksimum.\nDodawanie warunków niemożliwe."));
        return;
    }
    // Example: rows 0 and 1 used and "Dodaj poziom warunku (i)" clicked: row 1 gets connector 2
    // with label "i", and row 2 is created at top 97.
    if (n > 0) {
        WierszWarunku& prev = Wiersze[n - 1];
        const bool i = tagOf(sender) == 1;
        prev.Lacznik = i ? 2 : 1;
        prev.EtykietaLacznika->setText(i ? QStringLiteral("i") : QStringLiteral("lub"));
    }
    utworzWiersz(n);
    ustawZakres(n);
}

void Tform_filtr::nawias(bool otwierajacy, int zmiana)
{
    // The tool buttons take no focus, so the focus widget is still the row control last used, and
    // its tag names the row.
    const int tag = tagOf(focusWidget());
    if (tag <= 0 || tag > kWierszy || !Wiersze[tag - 1].wUzyciu()) {
        ui::ShowMessage(QStringLiteral("Ustaw kursot na wybranym warunku"));
        return;
    }
    WierszWarunku& w = Wiersze[tag - 1];
    int& count = otwierajacy ? w.NawiasyOtw : w.NawiasyZam;
    // Example: with the focus in e_wartosc_1 (tag 2) and one "(" set, "Dodaj (" makes it 2 on row
    // 1. A removal at 0 leaves the count at 0.
    if (zmiana > 0)
        ++count;
    else if (count > 0)
        --count;
    w.EtykietaNawiasow->setText(etykietaNawiasow(tag, w.NawiasyOtw, w.NawiasyZam, true));
}

void Tform_filtr::AC_DodajNawiasOtwExecute() { nawias(true, 1); }
void Tform_filtr::AC_DodajNawiasZamExecute() { nawias(false, 1); }
void Tform_filtr::AC_UsunNazwiasOtwExecute() { nawias(true, -1); }
void Tform_filtr::AC_UsunNazwiasZamExecute() { nawias(false, -1); }

WierszFiltru Tform_filtr::wierszFiltru(int n) const
{
    const WierszWarunku& w = Wiersze[n];
    WierszFiltru f;
    // Empty when no field is chosen; NazwaPola holds whatever name the last "OK" resolved for the
    // row.
    f.etykieta = w.Pole->currentIndex() >= 0 ? w.Pole->currentText() : QString();
    f.nazwaPola = w.NazwaPola;
    f.warunek = std::max(0, w.Warunek->currentIndex());
    f.wartosc = w.Wartosc->text();
    f.zapytaj = w.Zapytaj->isChecked();
    f.wSrodku = w.WSrodku->isChecked();
    f.lacznik = w.Lacznik;
    f.nawiasyOtw = w.NawiasyOtw;
    f.nawiasyZam = w.NawiasyZam;
    return f;
}

QVector<WierszFiltru> Tform_filtr::wierszeWUzyciu() const
{
    QVector<WierszFiltru> out;
    // Rows come in order, so the built filter follows the rows top to bottom.
    for (int n = 0; n < kWierszy; ++n)
        if (Wiersze[n].wUzyciu())
            out << wierszFiltru(n);
    return out;
}

void Tform_filtr::Button1Click()
{
    e_filtr->setText(podgladFiltru(wierszeWUzyciu()));
    e_filtr->setVisible(true);
}

void Tform_filtr::BitBtn1Click()
{
    // Field names are resolved over every field of the query, not only the grid's.
    for (WierszWarunku& w : Wiersze) {
        if (!w.wUzyciu() || w.Pole->currentIndex() < 0 || !Zapytanie)
            continue;
        const QString name = poleOEtykiecie(Zapytanie->fields(), w.Pole->currentText());
        if (!name.isEmpty())
            w.NazwaPola = name;
    }
    const TekstyFiltru t = zbudujFiltr(wierszeWUzyciu());
    e_filtr->setVisible(true);
    // Stores the text meant for saving (zapisany) before showing the returned text (zwracany).
    if (cbx_zapisz->isChecked())
        zapisz(t.zapisany);
    e_filtr->setText(t.zwracany);
}

void Tform_filtr::zapisz(const QString& tekst)
{
    QVector<PozycjaFiltru> poz;
    for (const WierszWarunku& w : Wiersze) {
        // Positions are listed in row order, skipping rows with no field chosen, so a position's
        // number can be lower than its row's.
        if (!w.wUzyciu() || w.Pole->currentIndex() < 0)
            continue;
        PozycjaFiltru p;
        p.nazwaPola = w.Pole->currentText();
        // Without a resolved name the position's field is stored as "PUSTE".
        p.pole = w.NazwaPola.isEmpty() ? QStringLiteral("PUSTE") : w.NazwaPola;
        p.lacznik = w.Lacznik;
        p.nawiasyOtw = w.NawiasyOtw;
        p.nawiasyZam = w.NawiasyZam;
        p.idWarunku = std::max(0, w.Warunek->currentIndex());
        p.wartosc = w.Wartosc->text();
        p.zapytaj = w.Zapytaj->isChecked();
        p.wSrodku = w.WSrodku->isChecked();
        poz << p;
    }
    // A failed store leaves nothing behind; the filter is still applied.
    try {
        if (!m_conn)
            throw DbError(QStringLiteral("Brak połączenia z bazą danych."));
        // The name is the combo's current text, whether picked or typed; IdFiltru is 0 unless a
        // stored filter was picked.
        FiltryZapisane(*m_conn).zapisz(IdFiltru, cbx_filtry->currentText(), tekst, WersjaProgramu, NazwaFormy,
                                       NazwaSiatki, poz);
    } catch (const Error& e) {
        ui::ShowMessage(QStringLiteral("Filtr nie został zapisany do bazy.\n") + e.text());
    }
}
