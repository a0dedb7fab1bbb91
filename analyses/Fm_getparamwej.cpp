#include "analyses/Fm_getparamwej.h"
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
#include <QRegularExpressionValidator>

using namespace orven;
using namespace orven::analizy;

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
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ui::ShowMessage(OpisAnalizy); });
}

namespace orven::analizy {

void ZbudujOknoParametrow(TDM_An& an, Tform_get_param_wej* okno)
{
    if (an.TrybEkranu.toUpper() == QLatin1String("KOLEKTOR")) {
        QFont f = okno->font();
        f.setPointSize(an.RozmiarCzcionki);
        okno->setFont(f);
    }
    const QFontMetrics fm(okno->font());
    const int th = fm.height();
    int w = okno->width();
    for (const auto& p : an.Parametry)
        w = std::max(w, fm.horizontalAdvance(p.NazwaWyswietlana) + 30);
    int r = 3;
    okno->kontrolki = QVector<QWidget*>(qsizetype(an.Parametry.size()), nullptr);
    auto etykieta = [&](const QString& tekst) {
        auto* l = new QLabel(tekst, okno);
        l->setGeometry(10, r, 200, th);
    };
    auto przyciskListy = [&](int i, int lewo, int szer, int wys, int gora) {
        auto* sp = new QPushButton(QStringLiteral("..."), okno);
        sp->setObjectName(QStringLiteral("sp") + QString::number(i));
        sp->setProperty("tag", an.Parametry[size_t(i)].IdZrodlaListy);
        sp->setGeometry(lewo, gora, szer, wys);
        QObject::connect(sp, &QPushButton::clicked, okno, [&an, okno, i] {
            auto& p = an.Parametry[size_t(i)];
            if (p.IdZrodlaListy <= 0)
                return;
            Tform_lista lista(okno->kontekst(), okno);
            if (lista.WybierzWartosc(an.polaczenieSys(), p.IdZrodlaListy)) {
                p.Wartosc = lista.Wartosc;
                p.TekstWyswietlany = lista.WartoscWyswietlana.toString();
                if (auto* e = qobject_cast<QLineEdit*>(okno->kontrolki[i]))
                    e->setText(p.TekstWyswietlany);
            }
        });
    };
    for (int i = 0; i < int(an.Parametry.size()); ++i) {
        auto& p = an.Parametry[size_t(i)];
        p.Lewo = 10;
        p.Gora = r;
        const bool lista = p.IdZrodlaListy > 0;
        QWidget* k = nullptr;
        switch (p.Typ) {
        case 2:
        case 4: {
            etykieta(p.NazwaWyswietlana);
            auto* e = new QLineEdit(okno);
            e->setGeometry(10, r + th + 5, lista ? 300 : 80, th + 5);
            if (lista) {
                e->setReadOnly(true);
                // The button stands right of the 300-wide edit, never over it.
                const int sz = fm.horizontalAdvance(QStringLiteral(" ... ")) + 5;
                przyciskListy(i, 315, sz, th + 5, r + th + 5);
            } else {
                e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
            }
            k = e;
            r += 2 * th + 17;
            break;
        }
        case 3: {
            etykieta(p.NazwaWyswietlana);
            auto* e = new QLineEdit(okno);
            e->setGeometry(10, r + th + 5, 80, 21);
            k = e;
            r += 2 * th + 17;
            break;
        }
        case 5: {
            etykieta(p.NazwaWyswietlana);
            auto* d = new QDateEdit(QDate::currentDate(), okno);
            d->setCalendarPopup(true);
            d->setDisplayFormat(kDateFormat);
            d->setGeometry(10, r + th + 5, 130, th + 5);
            k = d;
            r += 2 * th + 17;
            break;
        }
        case 6: {
            etykieta(p.NazwaWyswietlana);
            auto* e = new QLineEdit(okno);
            e->setGeometry(10, r + th + 5, lista ? w - 41 : w - 26, th + 5);
            if (lista)
                // Right of the edit (w - 41 wide from 10), so it never covers the text.
                przyciskListy(i, 10 + (w - 41) + 4, 21, 21, r + th + 5);
            k = e;
            r += 2 * th + 17;
            break;
        }
        case 7: {
            auto* c = new QCheckBox(p.NazwaWyswietlana, okno);
            c->setGeometry(10, r, 200, th + 5);
            k = c;
            r += th + 17;
            break;
        }
        default: break;
        }
        if (k) {
            k->setProperty("tag", i);
            k->setObjectName(QStringLiteral("param") + QString::number(i));
            if (i == 0)
                k->setFocus();
        }
        okno->kontrolki[i] = k;
        if (okno->height() < r + an.WysokoscPrzycisku + 20)
            okno->resize(okno->width(), r + an.WysokoscPrzycisku + 20);
    }
    const int yPrz = okno->height() - an.WysokoscPrzycisku - 20 + 10;
    const int szOk = fm.horizontalAdvance(QStringLiteral("   OK   ")) + 15;
    okno->BitBtn1->setGeometry(w - fm.horizontalAdvance(QStringLiteral("   OK   ")) - 45, yPrz, szOk, th + 15);
    const int szInf = fm.horizontalAdvance(QStringLiteral(" Informacja o analizie ")) + 15;
    okno->BitBtn2->setGeometry(10, yPrz, szInf, th + 15);
    if (10 + szInf >= okno->BitBtn1->x())
        okno->BitBtn2->hide();
    okno->cbx_rap_tab->setGeometry(10, yPrz - th - 10, 250, th + 5);
    okno->resize(w, okno->height());
}

bool OdczytajParametry(TDM_An& an, Tform_get_param_wej* okno)
{
    // Every value is read; each one that does not convert is reported on its own.
    bool wszystkie = true;
    for (int i = 0; i < int(an.Parametry.size()); ++i) {
        auto& p = an.Parametry[size_t(i)];
        QWidget* k = okno->kontrolki.value(i);
        if (!k)
            continue;
        if (auto* c = qobject_cast<QCheckBox*>(k)) {
            p.Wartosc = Value(std::int64_t(c->isChecked() ? 1 : 0));
        } else if (auto* d = qobject_cast<QDateEdit*>(k)) {
            p.Wartosc = Value(d->date());
        } else if (auto* e = qobject_cast<QLineEdit*>(k)) {
            if (p.IdZrodlaListy > 0 && (p.Typ == 2 || p.Typ == 4)) {
                // Only a chosen row gives a value; one never chosen ends the run.
                if (p.Wartosc.isNull())
                    throw DbError(QStringLiteral("Nie wybrano wartości parametru: ") + p.NazwaWyswietlana);
                p.Wartosc = Value(p.Wartosc.toInt64());
                continue;
            }
            const auto v = wartoscZEdycji(p.Typ, e->text());
            if (!v) {
                PokazKomunikatDuzy(okno, bladWartosci(p, e->text()), 2, {ui::Ok}, an.RozmiarCzcionki,
                                   an.RozmiarCzcionkiPrzycisku);
                wszystkie = false;
                continue;
            }
            p.Wartosc = *v;
        }
    }
    return wszystkie;
}

bool ObslugaParametrowOkna::pobierzWartosci(TDM_An& an)
{
    Tform_get_param_wej okno(m_k, nullptr, an.OpisAnalizy);
    okno.setWindowTitle(an.NazwaAnalizy);
    okno.cbx_rap_tab->setVisible(an.TypAnalizy == 2);
    ZbudujOknoParametrow(an, &okno);
    for (;;) {
        if (ui::execModal(&okno) != QDialog::Accepted)
            return false;
        if (OdczytajParametry(an, &okno))
            break;
    }
    an.RaportJakoTabela = an.TypAnalizy == 2 && okno.cbx_rap_tab->isChecked();
    return true;
}

void ObslugaParametrowOkna::wczytajDomyslne(TDM_An& an)
{
    for (auto& p : an.Parametry) {
        p.Lewo = 10;
        p.Gora = 0;
        if (p.Wartosc.isNull())
            p.Wartosc = wartoscDomyslna(p.Typ);
    }
}

void ObslugaParametrowOkna::obliczParametry(TDM_An& an) { ObliczParametry(an.Parametry); }

} // namespace orven::analizy
