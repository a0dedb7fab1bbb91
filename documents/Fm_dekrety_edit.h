#pragma once
// "Dekret": a posting template with its positions, under the record lock, on a
// transaction of its own; "Rezygnuj" or a close without "Zapisz" undoes the
// positions added or changed meanwhile.
#include "window/DbControls.h"
#include "window/EditWindow.h"
#include "platform/ui/DbGrid.h"
#include <QLineEdit>
#include <optional>

class QToolBar;

class Tform_dekrety_edit : public orven::okna::EditWindow {
    Q_OBJECT
public:
    Tform_dekrety_edit(orven::wspolne::Kontekst& k, QWidget* owner, int idDokGrupy);
    ~Tform_dekrety_edit() override;

    // The document type a template added in Otworz is made for (Pokaz, Popraw, Dodaj).
    void ustawTyp(int idDokTyp) { m_typ = idDokTyp; }

    orven::Dataset* t_dekrety = nullptr;
    orven::Dataset* q_poz = nullptr;
    orven::okna::DbEdit* e_nazwa = nullptr;
    orven::okna::DbCheckBox* cbx_domyslny = nullptr;
    QLineEdit* e_grupa = nullptr; // the browser's group name, kind name and code
    QLineEdit* e_typ = nullptr;
    QLineEdit* e_kod = nullptr;
    orven::ui::DbGrid* DBGrid1 = nullptr;
    QAction* AC_PozPokaz = nullptr;
    QAction* AC_PozDodaj = nullptr;
    QAction* AC_PozPopraw = nullptr;
    QAction* AC_PozUsun = nullptr;

    // A position of the template in its window, on this window's transaction.
    void pozycja(orven::wspolne::TrybEdycji tryb);

protected:
    void otworzSlowniki() override;
    void zamknijSlowniki() override;
    void nowyRekord() override;
    // A template saved as "Domyślny" takes the tick off the others of its kind first.
    void zapiszWiersz(orven::UnitOfWork& u) override;

private:
    void budujPola();
    QToolBar* budujPozycje();
    QAction* akcjaPozycji(QToolBar* pasek, const char* nazwa, const QString& tekst, const QKeySequence& klawisz,
                          std::optional<orven::wspolne::TrybEdycji> tryb);

    int m_grupa;
    int m_typ = 0;
};
