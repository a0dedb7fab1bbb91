#include "Dm_main.h"
#include "PolaczenieWstepne.h"
#include "schema/Passwords.h"
#include "schema/SchemaUpgrade.h"
#include "window/KontekstOkien.h"
#include "common/SystemSettings.h"
#include "common/RejestrBlokad.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Messages.h"
#include "platform/data/UnitOfWork.h"
#include "users/rules/Uprawnienia.h"
#include <QCoreApplication>
#include <QHash>
#include <exception>
#include <utility>

using namespace orven;
using namespace orven::ini;
using namespace orven::schemat;
using namespace orven::wspolne;

TDataModule1* DataModule1 = nullptr;

namespace {

// A lost connection is opened again at the next action; while the server cannot be
// reached the user decides whether to try again. The database stands on a line of its own.
void ponawiajPolaczenie(Connection* c)
{
    c->retryReconnect = [c](const DbError&) {
        return ui::MessageDlg(QStringLiteral("Nie można połączyć się z bazą danych:\n%1\n\nSpróbować ponownie?")
                                  .arg(c->params().unbrokenConnectString()),
                              ui::DlgType::Confirmation, {ui::Yes, ui::No})
            == ui::Yes;
    };
}

// What the clerk calls the rows of the tables whose locks the program takes.
QString nazwaTabeli(const QString& tabela)
{
    static const QHash<QString, QString> nazwy {
        {QStringLiteral("KONTRAH"), QStringLiteral("Kontrahenci")},
        {QStringLiteral("DEKRETY"), QStringLiteral("Dekrety")},
        {QStringLiteral("DOK"), QStringLiteral("Dokumenty")},
        {QStringLiteral("DOK_TYPY"), QStringLiteral("Typy dokumentów")},
        {QStringLiteral("REJ_GMIN"), QStringLiteral("Gminy")},
        {QStringLiteral("REJ_MIEJSCOWOSCI"), QStringLiteral("Miejscowości")},
        {QStringLiteral("REJ_POWIATOW"), QStringLiteral("Powiaty")},
        {QStringLiteral("REJ_WOJEWODZTW"), QStringLiteral("Województwa")},
        {QStringLiteral("SPOLKI"), QStringLiteral("Spółki")},
    };
    return nazwy.value(tabela, tabela);
}

// The locks an ending program could not give back, which every user (their owner too) now
// meets as held by another user, and the menu action that clears them.
QString tekstNiezwolnionych(const QList<RejestrBlokad::Niezwolniona>& zostaja)
{
    QStringList rekordy;
    for (const auto& n : zostaja)
        rekordy << QStringLiteral("%1, rekord nr %2").arg(nazwaTabeli(n.tabela), n.id.toString());
    return QStringLiteral("Nie udało się zdjąć blokad z rekordów, które program miał otwarte do poprawy:\n\n%1\n\n"
                          "Rekordy te pozostają zablokowane: każdy użytkownik, także Ty, przy próbie ich "
                          "poprawienia zobaczy komunikat, że są zablokowane przez innego użytkownika.\n"
                          "Gdy połączenie z bazą danych wróci, usuń blokady poleceniem "
                          "„Usuń blokady tabel” (menu Moduły, Administracja). Polecenie zdejmuje blokady "
                          "wszystkich użytkowników: uruchom je, gdy nikt inny nie poprawia danych.")
        .arg(rekordy.join(QLatin1Char('\n')));
}

// Why they stayed, in the words of the data layer and the engine: for the box's details.
QString przyczynyNiezwolnionych(const QList<RejestrBlokad::Niezwolniona>& zostaja)
{
    QStringList przyczyny;
    for (const auto& n : zostaja)
        if (!przyczyny.contains(n.blad))
            przyczyny << n.blad;
    return przyczyny.join(QLatin1Char('\n'));
}

} // namespace

TDataModule1::TDataModule1(QObject* owner, const QStringList& args, Start start) : QObject(owner), m_start(start)
{
    init(args);
}

TDataModule1::TDataModule1(QObject* owner, Start start) : QObject(owner), m_start(start)
{
    init(QCoreApplication::arguments().mid(1));
}

TDataModule1::TDataModule1(QObject* owner, Start start, orven::powloka::PolaczenieWstepne& wstepne)
    : QObject(owner), m_start(start), m_wstepne(&wstepne)
{
    init(QCoreApplication::arguments().mid(1));
}

TDataModule1::~TDataModule1()
{
    // The locks this program still holds are given back while the connections are there
    // (the message loop's end has done it already when there was one).
    blokady.zwolnijTrzymane();
    if (DataModule1 == this)
        DataModule1 = nullptr;
}

void TDataModule1::ZwolnijBlokady()
{
    const auto zostaja = blokady.zwolnijTrzymane();
    if (!zostaja.isEmpty())
        ui::MessageDlg(tekstNiezwolnionych(zostaja), przyczynyNiezwolnionych(zostaja), ui::DlgType::Warning, {ui::Ok});
}

void TDataModule1::ZwolnijBlokadyNaSygnal()
{
    if (DataModule1)
        DataModule1->blokady.zwolnijTrzymane();
}

QString TDataModule1::SciezkaUstawien(const QStringList& args)
{
    QString path = QStringLiteral(".\\Orven_Sys.ini"); // the one spelling on this platform
    const QString sw = QStringLiteral("/INISYS:");
    for (const QString& a : args) {
        const int at = a.indexOf(sw); // anywhere in the parameter, case-sensitive
        if (at >= 0)
            path = a.mid(at + sw.size());
    }
    return path;
}

QStringList TDataModule1::ListaParametrow(const UstawieniaBazy& u)
{
    return connectionList(DbSettings {u.Serwer, u.Protokol, u.Uzytkownik, u.Haslo, u.Baza}, ListOrder::MainProgram);
}

void TDataModule1::init(const QStringList& args)
{
    DataModule1 = this;
    // A constructor that throws runs no destructor: the pointer must not outlive the object,
    // as the signal's clean-up reads it while the error is shown.
    struct ZerujPrzyWyjatku {
        TDataModule1* dm;
        int wyjatki = std::uncaught_exceptions();
        ~ZerujPrzyWyjatku()
        {
            if (std::uncaught_exceptions() > wyjatki && DataModule1 == dm)
                DataModule1 = nullptr;
        }
    } zeruj {this};
    kontekst.blokady = &blokady;
    // Before the application goes, while a box can still be shown.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &TDataModule1::ZwolnijBlokady);
    kontekst.polaczeniaAnaliz = PolaczeniaAnaliz.get();
    kontekst.uprawnienie = [this](int id) { return MaUprawnienie(id); };
    kontekst.odswiezUprawnienia = [this] {
        q_upr->close();
        q_upr->params().set("ID_USER", IdUzytkownika);
        q_upr->open();
    };
    m_polaczenieOdlozone = m_start == Start::PoOknieLogowania && m_wstepne;
    const bool otwarte = !m_polaczenieOdlozone && przejmijPolaczenie();
    ustawPolaczenieUdx(new Connection);

    t_wersja = new Dataset(this);
    t_wersja->setObjectName("t_wersja");
    t_wersja->setSql("SELECT * FROM WERSJA_DB");

    q_upr = new Dataset(this);
    q_upr->setObjectName("q_upr");
    q_upr->setSql("SELECT ID_UPRAWNIENIA, UPR FROM UPRAWNIENIA WHERE ID_UZYTKOWNIK = :ID_USER");
    q_upr->params().set("ID_USER", Value::null(FieldType::Integer));

    q_upr_opis = new Dataset(this);
    q_upr_opis->setObjectName("q_upr_opis");
    q_upr_opis->setSql(uzytkownicy::sqlSciezekUprawnien());

    t_users = new Dataset(this);
    t_users->setObjectName("t_users");
    t_users->setSql("SELECT * FROM USERS");
    t_users->setUpdateTable("USERS", {"ID_USER"});

    if (ADConnection1)
        ustawSesje();

    PlikUstawien = SciezkaUstawien(args);
    if (ADConnection1 && !otwarte) // one opened with other parameters is closed where they are compared
        ADConnection1->close();
    con_an->close();
    WczytajUstawienia(PlikUstawien);
    m_odlozone = m_start != Start::Calosc;
    if (!m_odlozone)
        otworzPolaczenie(con_an, UstawieniaUdxSys);
    if (m_polaczenieOdlozone)
        PobierzWersjeProgramu(); // the login window shows it
    else
        otworzPolaczenie(ADConnection1, UstawieniaOrven);
}

bool TDataModule1::przejmijPolaczenie()
{
    std::unique_ptr<Connection> wstepne = m_wstepne ? m_wstepne->przejmij() : nullptr;
    const bool otwarte = wstepne && wstepne->isOpen();
    ADConnection1 = wstepne ? wstepne.release() : new Connection;
    ADConnection1->setParent(this);
    ADConnection1->setObjectName("ADConnection1");
    ADTransaction1 = &ADConnection1->defaultTransaction();
    ADConnection1->onError = [this](const DbError&) { StopPracy = true; };
    ponawiajPolaczenie(ADConnection1);
    return otwarte;
}

void TDataModule1::ustawPolaczenieUdx(Connection* c)
{
    trn_udx.reset();
    delete std::exchange(con_an, c);
    con_an->setParent(this);
    con_an->setObjectName("con_an");
    trn_udx = std::make_unique<Transaction>(*con_an);
    // Either connection's error stops the program once the main window shows.
    con_an->onError = [this](const DbError&) { StopPracy = true; };
    ponawiajPolaczenie(con_an);
}

void TDataModule1::ustawSesje()
{
    for (Dataset* d : {t_wersja, q_upr, q_upr_opis, t_users})
        d->setSession(ADTransaction1);
}

void TDataModule1::PolaczPoPokazaniuLogowania()
{
    if (!m_polaczenieOdlozone)
        return;
    m_polaczenieOdlozone = false;
    przejmijPolaczenie();
    ustawSesje();
    otworzPolaczenie(ADConnection1, UstawieniaOrven);
    try {
        DataModuleCreate();
    } catch (const std::exception& e) {
        // Shown like the platform's data-module creation did; start-up goes on.
        ui::ShowException(QString::fromUtf8(e.what()));
    }
}

void TDataModule1::otworzPolaczenie(Connection* c, const UstawieniaBazy& u)
{
    const ConnectionParams p = orven::powloka::parametryPolaczenia(u, LimitCzasuPolaczenia);
    if (c->isOpen() && c->params() != p)
        c->close();
    c->setParams(p);
    try {
        // Opened already while the application was made: its error is this opening's.
        const auto baza = c == ADConnection1 ? powloka::BazaWstepna::Orven : powloka::BazaWstepna::UdxSys;
        if (const auto blad = m_wstepne ? m_wstepne->blad(baza, p) : std::nullopt) {
            if (c->onError)
                c->onError(*blad);
            throw *blad;
        }
        c->open();
    } catch (const DbError& e) {
        StopPracy = true;
        // Name the database (never the password) so the user knows which one failed.
        throw DbError(QStringLiteral("Nie można połączyć się z bazą danych %1\n\n%2").arg(p.connectString(), e.text()),
                      e.gdsCode(), e.sqlCode());
    }
}

int TDataModule1::WczytajUstawienia(const QString& path)
{
    const QString plik = orven::okna::sciezkaLokalna(path);
    SystemSettings s;
    try {
        s = SystemSettings::load(plik, SettingsReader::MainProgram);
    } catch (const IniError&) {
        // A file that is there but unreadable is said so: its defaults would only lead
        // to a failed connection to a database the user never named.
        StopPracy = true;
        throw;
    }
    auto przepisz = [](const DbSettings& d, UstawieniaBazy& u) {
        u.Serwer = d.serwer;
        u.Protokol = d.protokol;
        u.Uzytkownik = d.uzytkownik;
        u.Haslo = d.haslo;
        u.Baza = d.baza;
    };
    przepisz(s.orvenDb(), UstawieniaOrven);
    przepisz(s.udxSysDb(), UstawieniaUdxSys);
    przepisz(s.udxWynDb(), UstawieniaUdxWyn);
    DomyslnyUzytkownik = s.uzytkownik;
    DomyslneHaslo = s.haslo;
    IdBazyUdx = s.idBazaOrvenUdx;
    LimitCzasuPolaczenia = s.limitCzasuPolaczenia;

    HasloAdministratora = defaultAdminPassword();
    try {
        IniFile ini(plik);
        HasloAdministratora = ini.readString(settings_keys::RUN_APP, "HasloAdministratora", defaultAdminPassword());
    } catch (const IniError&) {
    }
    return 1;
}

void TDataModule1::PobierzWersjeProgramu()
{
    // The build's version, compiled into the program and handed over at start-up.
    const QString v = QCoreApplication::applicationVersion();
    if (!v.isEmpty())
        WersjaProgramu = v;
}

void TDataModule1::DataModuleCreate()
{
    PobierzWersjeProgramu();

    int wersja = 0;
    if (const auto wstepna = m_wstepne ? m_wstepne->wersjaBazy(ADConnection1->params()) : std::nullopt) {
        wersja = *wstepna;
    } else {
        t_wersja->close();
        t_wersja->open();
        t_wersja->first();
        wersja = t_wersja->isEmpty() ? 0 : t_wersja->value("WERSJA").toInt();
        t_wersja->close();
    }

    if (wersja > WersjaBazy) {
        StopPracy = true;
        ui::ShowMessage(QStringLiteral("Wersja bazy danych jest niezgodna z wersją programu.\nWersja bazy danych: ")
                        + QString::number(wersja) + QStringLiteral("\nWersja obsługiwana przez program: ")
                        + QString::number(WersjaBazy) + QStringLiteral("\n\nDalsza praca niemożliwa."));
    }
    if (wersja < WersjaBazy) {
        const int odp = ui::MessageDlg(QStringLiteral("Wymagana konwersja bazy danych.\n\nWersja bazy danych: ")
                                           + QString::number(wersja) + QStringLiteral("\nWersja programu: ")
                                           + QString::number(WersjaBazy)
                                           + QStringLiteral("\n\nCzy rozpocząć konwersję bazy danych?"),
                                       ui::DlgType::Confirmation, {ui::Yes, ui::No});
        if (odp == ui::Yes) {
            for (int v = wersja + 1; v <= WersjaBazy; ++v)
                if (AktualizujBaze(v) == 1)
                    break;
        } else {
            StopPracy = true;
        }
    }
    if (!m_odlozone)
        dokonczDataModuleCreate();
}

void TDataModule1::DokonczStart()
{
    PolaczPoPokazaniuLogowania();
    if (!m_odlozone)
        return;
    m_odlozone = false;
    if (auto wstepne = m_wstepne ? m_wstepne->przejmij(powloka::BazaWstepna::UdxSys) : nullptr)
        ustawPolaczenieUdx(wstepne.release());
    otworzPolaczenie(con_an, UstawieniaUdxSys);
    try {
        dokonczDataModuleCreate();
    } catch (const std::exception& e) {
        // As the program shows an error of DataModuleCreate; the start goes on.
        ui::ShowException(QString::fromUtf8(e.what()));
    }
}

void TDataModule1::dokonczDataModuleCreate()
{
    // Made while the program started when it found the database as it is now.
    const bool naprawione = m_wstepne
        && zrobioneWstepnie(ADConnection1, [this] { return m_wstepne->naprawyWykonane(ADConnection1->params()); });
    if (!StopPracy && !naprawione)
        ensurePasswordColumn(*ADTransaction1);
    if (!StopPracy && !naprawione)
        naprawRozepnijSplaty(*ADTransaction1);
    if (!StopPracy && !naprawione)
        naprawIndeksyNumeracji(*ADConnection1);

    q_upr->close();
    q_upr->open();
    q_upr_opis->close();
    q_upr_opis->open();

    // The UDX registry row of this database follows the configured path (also when the
    // stored path is NULL); nothing else of the row: it is shared by every workstation,
    // and the program's analyses reach the database with this workstation's settings.
    if (!con_an->isOpen())
        con_an->open();
    const bool zapisany = m_wstepne
        && zrobioneWstepnie(con_an, [&] { return m_wstepne->rejestrUdxZapisany(IdBazyUdx, UstawieniaOrven.Baza); });
    if (!zapisany)
        updateUdxRegistry(*con_an, IdBazyUdx, UstawieniaOrven.Baza);
}

bool TDataModule1::zrobioneWstepnie(Connection* c, const std::function<bool()>& zrobione)
{
    try {
        return zrobione();
    } catch (const DbError& e) {
        // Met as if done here: the connection's error handling sees it too.
        if (c->onError)
            c->onError(e);
        throw;
    }
}

int TDataModule1::AktualizujBaze(int wersja)
{
    if (!upgradeStep(wersja))
        return 0;
    UpgradeOptions opt;
    opt.adminPassword = HasloAdministratora.isEmpty() ? defaultAdminPassword() : HasloAdministratora;
    QString blad;
    if (runUpgradeStep(*ADTransaction1, wersja, &blad, opt))
        return 0;
    ui::ShowMessage(blad);
    StopPracy = true;
    try {
        if (ADTransaction1->active())
            ADTransaction1->rollback();
    } catch (const std::exception&) {
    }
    return 1;
}

bool TDataModule1::MaUprawnienie(int idUprawnienia)
{
    if (!q_upr->isActive())
        return false;
    if (!q_upr->locate("ID_UPRAWNIENIA", Value(idUprawnienia)))
        return false;
    return q_upr->value("UPR").toInt() == 1;
}
