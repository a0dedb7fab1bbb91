/*
 * Dialog asking the value of each ask-at-run position of a stored filter. dodajPytanie stacks one
 * label and one box per position in a scroll box. "Filtruj" accepts the dialog and "Rezygnuj"
 * rejects it.
 */
#include "window/Fm_filtr_zapytaj.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

Tform_filtr_zapytaj::Tform_filtr_zapytaj(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("form_filtr_zapytaj"));
    setWindowTitle(QStringLiteral("form_filtr_zapytaj"));
    setWindowFlags(windowFlags() | Qt::Tool);
    resize(516, 292);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(false);
    m_tlo = new QWidget;
    m_tlo->resize(470, 40);
    ScrollBox1->setWidget(m_tlo);

    auto* bottom = new QWidget(this);
    auto* bl = new QHBoxLayout(bottom);
    BitBtn1 = new QPushButton(QStringLiteral("Rezygnuj"), bottom);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Filtruj"), bottom);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    bl->addWidget(BitBtn1);
    bl->addStretch(1);
    bl->addWidget(BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(ScrollBox1, 1);
    lay->addWidget(bottom);
}

Tform_filtr_zapytaj::~Tform_filtr_zapytaj() = default;

void Tform_filtr_zapytaj::dodajPytanie(int n, const QString& etykieta)
{
    // A position out of range, or one whose box already exists, adds nothing.
    if (n < 0 || n >= kPytan || Pytania[n].Wartosc)
        return;
    auto* l = new QLabel(etykieta, m_tlo);
    l->setObjectName(QStringLiteral("l_oper_%1").arg(n));
    // Each question takes 43 pixels: a 13-high label, a box 19 below it, 21 high, plus a gap. The
    // first call places the label at 3 and the box at 22, then moves m_top to 46.
    l->setGeometry(8, m_top, 450, 13);
    auto* e = new QLineEdit(m_tlo);
    e->setObjectName(QStringLiteral("PYTANIE_%1").arg(n));
    e->setGeometry(8, m_top + 19, 450, 21);
    l->show();
    e->show();
    Pytania[n] = {e, l};
    m_top += 43;
    // The range follows the position number, not the count of boxes placed, so asking only
    // position 4 gives 5*43+28 = 243.
    ZakresPrzewijania = (n + 1) * 43 + 28;
    m_tlo->resize(m_tlo->width(), std::max(ZakresPrzewijania, m_top + 3));
}
