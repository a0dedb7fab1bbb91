#pragma once
// "Działka kontrahenta": one parcel shown, added, changed or deleted in a savepoint
// of the opener's transaction (the member card's lent one, or the parcel register's):
// what is saved stays there for the opener to commit, anything else is undone.
#include "registers/rules/EdycjaDzialki.h"
#include "registers/rules/KartaKontrahenta.h"
#include "common/Kontekst.h"
#include "window/DialogEdycji.h"
#include <memory>
#include <optional>

class QCheckBox;
class QFormLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QLabel;

class Tform_kth_dzialki : public orven::okna::DialogEdycji {
    Q_OBJECT
public:
    Tform_kth_dzialki(orven::wspolne::Kontekst& k, QWidget* owner, orven::Transaction& pozyczona);
    ~Tform_kth_dzialki() override;

    // The card the parcel is opened from, and whether an added parcel has the card's
    // member as its lessee, set before Otworz: it shows, modifies, adds as owner or as
    // lessee (both need the card's context) or deletes (not shown).
    void ustawKarte(const orven::rejestry::KontekstKarty* kx, bool jakoDzierzawca = false);
    // Something was written by Otworz.
    bool zapisano() const { return m_zapisano; }

    orven::rejestry::EdycjaDzialki edycja;

    QLineEdit* e_wl_nazwisko = nullptr;
    QLineEdit* e_wl_imie = nullptr;
    QLineEdit* e_wl_imie2 = nullptr;
    QLineEdit* e_wl_poczta = nullptr;
    QLineEdit* e_wl_adres = nullptr;
    QLineEdit* e_wl_woj = nullptr;
    QPushButton* b_wl = nullptr;
    QCheckBox* DBCheckBox1 = nullptr; // lease
    QPushButton* b_wyczysc = nullptr;
    QCheckBox* cb_koniec = nullptr;
    QLineEdit* e_data_do = nullptr;
    QLineEdit* e_dz_nazwisko = nullptr;
    QLineEdit* e_dz_imie = nullptr;
    QLineEdit* e_dz_imie2 = nullptr;
    QLineEdit* e_dz_poczta = nullptr;
    QLineEdit* e_dz_adres = nullptr;
    QLineEdit* e_dz_woj = nullptr;
    QPushButton* b_dz = nullptr;
    QRadioButton* rb_wl = nullptr;
    QRadioButton* rb_dz = nullptr;
    QCheckBox* cb_aktywna = nullptr;
    QLineEdit* e_nr = nullptr;
    QLineEdit* e_lokalizacja = nullptr;
    QPushButton* b_lok = nullptr;
    QLineEdit* e_data_zakupu = nullptr;
    QCheckBox* DBCheckBox4 = nullptr; // sold, read-only
    QLineEdit* e_data_sprz = nullptr;
    QLabel* l_dreny = nullptr;
    QLineEdit* e_pow_d = nullptr;
    QLabel* l_rowy = nullptr;
    QLineEdit* e_pow_m = nullptr;
    QLineEdit* e_pow = nullptr;
    QLineEdit* e_spolka = nullptr;
    QPushButton* BitBtn1 = nullptr; // Rezygnuj
    QPushButton* BitBtn2 = nullptr; // Zapisz / Zamknij

    void AC_Zapisz();
    void AC_Usun_Dzier();

private:
    // One person group: the name, post, address and region edits with their labels.
    struct GrupaOsoby {
        QLineEdit *nazwisko, *imie, *imie2, *poczta, *adres, *woj;
        QLabel *lPoczta, *lAdres, *lWoj;
    };
    QLineEdit* pole(const char* nazwa, bool tylkoOdczyt);
    // A person group: the name with its picker button, the first name, then the post,
    // address and region rows.
    void budujOsobe(QFormLayout* f, GrupaOsoby& g, const char* prefiks, QPushButton*& wybierz);
    QWidget* grupaWlasciciela();
    QWidget* grupaDzierzawcy();
    QWidget* grupaPlatnika();
    QWidget* grupaDzialki();
    QLayout* budujPrzyciski();
    void polaczPrzyciski();
    void polaczPola();
    void polaczWybory();
    // Takes the user's edits into the rule's row and checks them; false keeps the
    // window open with nothing written.
    bool zFormularza();
    void pokaz();
    void pokazOsoby();
    void pokazOsobe(const GrupaOsoby& g, int id, bool jest);
    void ustawDzierzawcow();
    bool wczytajPola();
    // A database error named by the parcel's number where it was too long.
    QString opisBledu(const orven::DbError& e) const override;
    void otworzWTrybie(orven::wspolne::TrybEdycji tryb, const orven::Value& klucz) override;

    orven::SqlSession* m_s;
    // How the parcel is opened, and the card it is opened from.
    orven::rejestry::EdycjaDzialki::Otwieranie m_jak {orven::wspolne::TrybEdycji::Pokaz};
    const orven::rejestry::KontekstKarty* m_kontekstKarty = nullptr;
    bool m_jakoDzierzawca = false;
    bool m_zapisano = false;
    bool m_wypelnia = false; // the card is filling its edits from the row
    GrupaOsoby m_wl {};
    GrupaOsoby m_dz {};
    // A member the card is still adding, shown from the card's own data.
    std::optional<orven::rejestry::DaneCzlonka> m_dodawany;
    int m_idDodawanego = 0;

    class Strona;
    friend class Strona;
};

class DzialkiKarty;
// The card's parcel actions: showing in any state, the others only while the
// member is being modified or added; "Popraw"/"Usuń" refused on a parcel already
// on a contribution document.
void dzialkaZKarty(DzialkiKarty& karta, orven::rejestry::EdycjaDzialki::Otwieranie jak);
