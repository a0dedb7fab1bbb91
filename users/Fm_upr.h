#pragma once
// The permission editor: the permission tree with one user's state per node.
#include "common/Kontekst.h"
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class Tform_upr : public QDialog {
    Q_OBJECT
public:
    Tform_upr(orven::wspolne::Kontekst& k, QWidget* owner);

    int IdUzytkownikaEdytowanego = 0;
    bool Zmieniono = false;

    QLineEdit* e_uzytkownik = nullptr; // read-only: surname and first name
    QTreeWidget* TV = nullptr;
    QPushButton* bt_przelacz = nullptr;
    QPushButton* bt_nadaj = nullptr;
    QPushButton* bt_zabierz = nullptr;
    QPushButton* bt_rozwin = nullptr;
    QPushButton* bt_zwin = nullptr;
    QPushButton* bt_zapisz = nullptr;

    // Payload of a node: its permission id and short code.
    static int IdUprawnienia(const QTreeWidgetItem* it);
    static QString DefProsta(const QTreeWidgetItem* it);
    // Image index: 1 granted, 0 not.
    static int Stan(const QTreeWidgetItem* it);

    void WczytajSchematUpr();
    void PrzelaczExecute();
    void NadajWszystkieExecute();
    void ZabierzWszystkieExecute();
    void RozwinWszystkoExecute();
    void ZwinWszystkoExecute();
    // Writes the rights and closes the window; false (window stays) when writing failed.
    bool ZapiszUprawnieniaExecute();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ustawStan(QTreeWidgetItem* it, int stan);
    bool moznaZamknac();
    bool m_zamykanie = false;
    orven::wspolne::Kontekst& m_kontekst;
};
