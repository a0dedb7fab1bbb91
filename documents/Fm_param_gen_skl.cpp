/*
 * Builds the contribution-run parameter dialog: three masked date fields and a posting template
 * list, laid out by the shared parameter helpers. The caller fills IdDekretow in step with
 * cbx_dekret's items. It then reads the chosen template id through wybranyDekret, and writes dates
 * into the fields with tekstDaty.
 */
#include "Fm_param_gen_skl.h"
#include "window/DbControls.h"
#include "platform/data/DisplayText.h"
#include "ParametryGenerowania.h"

using namespace orven;
using namespace orven::wspolne;

namespace {

// Date fields are plain text under the date mask. The ten-character limit fits the yyyy-MM-dd
// form.
QLineEdit* poleDaty(QWidget* okno, const char* nazwa)
{
    auto* e = new QLineEdit(okno);
    e->setObjectName(QLatin1String(nazwa));
    okna::ustawMaskeDaty(e);
    e->setMaxLength(10);
    return e;
}

} // namespace

Tform_param_gen_skl::Tform_param_gen_skl(Kontekst& k, QWidget* owner) : QDialog(owner), m_k(k)
{
    setObjectName(QStringLiteral("form_param_gen_skl"));
    setWindowTitle(QStringLiteral("Podaj parametry generowania składek"));
    setWindowFlag(Qt::Tool, true);
    e_data_dok = poleDaty(this, "e_data_dok");
    e_data_plat = poleDaty(this, "e_data_plat");
    e_data_ods = poleDaty(this, "e_data_ods");
    cbx_dekret = dokumenty::listaSchematow(this);
    Button1 = dokumenty::przyciskGenerowania(this, QStringLiteral("Generuj składki"));
    dokumenty::ulozParametry(this,
                             {{QStringLiteral("Datę utworzonych dokumentów"), e_data_dok},
                              {QStringLiteral("Datę płatności dokumentów"), e_data_plat},
                              {QStringLiteral("Datę naliczania odsetek"), e_data_ods},
                              {QStringLiteral("Schemat dekretacji"), cbx_dekret}},
                             Button1);
}

Tform_param_gen_skl::~Tform_param_gen_skl() { }

// Maps the combo box's current item to its id through IdDekretow.
int Tform_param_gen_skl::wybranyDekret() const { return dokumenty::wybranySchemat(cbx_dekret, IdDekretow); }

// Converts with formatDate, so the text matches what the date fields expect.
QString Tform_param_gen_skl::tekstDaty(const QDate& d) { return formatDate(d); }
