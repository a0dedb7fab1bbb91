/*
 * Lists every water company with the contribution totals of one chosen period and opens the
 * company card for the selected one. The constructor puts q_spolki (the list window's own dataset)
 * and q_okr on one reading transaction, finds the current period in q_okr and opens the list with
 * the ONLY_ACT and ID_OKRES parameters set. IdOkres and the current row of q_okr are kept in step:
 * the period picker changes both, and pokazOkres, the picker and the report all read the period
 * from them. Each change of a parameter is followed by a re-read of q_spolki, through odswiez or
 * through a close and open.
 */
#include "Fm_spolki.h"
#include "Fm_lista_okresow.h"
#include "Fm_spolki_edit.h"
#include "window/KontekstOkien.h"
#include "window/UslugiPodsystemow.h"
#include "platform/data/DisplayText.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "window/CzesciWyboru.h"
#include "registers/rules/Okresy.h"
#include "registers/rules/Spolki.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using namespace orven;
using namespace orven::okna;
using namespace orven::rejestry;
using namespace orven::wspolne;

Tform_spolki::Tform_spolki(Kontekst& k, QWidget* owner) : ListWindow(k, owner)
{
    setObjectName(QStringLiteral("form_spolki"));
    setWindowTitle(QStringLiteral("Spółki wodne"));
    setAttribute(Qt::WA_DeleteOnClose);
    // ID_SPOLKI is the key that biezacyKlucz hands to the card and that locate looks for again
    // after an edit.
    ustawPoleKlucza(QStringLiteral("ID_SPOLKI"));
    tr_spolki = &transakcjaOdczytu().transaction();
    q_spolki = m_lista;
    q_spolki->setObjectName(QStringLiteral("q_spolki"));
    q_spolki->setSession(tr_spolki);
    q_spolki->setSql(sqlListaSpolek());
    // The three amount columns show as grouped money with two decimals, for example 1234567.5 as
    // "1 234 567.50".
    q_spolki->setDisplayFormat({"WSZYSTKO", "POZOSTAO", "ZAPLACONE"}, QStringLiteral("# ### ### ##0.00"));
    q_okr = new Dataset(this);
    q_okr->setObjectName(QStringLiteral("q_okr"));
    q_okr->setSession(tr_spolki);
    q_okr->setSql(QStringLiteral("SELECT ID_OKRES, NAZWA, DATA_OD, DATA_DO FROM DOK_OKRES ORDER BY DATA_OD"));
    ustawKolumnySiatki({{"NAZWA1", QStringLiteral("Nazwa"), 320, true},
                        {"GMINA_ZARZ", QStringLiteral("Gmina zarządzana"), 180, false},
                        {"WSZYSTKO", QStringLiteral("SKL bieżące"), 110, false},
                        {"POZOSTAO", QStringLiteral("SKL do zapłaty"), 110, false},
                        {"ZAPLACONE", QStringLiteral("SKL zapłacone"), 110, false},
                        {"OKRES", QStringLiteral("Okres"), 140, false}});
    auto& b = zachowanie();
    b.szukanie = WariantSzukania::Pierwszy;
    b.tytul = WariantTytulu::NajpierwRosnaco;

    // The base list window's show, add, modify and delete actions run this register's handlers in
    // place of its own.
    zastapAkcje(AC_Pokaz, [this] { AC_PokazExecute(); });
    zastapAkcje(AC_Dodaj, [this] { AC_DodajExecute(); });
    zastapAkcje(AC_Popraw, [this] { AC_PoprawExecute(); });
    zastapAkcje(AC_Usun, [this] { AC_UsunExecute(); });
    AC_Raport = dodajAkcje(QStringLiteral("AC_Raport"), QStringLiteral("Raport"), QKeySequence(),
                           [this] { AC_RaportExecute(); });
    AC_ListaOkresow = new QAction(QStringLiteral("..."), this);
    AC_ListaOkresow->setObjectName(QStringLiteral("AC_ListaOkresow"));
    AC_ListaOkresow->setIconText(AC_ListaOkresow->text()); // "..." kept on the tool button
    connect(AC_ListaOkresow, &QAction::triggered, this, chroniony([this] { AC_ListaOkresowExecute(); }));
    auto* okresy = new QWidget(this);
    auto* l = new QHBoxLayout(okresy);
    l->setContentsMargins(8, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Okres"), okresy));
    e_okres = new QLineEdit(okresy);
    e_okres->setObjectName(QStringLiteral("e_okres"));
    e_okres->setReadOnly(true);
    e_okres->setMaximumWidth(120);
    l->addWidget(e_okres);
    auto* trzyKropki = new QToolButton(okresy);
    trzyKropki->setDefaultAction(AC_ListaOkresow);
    l->addWidget(trzyKropki);
    cbx_only_act = new QCheckBox(QStringLiteral("Pokaż tylko aktywne"), okresy);
    cbx_only_act->setObjectName(QStringLiteral("cbx_only_act"));
    cbx_only_act->setChecked(true);
    connect(cbx_only_act, &QCheckBox::clicked, this, chroniony([this] { cbx_only_actClick(); }));
    l->addWidget(cbx_only_act);
    m_pasekNarzedzi->addSeparator();
    m_pasekNarzedzi->addWidget(okresy);
    // The context menu offers show, modify and delete but not add.
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBGrid1->addActions({AC_Pokaz, AC_Popraw, AC_Usun});

    // The current period among all periods, the same rule as the period picker's.
    q_okr->open();
    // Locating moves q_okr onto the current period, so that pokazOkres, the picker's starting row
    // and the report all read that period. When BiezacyOkres gives 0 or less, nothing is located.
    IdOkres = BiezacyOkres(*q_okr);
    if (IdOkres > 0 && q_okr->locate("ID_OKRES", Value(IdOkres)))
        IdOkres = q_okr->value("ID_OKRES").toInt();
    pokazOkres();
    // The list is ordered by NAZWA1 and starts with active companies only, matching the box
    // checked above.
    q_spolki->setIndexFieldNames(QStringLiteral("NAZWA1"));
    q_spolki->params().set("ONLY_ACT", Value(1));
    q_spolki->params().set("ID_OKRES", Value(IdOkres));
    // q_spolki opens only after both parameters are set, so the first read already uses the chosen
    // period.
    q_spolki->open();
    okna::wczytajUkladSiatek(kontekst(), this);
}

Tform_spolki::~Tform_spolki()
{
    // An error while saving the grid layout is swallowed, so the destructor never throws.
    try {
        okna::zapiszUkladSiatek(kontekst(), this);
    } catch (const std::exception&) {
    }
    q_spolki->close();
    q_okr->close();
}

void Tform_spolki::showEvent(QShowEvent* e)
{
    ListWindow::showEvent(e);
    // The layout is adjusted according to whether the list is browsing once it is on screen.
    okna::ustawFormatke(kontekst(), this, q_spolki->state() == Dataset::State::Browse);
}

void Tform_spolki::pokazOkres()
{
    // The name is left blank when q_okr is closed or empty, or when no period is chosen (IdOkres
    // 0).
    e_okres->setText(q_okr->isActive() && !q_okr->isEmpty() && IdOkres > 0 ? q_okr->value("NAZWA").toString()
                                                                           : QString());
}

void Tform_spolki::otworzKarte(TrybEdycji tryb, const Value& klucz)
{
    Tform_spolki_edit karta(kontekst(), this);
    karta.Otworz(tryb, klucz);
}

void Tform_spolki::AC_PokazExecute()
{
    // On an empty list there is no key to show.
    if (q_spolki->isEmpty())
        return;
    otworzKarte(TrybEdycji::Pokaz, biezacyKlucz());
}

void Tform_spolki::AC_DodajExecute()
{
    // A new company has no key yet, so the card gets a null one and the list is re-read afterwards
    // to show it.
    otworzKarte(TrybEdycji::Dodaj, Value());
    odswiez();
}

void Tform_spolki::AC_PoprawExecute()
{
    if (q_spolki->isEmpty())
        return;
    // The key is taken before the refreshes, so the same company can be found again once the list
    // has been re-read.
    const Value klucz = biezacyKlucz();
    odswiez();
    otworzKarte(TrybEdycji::Popraw, klucz);
    odswiez();
    q_spolki->locate("ID_SPOLKI", klucz);
}

void Tform_spolki::AC_UsunExecute()
{
    // Companies are never deleted here; the message points to clearing the Aktywna box on the card
    // instead.
    ui::MessageDlg(
        QStringLiteral("Spółek nie można usuwać.\n\nJeżeli Spółka jest nieaktywna należy wybrać opcję popraw i "
                       "wyłączyć pole Aktywna."),
        ui::DlgType::Information, {ui::Ok});
}

void Tform_spolki::AC_ListaOkresowExecute()
{
    // The picker starts on the period under q_okr's cursor, or on 0 when there are no periods.
    const int biezacy = q_okr->isEmpty() ? 0 : q_okr->value("ID_OKRES").toInt();
    Tform_lista_okr lista(kontekst(), this, biezacy);
    ui::execModal(&lista);
    // The choice is taken only when it was confirmed, names a different period and that period
    // exists in q_okr. Otherwise the list, the label and IdOkres stay as they were.
    if (lista.Wybrano && lista.IdOkres != IdOkres && q_okr->locate("ID_OKRES", Value(lista.IdOkres))) {
        IdOkres = lista.IdOkres;
        pokazOkres();
        q_spolki->params().set("ID_OKRES", Value(IdOkres));
        odswiez();
    }
}

void Tform_spolki::cbx_only_actClick()
{
    // The list is closed before its parameter changes and then opened again, so the checkbox takes
    // effect at once: checked gives ONLY_ACT 1, unchecked gives 0.
    q_spolki->close();
    q_spolki->params().set("ONLY_ACT", Value(cbx_only_act->isChecked() ? 1 : 0));
    q_spolki->open();
}

void Tform_spolki::AC_RaportExecute()
{
    // The report covers the period under q_okr's cursor, falling back to IdOkres when q_okr has no
    // rows.
    okna::drukujRozliczenieSpolek(this, kontekst(), *tr_spolki,
                                  q_okr->isEmpty() ? IdOkres : q_okr->value("ID_OKRES").toInt());
}
