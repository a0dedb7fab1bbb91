#pragma once
// The central data module of the main program: settings, the two shared
// connections, the version check and upgrade, the logged-in user and their rights.
// Windows get their services over the context (window/KontekstOkien.h).
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include "schema/SchemaUpgrade.h"
#include "common/Kontekst.h"
#include "common/RejestrBlokad.h"
#include <QColor>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace orven::powloka {
class PolaczenieWstepne;
}

class TDataModule1 : public QObject {
    Q_OBJECT
public:
    static constexpr int WersjaBazy = orven::schemat::kWersjaBazy; // 16
    static constexpr int WersjaUdx = orven::schemat::kWersjaUdx; // 17

    // When the work the login window does not need is done.
    enum class Start {
        Calosc, // all of it in the constructor and DataModuleCreate
        // The UDX_SYS connection, its registry row, the permission queries and the
        // schema repairs wait for DokonczStart (the program calls it while the login's
        // password is checked): the login window is shown sooner. With the ORVEN
        // connection opened early (`wstepne`, on a thread from the program's first lines)
        // it is taken over and the database's version checked only in
        // PolaczPoPokazaniuLogowania: the login window is painted without waiting for the engine.
        PoOknieLogowania,
    };

    // Finds and reads the settings file and opens both connections (only the ORVEN one
    // with Start::PoOknieLogowania, neither when `wstepne` is given too); throws what
    // opening a connection throws.
    // `args`: the command line without the program path.
    explicit TDataModule1(QObject* owner, const QStringList& args, Start start = Start::Calosc);
    explicit TDataModule1(QObject* owner, Start start = Start::Calosc);
    // The ORVEN connection taken over from `wstepne` (opened while the application was made).
    TDataModule1(QObject* owner, Start start, orven::powloka::PolaczenieWstepne& wstepne);
    ~TDataModule1() override;

    // The locks the program took and has not given back, handed to the windows in the context.
    orven::wspolne::RejestrBlokad blokady;
    // The context windows and rules are given; the members below are views onto it.
    orven::wspolne::Kontekst kontekst;

    // Components (other windows bind to them by name).
    orven::Connection*& ADConnection1 = kontekst.orven;
    // The data module's own work (version, rights, users); windows get their transaction passed.
    orven::Transaction* ADTransaction1 = nullptr;
    orven::Connection*& con_an = kontekst.udxSys;
    std::unique_ptr<orven::Transaction> trn_udx;
    // The analyses' attachments, kept while the program runs (the context's polaczeniaAnaliz).
    std::unique_ptr<orven::ConnectionPool> PolaczeniaAnaliz = std::make_unique<orven::ConnectionPool>();
    orven::Dataset* t_wersja = nullptr;
    orven::Dataset* q_upr = nullptr;
    orven::Dataset* q_upr_opis = nullptr;
    orven::Dataset* t_users = nullptr;

    // State read by every window.
    int& IdUzytkownika = kontekst.uzytkownik.id;
    QString& NazwaUzytkownika = kontekst.uzytkownik.nazwa;
    QString& WersjaProgramu = kontekst.ustawienia.wersjaProgramu;
    QString& PlikIni = kontekst.ustawienia.plikUkladow;
    QString& PlikIniRaportow = kontekst.ustawienia.plikRaportow;
    bool StopPracy = false;
    bool& UkladySiatek = kontekst.wyglad.ukladySiatek;
    unsigned int& KolorTylkoDoOdczytu = kontekst.wyglad.kolorTylkoDoOdczytu; // QRgb
    unsigned int& KolorPrzyciskow = kontekst.wyglad.kolorPrzyciskow;
    UstawieniaBazy& UstawieniaOrven = kontekst.ustawienia.orven;
    UstawieniaBazy& UstawieniaUdxSys = kontekst.ustawienia.udxSys;
    UstawieniaBazy& UstawieniaUdxWyn = kontekst.ustawienia.udxWyn;
    QString DomyslnyUzytkownik;
    QString DomyslneHaslo;
    int& IdBazyUdx = kontekst.ustawienia.idBazyUdx;
    QString& PlikUstawien = kontekst.ustawienia.plik; // the settings file that was read
    QString HasloAdministratora; // first password of ADMIN, hashed when seeded
    int LimitCzasuPolaczenia = 5; // seconds a server may take to answer a new connection

    int WczytajUstawienia(const QString& path);
    void PobierzWersjeProgramu();
    void DataModuleCreate();
    // What Start::PoOknieLogowania left: opens the UDX_SYS connection (throws what
    // opening it throws: the program cannot go on), then the rest of DataModuleCreate,
    // whose error it shows as the program shows that of DataModuleCreate. Nothing
    // when nothing is left.
    void DokonczStart();
    // What Start::PoOknieLogowania with `wstepne` left for after the login window was
    // painted: takes the ORVEN connection over (throws what opening it throws: the program cannot go on),
    // then DataModuleCreate, whose error it shows as the program shows it. Nothing when
    // nothing is left; DokonczStart does it first.
    void PolaczPoPokazaniuLogowania();
    bool StartDokonczony() const { return !m_odlozone; }
    int AktualizujBaze(int wersja);

    // The program's end (the application leaving its message loop): the locks the program
    // still holds are given back while the connections are there; those that could not be
    // are told to the clerk with how they are cleared.
    void ZwolnijBlokady();
    // The same on a signal's end, with nothing shown: what stays goes to stderr.
    static void ZwolnijBlokadyNaSygnal();

    // The logged-in user's right to one node (the context's permission test).
    bool MaUprawnienie(int idUprawnienia);

    // The connection parameter list in the main program's order.
    static QStringList ListaParametrow(const UstawieniaBazy& u);

    // The settings path the command line names (".\Orven_SYS.ini" without "/INISYS:").
    static QString SciezkaUstawien(const QStringList& args);

private:
    void init(const QStringList& args);
    void dokonczDataModuleCreate();
    bool przejmijPolaczenie(); // true when it was opened already
    void ustawSesje();
    // `c` becomes UDX_SYS's connection (con_an), its transaction and error handling set.
    void ustawPolaczenieUdx(orven::Connection* c);
    // What the opening at start did on `c`'s database (PolaczenieWstepne); the error it
    // met there is thrown as `c`'s own.
    static bool zrobioneWstepnie(orven::Connection* c, const std::function<bool()>& zrobione);
    Start m_start = Start::Calosc;
    orven::powloka::PolaczenieWstepne* m_wstepne = nullptr;
    bool m_odlozone = false; // DokonczStart has work to do
    bool m_polaczenieOdlozone = false; // PolaczPoPokazaniuLogowania has work to do
    void otworzPolaczenie(orven::Connection* c, const UstawieniaBazy& u);
};

extern TDataModule1* DataModule1;
