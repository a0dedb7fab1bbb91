/*
 * Builds the parameter dialog of an interactive run at run time and reads the values back.
 * ZbudujOknoParametrow places one control per parameter from the top down, chosen by parameter
 * type, and keeps the next free y in a UkladParametrow. It grows the dialog to fit, then places
 * the table checkbox and the buttons. kontrolki holds each parameter's control at that parameter's
 * index, or nullptr for an unhandled type. OdczytajParametry converts each control back to a
 * Value, and ObslugaParametrowOkna repeats the modal dialog until every value converts or the user
 * cancels.
 */
#include "analyses/Fm_getparamwej.h"
#include "common/Odmowa.h"
#include "analyses/Fm_listazr.h"
#include "analyses/KomunikatDuzy.h"
#include "analyses/rules/ParametryObliczane.h"
#include "platform/data/DisplayText.h"
#include "platform/data/DbError.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace orven;
using namespace orven::analizy;
using namespace orven::wspolne;

Tform_get_param_wej::Tform_get_param_wej(Kontekst& k, QWidget* owner, const QString& opis)
    : QDialog(owner), OpisAnalizy(opis), m_k(k)
{
    setObjectName(QStringLiteral("form_get_param_wej"));
    resize(400, 120);
    BitBtn1 = new QPushButton(QStringLiteral("   OK   "), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Informacja o analizie"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setVisible(!opis.isEmpty());
    cbx_rap_tab = new QCheckBox(QStringLiteral("Raport w postaci tabeli"), this);
    cbx_rap_tab->setObjectName(QStringLiteral("cbx_rap_tab"));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // OK accepts without any check; the values are validated afterwards by OdczytajParametry, and
    // a failure there shows the dialog again.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ui::ShowMessage(OpisAnalizy); });
}

namespace orven::analizy {

namespace {

// The layout being built: the parameters stand one under another from the top, `r` is the next free row.
struct UkladParametrow {
    ParametryAnalizy& an;
    const OpcjePrezentacji& opcje;
    Tform_get_param_wej* okno;
    QFontMetrics fm;
    // The font's line height; every vertical step of the layout is derived from it.
    int th;
    // The dialog width, at least the widest parameter name plus 30.
    int w;
    int r = 3;
};

void ustawCzcionkeKolektora(const OpcjePrezentacji& opcje, Tform_get_param_wej* okno)
{
    // The font size changes only when opcje.kolektor() holds; otherwise the dialog keeps its
    // current font.
    if (opcje.kolektor()) {
        QFont f = okno->font();
        f.setPointSize(opcje.RozmiarCzcionki);
        okno->setFont(f);
    }
}

// Starts from the current width, so names can only widen the dialog. For example, width 400 and a
// 420-wide name give 450.
int szerokoscOkna(const ParametryAnalizy& an, const Tform_get_param_wej* okno, const QFontMetrics& fm)
{
    int w = okno->width();
    for (const auto& p : an.parametry)
        w = std::max(w, fm.horizontalAdvance(p.NazwaWyswietlana) + 30);
    return w;
}

void etykieta(const UkladParametrow& u, const QString& tekst)
{
    auto* l = new QLabel(tekst, u.okno);
    l->setGeometry(10, u.r, 200, u.th);
}

void przyciskListy(const UkladParametrow& u, int i, int lewo, int szer, int wys, int gora)
{
    auto* sp = new QPushButton(QStringLiteral("..."), u.okno);
    sp->setObjectName(QStringLiteral("sp") + QString::number(i));
    // The tag holds the list source id, while the click handler reads the parameter again by index
    // when it runs.
    sp->setProperty("tag", u.an.parametry[size_t(i)].IdZrodlaListy);
    sp->setGeometry(lewo, gora, szer, wys);
    // Captures the ParametryAnalizy by reference, so it must outlive the dialog; in
    // pobierzWartosci the dialog is a local of the call that receives it.
    QObject::connect(sp, &QPushButton::clicked, u.okno, [&an = u.an, okno = u.okno, i] {
        auto& p = an.parametry[size_t(i)];
        if (p.IdZrodlaListy <= 0)
            return;
        Tform_lista lista(okno->kontekst(), okno);
        // A pick changes both the stored value and its display text; a cancelled pick keeps the
        // earlier choice. kontrolki is filled after this button is made, but it is only read at
        // click time.
        if (lista.WybierzWartosc(an.polaczenieSys, p.IdZrodlaListy)) {
            p.Wartosc = lista.Wartosc;
            p.TekstWyswietlany = lista.WartoscWyswietlana.toString();
            if (auto* e = qobject_cast<QLineEdit*>(okno->kontrolki[i]))
                e->setText(p.TekstWyswietlany);
        }
    });
}

// Whole numbers (2, 4): an edit, or a read-only one filled from the list with its button.
QWidget* poleLiczby(UkladParametrow& u, int i, bool lista)
{
    etykieta(u, u.an.parametry[size_t(i)].NazwaWyswietlana);
    auto* e = new QLineEdit(u.okno);
    // With th = 13, the label sits at r, the edit at r + 18 with height 18, and r then moves down
    // by 2 * 13 + 17 = 43.
    e->setGeometry(10, u.r + u.th + 5, lista ? 300 : 80, u.th + 5);
    if (lista) {
        e->setReadOnly(true);
        // The button stands right of the 300-wide edit, never over it.
        const int sz = u.fm.horizontalAdvance(QStringLiteral(" ... ")) + 5;
        przyciskListy(u, i, 315, sz, u.th + 5, u.r + u.th + 5);
    }
    // A whole number's edit keeps every key: what is no number is refused by the
    // parameter's name when the values are read.
    u.r += 2 * u.th + 17;
    return e;
}

QWidget* poleUlamka(UkladParametrow& u, int i)
{
    etykieta(u, u.an.parametry[size_t(i)].NazwaWyswietlana);
    auto* e = new QLineEdit(u.okno);
    e->setGeometry(10, u.r + u.th + 5, 80, 21);
    u.r += 2 * u.th + 17;
    return e;
}

QWidget* poleDaty(UkladParametrow& u, int i)
{
    etykieta(u, u.an.parametry[size_t(i)].NazwaWyswietlana);
    auto* d = new QDateEdit(QDate::currentDate(), u.okno);
    d->setCalendarPopup(true);
    d->setDisplayFormat(kDateFormat);
    d->setGeometry(10, u.r + u.th + 5, 130, u.th + 5);
    u.r += 2 * u.th + 17;
    return d;
}

QWidget* poleTekstu(UkladParametrow& u, int i, bool lista)
{
    etykieta(u, u.an.parametry[size_t(i)].NazwaWyswietlana);
    auto* e = new QLineEdit(u.okno);
    // With a list, the edit is 15 pixels narrower to leave room for the 21-wide button. For
    // example, w = 400 gives a 359-wide edit and a button at x 373 that ends at 394.
    e->setGeometry(10, u.r + u.th + 5, lista ? u.w - 41 : u.w - 26, u.th + 5);
    if (lista)
        // Right of the edit (w - 41 wide from 10), so it never covers the text.
        przyciskListy(u, i, 10 + (u.w - 41) + 4, 21, 21, u.r + u.th + 5);
    u.r += 2 * u.th + 17;
    return e;
}

QWidget* poleWyboru(UkladParametrow& u, int i)
{
    auto* c = new QCheckBox(u.an.parametry[size_t(i)].NazwaWyswietlana, u.okno);
    // A checkbox carries its own caption, so it takes one line plus 17 pixels instead of two
    // lines.
    c->setGeometry(10, u.r, 200, u.th + 5);
    u.r += u.th + 17;
    return c;
}

QWidget* kontrolkaParametru(UkladParametrow& u, int i)
{
    // Types 2, 4 and 6 change shape when there is a list source, while 3, 5 and 7 ignore it. Any
    // other type gets no control and stays nullptr in kontrolki.
    const bool lista = u.an.parametry[size_t(i)].IdZrodlaListy > 0;
    switch (u.an.parametry[size_t(i)].Typ) {
    case 2:
    case 4: return poleLiczby(u, i, lista);
    case 3: return poleUlamka(u, i);
    case 5: return poleDaty(u, i);
    case 6: return poleTekstu(u, i, lista);
    case 7: return poleWyboru(u, i);
    default: return nullptr;
    }
}

void rozmiescPrzyciski(const UkladParametrow& u)
{
    auto* okno = u.okno;
    // The buttons are placed from the bottom up. With height 200 and WysokoscPrzycisku 25, yPrz is
    // 165.
    int yPrz = okno->height() - u.opcje.WysokoscPrzycisku - 20 + 10;
    // The table choice of a graphic analysis takes the row after the last parameter and
    // the buttons go under it, the window growing by as much: never over an edit.
    okno->cbx_rap_tab->setGeometry(10, u.r, 250, u.th + 5);
    // With r = 150 and th = 13 the checkbox needs y 178. If yPrz is 165, the dialog grows by 13
    // and the buttons move to 178.
    if (!okno->cbx_rap_tab->isHidden() && yPrz < u.r + u.th + 15) {
        okno->resize(okno->width(), okno->height() + u.r + u.th + 15 - yPrz);
        yPrz = u.r + u.th + 15;
    }
    const int szOk = u.fm.horizontalAdvance(QStringLiteral("   OK   ")) + 15;
    // OK stands at w minus its text width minus 45 and is its text width plus 15 wide, so its
    // right edge is always 30 pixels from the dialog's edge.
    okno->BitBtn1->setGeometry(u.w - u.fm.horizontalAdvance(QStringLiteral("   OK   ")) - 45, yPrz, szOk, u.th + 15);
    const int szInf = u.fm.horizontalAdvance(QStringLiteral(" Informacja o analizie ")) + 15;
    okno->BitBtn2->setGeometry(10, yPrz, szInf, u.th + 15);
    // When the dialog is too narrow for both buttons, the info button is hidden rather than
    // overlapping OK.
    if (10 + szInf >= okno->BitBtn1->x())
        okno->BitBtn2->hide();
    // The width is applied last, keeping the height reached in the loop and by the checkbox growth
    // above.
    okno->resize(u.w, okno->height());
}

} // namespace

void ZbudujOknoParametrow(ParametryAnalizy& an, Tform_get_param_wej* okno, const OpcjePrezentacji& opcje)
{
    ustawCzcionkeKolektora(opcje, okno);
    const QFontMetrics fm(okno->font());
    UkladParametrow u {an, opcje, okno, fm, fm.height(), szerokoscOkna(an, okno, fm)};
    // One slot per parameter, all nullptr at first, so indices match the parameters even where no
    // control is made.
    okno->kontrolki = QVector<QWidget*>(qsizetype(an.parametry.size()), nullptr);
    for (int i = 0; i < int(an.parametry.size()); ++i) {
        auto& p = an.parametry[size_t(i)];
        // Lewo and Gora record where each parameter's block starts.
        p.Lewo = 10;
        p.Gora = u.r;
        QWidget* k = kontrolkaParametru(u, i);
        if (k) {
            k->setProperty("tag", i);
            k->setObjectName(QStringLiteral("param") + QString::number(i));
            // Focus goes to the first parameter only when that parameter has a control.
            if (i == 0)
                k->setFocus();
        }
        okno->kontrolki[i] = k;
        // The dialog grows so that the area below the last row always has room for the buttons:
        // its height is at least r + WysokoscPrzycisku + 20.
        if (okno->height() < u.r + opcje.WysokoscPrzycisku + 20)
            okno->resize(okno->width(), u.r + opcje.WysokoscPrzycisku + 20);
    }
    rozmiescPrzyciski(u);
}

bool OdczytajParametry(ParametryAnalizy& an, Tform_get_param_wej* okno, const OpcjePrezentacji& opcje)
{
    // Every value is read; each one that does not convert is reported on its own.
    bool wszystkie = true;
    for (int i = 0; i < int(an.parametry.size()); ++i) {
        auto& p = an.parametry[size_t(i)];
        // QVector::value returns nullptr past the end, so a missing slot is skipped rather than
        // read out of range.
        QWidget* k = okno->kontrolki.value(i);
        if (!k)
            continue;
        if (auto* c = qobject_cast<QCheckBox*>(k)) {
            // A checkbox is stored as the integer 1 or 0.
            p.Wartosc = Value(std::int64_t(c->isChecked() ? 1 : 0));
        } else if (auto* d = qobject_cast<QDateEdit*>(k)) {
            p.Wartosc = Value(d->date());
        } else if (auto* e = qobject_cast<QLineEdit*>(k)) {
            if (p.IdZrodlaListy > 0 && (p.Typ == 2 || p.Typ == 4)) {
                // Only a chosen row gives a value; one never chosen ends the run.
                if (p.Wartosc.isNull())
                    throw Odmowa(QStringLiteral("Nie wybrano wartości parametru: ") + p.NazwaWyswietlana);
                // Normalised to a 64-bit integer, whatever type the list's value column gave.
                p.Wartosc = Value(p.Wartosc.toInt64());
                continue;
            }
            // Other edits are parsed according to the parameter type; an empty result means the
            // text did not convert.
            const auto v = wartoscZEdycji(p.Typ, e->text());
            if (!v) {
                // Each bad value gets its own large message box sized by the options' fonts, and
                // the loop goes on to check the remaining values.
                PokazKomunikatDuzy(okno, bladWartosci(p, e->text()), 2, {ui::Ok}, opcje.RozmiarCzcionki,
                                   opcje.RozmiarCzcionkiPrzycisku);
                wszystkie = false;
                continue;
            }
            p.Wartosc = *v;
        }
    }
    return wszystkie;
}

bool ObslugaParametrowOkna::pobierzWartosci(ParametryAnalizy& an)
{
    // The dialog is a local with no parent; it and its controls go away when this returns, after
    // the values have been read.
    Tform_get_param_wej okno(m_k, nullptr, an.opis);
    okno.setWindowTitle(an.nazwa);
    okno.cbx_rap_tab->setVisible(an.rodzaj == RodzajAnalizy::Graficzna);
    ZbudujOknoParametrow(an, &okno, m_opcje);
    // After a conversion error the same dialog is shown again with the user's entries still in
    // place. Only Cancel, or every value converting, ends the loop.
    for (;;) {
        if (ui::execModal(&okno) != QDialog::Accepted)
            return false;
        if (OdczytajParametry(an, &okno, m_opcje))
            break;
    }
    // The checkbox counts only for a graphic analysis; for any other kind the flag is false.
    an.raportJakoTabela = an.rodzaj == RodzajAnalizy::Graficzna && okno.cbx_rap_tab->isChecked();
    return true;
}

void ObslugaParametrowOkna::wczytajDomyslne(ParametryAnalizy& an)
{
    for (auto& p : an.parametry) {
        p.Lewo = 10;
        p.Gora = 0;
        // Only NULL values are replaced, so a value set earlier survives, while the dialog sets
        // the real positions later.
        if (p.Wartosc.isNull())
            p.Wartosc = wartoscDomyslna(p.Typ);
    }
}

void ObslugaParametrowOkna::obliczParametry(ParametryAnalizy& an) { ObliczParametry(an.parametry); }

} // namespace orven::analizy
