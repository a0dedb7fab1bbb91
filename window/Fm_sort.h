#pragma once
// "Sortowanie": orders one grid's rows by several columns, each ascending or
// descending, and marks the sorted column titles.
#include "window/KluczSortowania.h"
#include <QDialog>
#include <QListWidget>

class QPushButton;

namespace orven {
class Dataset;
}
namespace orven::ui {
class DbGrid;
}

// The chosen-columns list: a drag within it moves the selected item onto the
// position of the item under the drop point (below the last item: to the end).
class TListaWybranych : public QListWidget {
    Q_OBJECT
public:
    explicit TListaWybranych(QWidget* parent = nullptr);
    void przesun(int z, int na);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

class Tform_sort : public QDialog {
    Q_OBJECT
public:
    explicit Tform_sort(QWidget* owner);

    QListWidget* lba = nullptr; // "Kolumny dostępne"
    TListaWybranych* lbc = nullptr; // "Kolumny wybrane"; ticked = descending
    QPushButton* bt_zamknij = nullptr;

    void Wczytaj(orven::Dataset* q, orven::ui::DbGrid* grid);
    void WczytajZKluczem(orven::Dataset* q, orven::ui::DbGrid* grid, const QString& klucz);

    void JedenWPrawoExecute();
    void JedenWLewoExecute();
    void WszystkieWPrawoExecute();
    void WszystkieWLewoExecute();
    void ZamknijExecute();

    // The chosen list as it stands.
    QVector<orven::okna::WybranaKolumna> wybrane() const;
    QStringList dostepne() const;

    // Makes every list window's "Sortuj" open this dialog.
    static void Zainstaluj();

private:
    void dodajWybrana(const QString& etykieta, bool malejaco);
    QVector<orven::okna::KolumnaSortowania> kolumny() const;

    orven::Dataset* m_ds = nullptr;
    orven::ui::DbGrid* m_grid = nullptr;
    QString m_klucz;
};
