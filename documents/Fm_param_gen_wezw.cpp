#include "Fm_param_gen_wezw.h"
#include "ParametryGenerowania.h"

using namespace orven;
using namespace orven::wspolne;

namespace {

QLineEdit* poleLiczby(QWidget* okno, const char* nazwa)
{
    auto* e = new QLineEdit(QStringLiteral("0"), okno);
    e->setObjectName(QLatin1String(nazwa));
    e->setAlignment(Qt::AlignRight);
    // What is typed stays as typed: the run's check refuses a comma or a letter by the label.
    return e;
}

} // namespace

Tform_param_gen_wezw::Tform_param_gen_wezw(Kontekst& k, QWidget* owner) : QDialog(owner), m_k(k)
{
    setObjectName(QStringLiteral("form_param_gen_wezw"));
    setWindowFlag(Qt::Tool, true);
    setModal(true);
    e_data_dok = dokumenty::poleDatyZKalendarzem(this, "e_data_dok");
    e_data_plat = dokumenty::poleDatyZKalendarzem(this, "e_data_plat");
    e_il_dni = poleLiczby(this, "e_il_dni");
    e_kwota = poleLiczby(this, "e_kwota");
    cbx_dekret = dokumenty::listaSchematow(this);
    Button1 = dokumenty::przyciskGenerowania(this);
    dokumenty::ulozParametry(this,
                             {{QStringLiteral("Datę utworzonych dokumentów"), e_data_dok},
                              {QStringLiteral("Datę płatności dokumentów"), e_data_plat},
                              // The run takes receivables due at least this many days before the document date.
                              {QStringLiteral("Przeterminowane więcej niż (dni)"), e_il_dni},
                              {QStringLiteral("Kwota zaległości większa niż"), e_kwota},
                              {QStringLiteral("Schemat dekretacji"), cbx_dekret}},
                             Button1);
}

Tform_param_gen_wezw::~Tform_param_gen_wezw() { }

int Tform_param_gen_wezw::wybranyDekret() const { return dokumenty::wybranySchemat(cbx_dekret, IdDekretow); }
