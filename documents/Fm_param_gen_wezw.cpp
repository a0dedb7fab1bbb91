#include "Fm_param_gen_wezw.h"
#include <QFormLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

Tform_param_gen_wezw* form_param_gen_wezw = nullptr;

namespace {

QDateEdit* poleDaty(QWidget* okno, const char* nazwa)
{
    auto* e = new QDateEdit(okno);
    e->setObjectName(QLatin1String(nazwa));
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
    return e;
}

QLineEdit* poleLiczby(QWidget* okno, const char* nazwa)
{
    auto* e = new QLineEdit(QStringLiteral("0"), okno);
    e->setObjectName(QLatin1String(nazwa));
    e->setAlignment(Qt::AlignRight);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

} // namespace

Tform_param_gen_wezw::Tform_param_gen_wezw(QWidget* owner)
    : QDialog(owner)
{
    form_param_gen_wezw = this;
    setObjectName(QStringLiteral("form_param_gen_wezw"));
    setWindowFlag(Qt::Tool, true);
    setModal(true);
    e_data_dok = poleDaty(this, "e_data_dok");
    e_data_plat = poleDaty(this, "e_data_plat");
    e_il_dni = poleLiczby(this, "e_il_dni");
    e_kwota = poleLiczby(this, "e_kwota");
    cbx_dekret = new QComboBox(this);
    cbx_dekret->setObjectName(QStringLiteral("cbx_dekret"));
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    QFont f = Button1->font();
    f.setBold(true);
    Button1->setFont(f);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datę utworzonych dokumentów"), e_data_dok);
    form->addRow(QStringLiteral("Datę płatności dokumentów"), e_data_plat);
    // The run takes receivables due at least this many days before the document date.
    form->addRow(QStringLiteral("Przeterminowane co najmniej (dni)"), e_il_dni);
    form->addRow(QStringLiteral("Kwota zaległości większa niż"), e_kwota);
    form->addRow(QStringLiteral("Schemat dekretacji"), cbx_dekret);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(Button1);
}

Tform_param_gen_wezw::~Tform_param_gen_wezw()
{
    if (form_param_gen_wezw == this)
        form_param_gen_wezw = nullptr;
}

int Tform_param_gen_wezw::wybranyDekret() const
{
    const int i = cbx_dekret->currentIndex();
    return i >= 0 && i < IdDekretow.size() ? IdDekretow.at(i) : 0;
}
