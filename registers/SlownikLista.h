#pragma once
// The list window of a territorial dictionary: the register list with its edit
// window, the usage test before a delete and, for most of them, a refresh that
// reopens the list.
#include "window/EditWindow.h"
#include "window/ListWindow.h"
#include <memory>

namespace orven::rejestry {

class SlownikLista : public okna::ListWindow {
    Q_OBJECT
public:
    struct Opis {
        QString nazwa; // component name, e.g. form_woj
        QString tytul; // caption
        QString sql; // the list query
        QString klucz; // key field
        QString kolumnaUzycia; // "Tak" for a used row
        QString pytanie; // delete question
        QString odmowa; // refusal for a used row
        QString indeks; // initial index field names (may be empty)
        QVector<ui::DbGrid::Column> kolumny;
        bool restartTransakcji = true; // "Odśwież" closes the list and reopens it
        bool wyczyscPrzyKolumnie = false; // search text cleared by a cell click and a column change
        bool blokujSiatkePrzyPoprawie = false;
    };

    SlownikLista(wspolne::Kontekst& k, QWidget* owner, const Opis& opis);
    ~SlownikLista() override;

    void AC_PokazExecute();
    void AC_DodajExecute();
    void AC_PoprawExecute();
    void AC_UsunExecute();

protected:
    virtual okna::EditWindow* utworzEdycje() = 0;
    void przedOdswiezeniem() override;
    void showEvent(QShowEvent* e) override;
    // Opens the list and restores the grid layout (call at the end of the constructor).
    void FormCreate();

private:
    void otworzEdycjeW(wspolne::TrybEdycji tryb, const Value& klucz);
    Opis m_opis;
    bool m_utworzona = false;
};

// A dictionary list of one class with its edit window.
template <class Edycja> class SlownikListaZ : public SlownikLista {
public:
    using SlownikLista::SlownikLista;

protected:
    okna::EditWindow* utworzEdycje() override { return new Edycja(kontekst(), this); }
};

} // namespace orven::rejestry
